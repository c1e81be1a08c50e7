/*
 * Builds a small app around a temporary package folder and sets the shared state the interface
 * code looks up: screen size, stage and picture cache. Tests then move time with advance, press
 * things with tap and tapOn, and read the outcome from the stage or the recorded sounds. Locale
 * files have to be written before Localer::Init is called, and frames have to run after it until
 * its callback fires. GUIKitFixture joins this world to a googletest fixture.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppContext.h"
#include "GUI/DisplayHub.h"
#include "GUI/PictureCache.h"
#include "Localization/Localer.h"
#include "Utils/Standards.h"
#include "engine/Juggler.h"
#include "engine/Stage.h"
#include "engine/Texture.h"
#include "engine/TouchProcessor.h"
#include "platform/AudioPlayer.h"
#include "support/TempDir.h"
#include "support/TestPlatform.h"

// Remembers what was played; nothing is heard.
class RecordingAudio final : public platform::AudioPlayer {
public:
    struct Play {
        std::string path;
        bool voice;
    };
    // In order of play and not cleared here, so count covers everything since the recorder was
    // made.
    std::vector<Play> plays;

    platform::SoundHandle play(const std::string& path, const platform::SoundOptions&, bool voice,
                               std::function<void()>) override {
        // The size after the push becomes the handle's number: the first sound gets 1, the second
        // 2. The callback is not kept, so code waiting for a sound to end is never told by this
        // player.
        plays.push_back({path, voice});
        return {int(plays.size()), 1};
    }
    void stop(platform::SoundHandle) override {}
    // A sound counts as over the moment it starts.
    bool isPlaying(platform::SoundHandle) const override { return false; }
    void stopAll() override {}
    int count(const std::string& path) const {
        int n = 0;
        for (const auto& p : plays)
            n += p.path == path ? 1 : 0;
        return n;
    }
};

// A 960 × 540 stage with the kit's pictures as blank textures of their packaged sizes, touches through
// the engine's touch processor, and a tiny locale folder of our own.
struct GUIKitWorld {
    // Members are built from top to bottom and destroyed in reverse, so the folder exists before
    // the platform is given its path and outlasts both platform and context. Keep this order.
    TempDir install;
    TestPlatform test{{}, install.path()};
    AppContext context{test.platform()};
    std::shared_ptr<engine::Stage> stage;
    std::unique_ptr<engine::TouchProcessor> touches;
    // Owned by the platform after setAudio; this is only a view for the tests.
    RecordingAudio* audio = nullptr;

    GUIKitWorld() {
        Standards::init(960, 540);
        stage = std::make_shared<engine::Stage>(960.0f, 540.0f);
        DisplayHub::setStage(stage);
        touches = std::make_unique<engine::TouchProcessor>(stage);
        auto recorder = std::make_unique<RecordingAudio>();
        audio = recorder.get();
        test.platform().setAudio(std::move(recorder));
        const std::map<std::string, std::pair<float, float>> sizes = {
            {"assets/btnYes.png", {600, 180}},      {"assets/btnNo.png", {600, 180}},
            {"assets/btnMain.png", {840, 240}},     {"assets/chkBoxX.png", {160, 160}},
            {"assets/chkBoxV.png", {160, 160}},     {"assets/iconShare.png", {160, 160}},
            {"assets/spinnerRing.png", {256, 256}}, {"assets/spinnerSegment.png", {256, 256}}};
        // The effects are looked for in the package before they are played.
        std::filesystem::create_directories(install.path() / "assets");
        // Empty files are enough, because the recorder never opens them.
        for (const char* sound : {"assets/click.mp3", "assets/woosh1Fast.mp3"})
            std::ofstream(install.path() / sound) << "";
        for (const auto& [path, size] : sizes)
            PictureCache::put(path, engine::Texture::makeEmpty(size.first, size.second, path));
    }

    // Frames of 1/60 s: the platform's steps and the app's frame clock.
    void advance(double seconds) {
        // The half rounds to the nearest frame: 0.1 s gives 6.5, cut to 6, and a single 1/60 s
        // cannot fall to zero through a rounding error. Less than half a frame runs nothing.
        const int frames = int(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            // The platform goes first, so what its step sets off is in place when the juggler
            // moves on in the same frame.
            test.advance(1.0 / 60);
            DisplayHub::juggler().advanceTime(1.0 / 60);
        }
    }

    void touchBegin(float x, float y, int id = 1) { touches->beginTouch(id, x, y); }
    void touchEnd(float x, float y, int id = 1) { touches->endTouch(id, x, y); }
    // No frame passes between the two touches. Different ids stand for different fingers.
    void tap(float x, float y, int id = 1) {
        touchBegin(x, y, id);
        touchEnd(x, y, id);
    }
    // The middle of an object on the stage, in stage coordinates.
    static engine::Point centreOf(const engine::DisplayObject& object) {
        const engine::Rect r = object.getBounds(nullptr);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void tapOn(const engine::DisplayObject& object) {
        const auto p = centreOf(object);
        tap(p.x, p.y);
    }

    void writeLocale(const std::string& code, const std::string& entries) {
        const auto dir = install.path() / "locale" / code;
        std::filesystem::create_directories(dir);
        // Replaces an earlier file for the same code, so all entries have to come in one call. The
        // stream is a temporary and closes at the end of the statement, which leaves the file
        // complete for a following Init.
        std::ofstream(dir / "LocalizedStrings.txt") << "# Locale file for " << code << "\n" << entries;
    }
    // English, German and Hebrew with the few keys the kit shows, loaded and applied ("en_US").
    void loadLocales() {
        writeLocale("en_US", "NEXT=Next\nYES=Yes\nNO=No\nOK=OK\nSHARE=Share\nREST=Rest\n"
                             "NO_INTERNET=Internet Connection Unavailable.\nLIKE_APP_MSG=Do you like this app?\n");
        writeLocale("de_DE", "NEXT=Weiter\nYES=Ja\nNO=Nein\nOK=OK\n");
        writeLocale("he_IL", "NEXT=הבא\nYES=כן\nNO=לא\nOK=אישור\nNO_INTERNET=אין חיבור\n");
        bool ready = false;
        Localer::Init([&] { ready = true; });
        for (int i = 0; i < 600 && !ready; ++i)
            advance(1.0 / 60);
        // Ends this helper but not the test that called it; the test is still marked as failed.
        ASSERT_TRUE(ready);
    }
};

// googletest makes a new object for every test, so the platform, stage and pictures are set up
// afresh each time.
struct GUIKitFixture : ::testing::Test, GUIKitWorld {};
