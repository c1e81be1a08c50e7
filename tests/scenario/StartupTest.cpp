#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <fstream>

#include "Camera/SelfieCam.h"
#include "Localization/Localer.h"
#include "Screens/ScreenManager.h"
#include "Tapdown.h"
#include "Utils/Standards.h"
#include "engine/Event.h"
#include "engine/Stage.h"
#include "engine/Touch.h"
#include "platform/CameraSynthetic.h"
#include "platform/FakeAudioPlayer.h"
#include "platform/NotificationRecorder.h"
#include "platform/Platform.h"
#include "platform/Runtime.h"
#include "platform/ScriptRunner.h"
#include "support/AppHarness.h"
#include "support/FakeDevice.h"
#include "support/TempDir.h"

namespace {
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
} // namespace

TEST(StartupTest, FirstStartCountsTheRunAndOpensCalibrationInTheDeviceLanguage) {
    AppHarness::Options options;
    options.language = "de_DE";
    AppHarness app(options);
    ASSERT_TRUE(app.boot());
    EXPECT_EQ(app.pref("RunCount"), "1");
    const auto events = app.analytics().events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "General/Activated=1");
    const auto screens = app.analytics().screens();
    EXPECT_TRUE(contains(screens, "howTo")) << "the calibration is asked for";
    EXPECT_FALSE(contains(screens, "main"));
    EXPECT_EQ(Localer::getInstance().getLocale(), "de_DE");
    EXPECT_TRUE(app.device().awake);
}

TEST(StartupTest, StartWithSetupDoneShowsMainAndNeverBuildsCalibration) {
    TempDir storage;
    std::ofstream(storage.path() / "UserPrefs.json") << R"({"setupDone": "1", "RunCount": "4", "Language": "fr_FR"})";
    AppHarness::Options options;
    options.storage = storage.path();
    options.language = "he_IL";
    AppHarness app(options);
    ASSERT_TRUE(app.boot());
    EXPECT_EQ(app.pref("RunCount"), "5");
    EXPECT_FALSE(ScreenManager::isCreated("howTo"));
    EXPECT_TRUE(contains(app.analytics().screens(), "main"));
    EXPECT_EQ(Localer::getInstance().getLocale(), "fr_FR"); // the stored language, not the device's
}

TEST(StartupTest, SplashCoversEverythingUntilStartUpIsDone) {
    AppHarness app;
    app.runtime().attach(app.app());
    EXPECT_TRUE(Tapdown::hasSplash());
    ASSERT_TRUE(app.boot());
    EXPECT_FALSE(Tapdown::hasSplash());
    EXPECT_EQ(app.find("splash"), nullptr);
}

// A window makes its renderer after the first resize: start-up begins without one, and once it
// comes the first frame finishes start-up and has the first screen to draw.
TEST(StartupTest, StartUpBegunBeforeTheRendererExistsEndsInTheFirstFrame) {
    AppHarness app;
    Tapdown& tapdown = app.app();
    tapdown.start(app.runtime());
    tapdown.resize(1280, 720);
    app.test().platform().tasks().drain();
    app.test().clock().advanceBy(0.05); // the renderer's creation: timers fall due, nothing is drawn
    EXPECT_FALSE(tapdown.needsRender());
    EXPECT_FALSE(Tapdown::isStarted());
    tapdown.rendererReady(app.runtime().renderer());
    // The first frame, in the runtime's order: background work, timers, then advance.
    app.test().advance(platform::Runtime::FRAME_SECONDS);
    tapdown.advance(platform::Runtime::FRAME_SECONDS);
    EXPECT_TRUE(Tapdown::isStarted());
    EXPECT_TRUE(tapdown.needsRender());
    EXPECT_EQ(app.pref("RunCount"), "1");
    EXPECT_NE(app.find("howToBackground"), nullptr);
    EXPECT_TRUE(tapdown.saveScreenshot(std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "startup-before-renderer.png"));
}

// A window that changes size shows the stage scaled: the layout of the start-up size stays, so a
// message box opened afterwards still matches the screen under it.
TEST(StartupTest, ResizeAfterStartUpKeepsTheLayoutOfTheStartUpSize) {
    AppHarness app;
    ASSERT_TRUE(app.boot());
    const int fontSize = Standards::FONT_SIZE();
    for (const auto& [w, h] : {std::pair{960, 540}, {1920, 1200}, {700, 900}}) {
        app.resize(w, h);
        EXPECT_DOUBLE_EQ(Standards::WIDTH(), 1280);
        EXPECT_DOUBLE_EQ(Standards::HEIGHT(), 720);
        EXPECT_EQ(Standards::FONT_SIZE(), fontSize);
        EXPECT_FLOAT_EQ(Tapdown::stage()->stageWidth(), 1280);
        EXPECT_FLOAT_EQ(Tapdown::stage()->stageHeight(), 720);
        EXPECT_FALSE(Tapdown::hasSplash());
    }
}

// Headless, a new view size does what a window resize does: the stage is letterboxed into it, which
// screenshots show and script touches (given in view points) go through.
TEST(StartupTest, AHeadlessResizeLetterboxesTheStage) {
    AppHarness app;
    ASSERT_TRUE(app.boot());
    app.resize(640, 720); // half scale, bars of 180 above and below
    EXPECT_EQ(app.runtime().viewWidth(), 640);
    EXPECT_EQ(app.runtime().viewHeight(), 720);
    const auto png = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "startup-resized-640x720.png";
    ASSERT_TRUE(app.screenshot(png));
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    ASSERT_TRUE(loaded);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(rgba->w, 640);
    EXPECT_EQ(rgba->h, 720);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    EXPECT_EQ(pixel(320, 20), Tapdown::stage()->color());
    EXPECT_EQ(pixel(320, 700), Tapdown::stage()->color());
    SDL_FreeSurface(rgba);

    std::vector<std::pair<float, float>> seen;
    Tapdown::stage()->addEventListener(engine::Event::TOUCH, [&](engine::Event& e) {
        for (const auto& t : e.asTouchEvent()->touches())
            if (t.phase() == engine::TouchPhase::BEGAN) seen.emplace_back(t.globalX(), t.globalY());
    });
    app.runtime().injectViewTouch(0, platform::TouchPhase::Began, 320, 360);
    app.runtime().injectViewTouch(0, platform::TouchPhase::Ended, 320, 360);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen[0].first, 640);
    EXPECT_FLOAT_EQ(seen[0].second, 360);
}

// A window of any shape at start lays the stage out in landscape: the window's width at 16:9 when the
// window is narrower than 4:3.
TEST(StartupTest, TheStageIsLandscapeWhateverTheWindowsShape) {
    const struct {
        int w, h, stageW, stageH;
    } cases[] = {{1280, 720, 1280, 720}, {1080, 1350, 1080, 608},  {800, 800, 800, 450},
                 {1024, 768, 1024, 768}, {2560, 1080, 2560, 1080}, {720, 1280, 720, 405}};
    for (const auto& c : cases) {
        int w = 0, h = 0;
        platform::Runtime::landscapeStage(c.w, c.h, w, h);
        EXPECT_EQ(w, c.stageW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.stageH) << c.w << "x" << c.h;
    }
}

TEST(StartupTest, DeactivationStopsRenderingOnlyOnceTheHandlersAreInstalled) {
    AppHarness app;
    ASSERT_TRUE(app.boot());
    app.app().deactivate();
    app.app().activate();
    EXPECT_TRUE(Tapdown::isRendering());
    Tapdown::installActivationHandlers();
    app.app().deactivate();
    EXPECT_FALSE(Tapdown::isRendering());
    app.app().activate();
    EXPECT_TRUE(Tapdown::isRendering());
}

TEST(StartupTest, ScreenshotOfTheRunningApp) {
    AppHarness app;
    ASSERT_TRUE(app.boot());
    app.advance(1);
    const auto file = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "screens" / "startup-1280x720.png";
    EXPECT_TRUE(app.screenshot(file));
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(StartupTest, AReplayWhoseScreenshotCannotBeSavedFails) {
    AppHarness h;
    ASSERT_TRUE(h.boot());
    TempDir out;
    platform::ScriptRunner runner(h.runtime());
    EXPECT_EQ(runner.runText("wait 0.1\nscreenshot " + (out.path() / "a.png").string() + "\n"), 0);
    EXPECT_TRUE(std::filesystem::exists(out.path() / "a.png"));
    EXPECT_EQ(runner.runText("screenshot /dev/full\nwait 1\n"), 1);
}

// The camera and the reminders are set up in the frames after the one that shows the first screen,
// one a frame, so that screen waits for neither.
TEST(StartupTest, TheCameraAndTheRemindersWaitUntilTheFirstScreenIsShown) {
    AppHarness::Options options;
    options.camera = [](platform::Platform& p) { return std::make_unique<platform::CameraSynthetic>(p.clock()); };
    AppHarness app(options);
    auto& platform = app.test().platform();
    auto owned = std::make_unique<platform::NotificationRecorder>(true);
    auto* reminders = owned.get();
    platform.setNotifications(std::move(owned));
    ASSERT_TRUE(app.boot());
    EXPECT_FALSE(platform.camera().isOpen());
    EXPECT_EQ(reminders->registrations, 0);
    app.runtime().step();
    EXPECT_TRUE(platform.camera().isOpen());
    EXPECT_EQ(reminders->registrations, 0);
    app.runtime().step();
    EXPECT_EQ(reminders->registrations, 1);
    EXPECT_FALSE(reminders->scheduled().empty()) << "the re-engagement reminders";
    EXPECT_TRUE(SelfieCam::isAvailable());
}

// Asked for before its turn (a screen that needs it at once), the camera opens then.
TEST(StartupTest, TheCameraOpensWhenAskedForBeforeItsTurn) {
    AppHarness::Options options;
    options.camera = [](platform::Platform& p) { return std::make_unique<platform::CameraSynthetic>(p.clock()); };
    AppHarness app(options);
    ASSERT_TRUE(app.boot());
    ASSERT_FALSE(app.test().platform().camera().isOpen());
    EXPECT_TRUE(SelfieCam::isAvailable());
    EXPECT_TRUE(app.test().platform().camera().isOpen());
}
