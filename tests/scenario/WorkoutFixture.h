/*
 * Boots the app in a test harness over a temporary storage folder and drives its workout screen by
 * touches and simulated time. The constructor writes the preferences and history files first, so
 * that they are in place when the harness boots; start() then picks the next open record, loads
 * the trainer and shows the screen. Sounds are checked by position: mark() notes how many plays
 * have been recorded, and voiceSince() and taps() look at what came after. The screen, overlay and
 * engine are reached through the app's singletons, not through members kept here.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Exercising/WorkoutConsts.h"
#include "Exercising/WorkoutHistory.h"
#include "Exercising/WorkoutManager.h"
#include "GUI/Loader.h"
#include "GUI/WorkoutOverlayPanel.h"
#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "Screens/ScreenManager.h"
#include "Screens/WorkoutScreen.h"
#include "Services/AssetHandler.h"
#include "Utils/Standards.h"
#include "platform/FakeAudioPlayer.h"
#include "platform/Log.h"
#include "support/AppHarness.h"
#include "support/TempDir.h"

// The app landed on the main screen of a calibrated user, then a workout opened as the trainer
// screen opens it: mode, record and rest time in the settings, the trainer's push-up atlas loaded.
struct WorkoutApp {
    // Declared before the harness so that it is destroyed after it: the folder must outlive the
    // app that uses it.
    TempDir storage;
    platform::LogCapture log;
    std::unique_ptr<AppHarness> h;
    bool booted = false;

    // Writes seven open records as id%0%total lines whose totals vary around the first: plan(9)
    // gives 9, 8, 9, 10, 9, 10 and 11.
    static std::string plan(int first) {
        std::string text;
        const int totals[7] = {first, first - 1, first, first + 1, first, first + 1, first + 2};
        for (int i = 0; i < 7; ++i) text += std::to_string(i) + "%0%" + std::to_string(totals[i]) + "\n";
        return text;
    }

    explicit WorkoutApp(const std::string& history = plan(9), std::map<std::string, std::string> extra = {},
                        int width = 960, int height = 540, AppHarness::CameraFactory camera = {}) {
        std::map<std::string, std::string> prefs = {{"setupDone", "1"},     {"RunCount", "1"},
                                                    {"offeredReminders", "1"}, {"PROPERTY_CURR_WORKOUT", "0"},
                                                    {"REST_TIME", "15"},    {"maxPushups", "8"},
                                                    {"Language", "en_US"}};
        // Assignment replaces a default of the same key, so a test can pass its own Language or
        // PROPERTY_CURR_WORKOUT.
        for (auto& [k, v] : extra) prefs[k] = v;
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [k, v] : prefs) doc[k] = v;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the harness boots.
        std::ofstream(storage.path() / "UserPrefs.json") << doc.dump(2);
        std::ofstream(storage.path() / "WorkoutHistory.his") << history;
        AppHarness::Options options;
        options.storage = storage.path();
        options.width = width;
        options.height = height;
        options.camera = std::move(camera);
        h = std::make_unique<AppHarness>(options);
        // A constructor cannot return the result, so it is kept for the test to assert before it
        // goes on.
        booted = h->boot();
    }

    // Opens the workout screen with the trainer loaded; waits for the spinner to go.
    bool start(int mode, const std::string& trainer = "Ezo", int restTime = 15) {
        auto& info = UserPrefsInfo::getInst();
        info.setSelectedTrainer(trainer);
        info.setMode(mode);
        info.setRestTime(restTime);
        const auto records = WorkoutHistory::getInst().readHistory();
        const WorkoutRecord* next = nullptr;
        for (const auto& r : records)
            if (!r.isDone()) {
                next = &r;
                break;
            }
        // With no open record left, a record with the freestyle flag takes the place of a planned
        // one.
        info.setCurrWorkout(next ? *next : WorkoutRecord(WorkoutRecord::DYNAMIC_FLAG, std::nullopt, 0));
        bool loaded = false;
        AssetHandler::getInst().loadTrainer(trainer, [&] { loaded = true; });
        // At most 600 steps of 1/60 s, ten simulated seconds; if the trainer is still not loaded
        // by then, start() returns false.
        for (int i = 0; i < 600 && !loaded; ++i) h->advance(1.0 / 60);
        ScreenManager::showScreen(ScreenManager::WORKOUT_SCREEN);
        for (int i = 0; i < 600 && Loader::getInst()->stage(); ++i) h->advance(1.0 / 60);
        return loaded && !Loader::getInst()->stage();
    }

    std::shared_ptr<WorkoutScreen> screen() const {
        return std::dynamic_pointer_cast<WorkoutScreen>(ScreenManager::getScreen(ScreenManager::WORKOUT_SCREEN));
    }
    std::shared_ptr<WorkoutOverlayPanel> overlay() const { return WorkoutOverlayPanel::getInst(); }
    WorkoutManager& engine() const { return WorkoutManager::getInst(); }

    float w() const { return float(Standards::WIDTH()); }
    float ht() const { return float(Standards::HEIGHT()); }
    // A nose touch on the middle of the pad.
    void push() { h->touch(w() / 2, ht() / 2); }

    size_t mark() const { return h->audio().plays().size(); }
    // The voice lines begun since `from`, by their folder ("encourage", "rest") or number ("3").
    std::vector<std::string> voiceSince(size_t from) const {
        std::vector<std::string> out;
        const auto& plays = h->audio().plays();
        for (size_t i = from; i < plays.size(); ++i) {
            const std::string& p = plays[i].path;
            const auto at = p.find("/en_US/");
            // Sounds outside the English voice folder are skipped, so the result is meaningful for
            // en_US runs only.
            if (at == std::string::npos) continue;
            // Seven is the length of "/en_US/". For numbers, 8 cuts the folder and 12 also counts
            // a four-character extension: "numbers/10.mp3" has 14 characters, which leaves two,
            // "10".
            std::string rest = p.substr(at + 7);
            if (rest.starts_with("numbers/")) rest = rest.substr(8, rest.size() - 12);
            else if (auto slash = rest.find('/'); slash != std::string::npos) rest = rest.substr(0, slash);
            out.push_back(rest);
        }
        return out;
    }
    int taps(size_t from) const {
        int n = 0;
        const auto& plays = h->audio().plays();
        for (size_t i = from; i < plays.size(); ++i) n += plays[i].path.ends_with("snd/touch.mp3");
        return n;
    }
};
