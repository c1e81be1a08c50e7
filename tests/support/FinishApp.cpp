/*
 * Brings the app to a chosen starting state and then plays a workout through to its finish screen.
 * The constructor writes preferences and history into the temporary folder before creating the
 * harness on it, boots the app, and only then replaces the links and the reminders screen.
 * finish() drives WorkoutManager directly instead of touching the screen, adds selfies and shows
 * the result. The remaining methods inspect that result through the harness `h`.
 */
#include "support/FinishApp.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "Camera/SelfieCam.h"
#include "Exercising/WorkoutManager.h"
#include "Exercising/WorkoutRecord.h"
#include "GUI/MsgBox.h"
#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "Screens/ScreenManager.h"
#include "Screens/WorkoutFinishScreen.h"
#include "Services/AssetHandler.h"
#include "Utils/AuxiliaryFuncs.h"
#include "engine/DisplayObjectContainer.h"
#include "engine/GpuTexture.h"
#include "engine/Stage.h"
#include "engine/TextField.h"
#include "engine/Texture.h"
#include "platform/ShareServiceFake.h"

namespace {
class StandInScreen final : public Screen {
public:
    explicit StandInScreen(int& shown) : _shown(shown) {}
    void animateIn() override { ++_shown; }

private:
    // Refers to a counter outside the screen, so the count carries on across the separate screen
    // objects the factory makes.
    int& _shown;
};
} // namespace

FinishApp::FinishApp(Setup setup) {
    nlohmann::json prefs = {{"setupDone", "1"},
                            {"RunCount", std::to_string(setup.runCount - 1)}, // start-up counts this run
                            {"offeredReminders", setup.offeredReminders ? "1" : "0"},
                            {"Rated", setup.rated ? "1" : "0"},
                            {"helpSelfie", setup.helpSelfie ? "1" : "0"},
                            {"PROPERTY_CURR_WORKOUT", "0"},
                            {"REST_TIME", "45"},
                            {"maxPushups", "10"},
                            {"Language", setup.language}};
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // harness opens the folder.
    std::ofstream(storage.path() / "UserPrefs.json") << prefs.dump(2);
    std::string history = setup.doneBefore ? "-1%1700000000000%12\n" : "";
    history += "0%0%40\n1%0%41\n2%0%42\n3%0%43\n4%0%44\n5%0%45\n6%0%46\n";
    std::ofstream(storage.path() / "WorkoutHistory.his") << history;
    AppHarness::Options options;
    options.storage = storage.path();
    options.language = setup.language;
    options.width = setup.width;
    options.height = setup.height;
    h = std::make_unique<AppHarness>(options);
    booted = h->boot();
    // Cleared first so that `storeLinks` false leaves no links, whatever was set before.
    AuxiliaryFuncs::links() = {};
    if (setup.storeLinks)
        AuxiliaryFuncs::links() = {
            "https://play.test/review",
            "https://amazon.test/review",
            "https://ios.test/review",
            {"https://play.test/1", "https://play.test/2", "https://play.test/3", "https://play.test/4"}};
    ScreenManager::registerScreen(ScreenManager::REMINDER_SCREEN,
                                  [this] { return std::make_shared<StandInScreen>(remindersShown); });
    // A later run never offered the reminders is sent to them at start, which marks them offered:
    // the state under test is put back.
    if (MsgBox::visible()) MsgBox::removeBox();
    UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_OFFERED_REMINDERS, setup.offeredReminders ? "1" : "0");
    h->advance(1);
}

// Members go in reverse order, so the harness is destroyed before `storage`, the folder it runs
// on.
FinishApp::~FinishApp() = default;

uint32_t FinishApp::selfieColor(int index) {
    static constexpr uint32_t COLORS[] = {0xD03020, 0x20A040, 0x2050D0, 0xC0A000};
    // Colours repeat after four: index 4 looks like index 0. The index must not be negative, as %
    // would keep the sign.
    return COLORS[index % 4];
}

void FinishApp::finish(int mode, int planned, int done, int selfies, double settle) {
    UserPrefsInfo& info = UserPrefsInfo::getInst();
    info.setMode(mode);
    info.setSelectedTrainer("Ezo");
    info.setCurrWorkout(WorkoutRecord(mode == 1 ? 0 : WorkoutRecord::DYNAMIC_FLAG, std::nullopt, planned));
    WorkoutManager& manager = WorkoutManager::getInst();
    manager.startNewWorkout();
    manager.pauseWorkout(false);
    // Stops early if the manager ends the workout by itself; endWorkout() below is then skipped.
    for (int i = 0; i < done && manager.isWorkoutRunning(); ++i) {
        manager.didPushup();
        // Starting the next exercise at once lets the following push-up count without advancing
        // the clock through the rest.
        if (manager.isResting()) manager.startNewExercise(); // the rest skipped
    }
    if (manager.isWorkoutRunning()) manager.endWorkout();

    // Reset comes before the loop, since afterwards it would act on the selfies just added.
    SelfieCam::getInst().reset();
    const int w = 320, ht = 180;
    for (int k = 0; k < selfies; ++k) {
        const uint32_t c = selfieColor(k);
        std::vector<uint8_t> pixels(size_t(w) * ht * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            // Splits the colour into R, G, B bytes with full alpha: 0xD03020 becomes D0, 30, 20,
            // FF, each cast keeping the low eight bits.
            pixels[i] = uint8_t(c >> 16);
            pixels[i + 1] = uint8_t(c >> 8);
            pixels[i + 2] = uint8_t(c);
            pixels[i + 3] = 255;
        }
        auto base = engine::GpuTexture::create(nullptr, w, ht, pixels.data(), 0, true);
        SelfieCam::addSelfie(engine::Texture::fromBase(base, {0, 0, float(w), float(ht)}));
    }
    bool loaded = false;
    AssetHandler::getInst().loadFinish("Ezo", [&] { loaded = true; });
    // Waits at most 600 frames of 1/60 s, ten virtual seconds, so a load that never completes
    // can't hang the test. A callback made at once costs no frames.
    for (int i = 0; i < 600 && !loaded; ++i)
        h->advance(1.0 / 60);
    ScreenManager::showScreen(ScreenManager::WORKOUT_FINISHED_SCREEN);
    h->advance(settle);
}

std::shared_ptr<WorkoutFinishScreen> FinishApp::screen() const {
    return std::dynamic_pointer_cast<WorkoutFinishScreen>(
        ScreenManager::getScreen(ScreenManager::WORKOUT_FINISHED_SCREEN));
}

platform::ShareServiceFake& FinishApp::share() const {
    // A reference cast, so a share service of another type throws std::bad_cast.
    return dynamic_cast<platform::ShareServiceFake&>(h->context().platform().share());
}

bool FinishApp::onStage(const std::shared_ptr<engine::DisplayObject>& object) const {
    if (!object) return false;
    const engine::DisplayObject* at = object.get();
    // Climbs to the root: a detached object ends at something other than a Stage. Unlike find(),
    // visibility plays no part.
    while (at->parent())
        at = at->parent();
    return dynamic_cast<const engine::Stage*>(at) != nullptr;
}

std::string FinishApp::text(const std::string& name) const {
    auto field = std::dynamic_pointer_cast<engine::TextField>(h->find(name));
    // The marker tells a missing, hidden or non-text object from a field whose text is empty.
    return field ? field->text() : "<none: " + name + ">";
}
