/*
 * Feeds the app a recorded or synthetic camera in place of a real one and checks that push-ups
 * seen by it are counted. The camera factories are handed to the app when it is built, and the
 * platform's clock drives the pictures, so advancing the app by some seconds also plays that much
 * of the clip. The tests cover the counting itself, the near and far states of the indicator, the
 * stop at the end of a workout, and the offer and toggle on the trainer screen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Camera/CameraCounter.h"
#include "GUI/CameraIndicator.h"
#include "GUI/GUIButton.h"
#include "GUI/GUIToggleButton.h"
#include "GUI/MsgBox.h"
#include "GUI/PushupCounter.h"
#include "Localization/Localer.h"
#include "Localization/TextKeys.h"
#include "PushupClips.h"
#include "Screens/TrainerScreen.h"
#include "WorkoutFixture.h"
#include "platform/CameraClip.h"
#include "platform/CameraSynthetic.h"

namespace {

namespace fs = std::filesystem;

// The "steady" clip (five push-ups, 1.5 s each) as PNG pictures, drawn once for the test program
// (tests may run in programs of their own at the same time: each has its own folder).
const fs::path& steadyClip() {
    // Local statics are set up on the first call and in this order, so the folder exists before
    // the pictures are written into it. Later calls return the same path without drawing again.
    static const TempDir dir;
    static const fs::path folder = [] {
        const fs::path f = dir.path() / "steady";
        // A failed write is recorded against whichever test calls this first; the path is returned
        // all the same.
        EXPECT_TRUE(pushupclips::writePng(pushupclips::clipNamed("steady"), f, 320, 180));
        return f;
    }();
    return folder;
}

// The pictures are drawn here, before the app is built. The lambda keeps its own copy of the path,
// so it can be called after this function has returned.
AppHarness::CameraFactory clipCamera() {
    const fs::path folder = steadyClip();
    return [folder](platform::Platform& p) {
        return std::make_unique<platform::CameraClip>(folder, p.clock(), p.tasks());
    };
}

AppHarness::CameraFactory syntheticCamera() {
    return [](platform::Platform& p) { return std::make_unique<platform::CameraSynthetic>(p.clock()); };
}

// In freestyle every push-up counts, so the counter shows what the camera saw.
TEST(CameraCountingTest, TheCameraCountsLikeANoseTouchOnlyWhenOnAndThePadIsFree) {
    struct Case {
        const char* what;
        const char* pref;
        bool pause;
        int expected;
    };
    const Case cases[] = {
        {"on: the clip's five push-ups count with no touch", "1", false, 5},
        {"off: nothing counts", "0", false, 0},
        {"on, but the pause layer covers the pad", "1", true, 0},
    };
    for (const auto& c : cases) {
        // The preference is set before the boot, so the app starts with camera counting already
        // chosen on or off.
        WorkoutApp app(WorkoutApp::plan(9), {{"helpFreestyle", "1"}, {"cameraCounting", c.pref}}, 960, 540,
                       clipCamera());
        ASSERT_TRUE(app.booted && app.start(WorkoutConsts::MODE_DYNAMIC)) << c.what;
        if (c.pause) app.screen()->handlePause();
        // Marks the place after the pause is set, so that clicks made while starting or pausing
        // are not counted as push-ups.
        const size_t from = app.mark();
        app.h->advance(pushupclips::clipNamed("steady").seconds());
        EXPECT_EQ(app.engine().getPushups(), c.expected) << c.what;
        // The engine's count alone would not show that a camera push-up goes the way of a touch;
        // the click that comes with each one does.
        EXPECT_EQ(app.taps(from), c.expected) << c.what << ": the touch click of each push-up";
        const auto indicator = app.screen()->cameraIndicator();
        // With the setting off the indicator may be missing or merely off the stage; both count as
        // not shown. Under the pause layer it is still on the stage.
        EXPECT_EQ(indicator && indicator->stage() != nullptr, std::string(c.pref) == "1") << c.what;
    }
}

TEST(CameraCountingTest, TheIndicatorShowsNearAtTheBottomOfAPushup) {
    WorkoutApp app(WorkoutApp::plan(9), {{"helpFreestyle", "1"}, {"cameraCounting", "1"}}, 960, 540, clipCamera());
    ASSERT_TRUE(app.booted && app.start(WorkoutConsts::MODE_DYNAMIC));
    bool sawNear = false, sawFar = false;
    // Samples the state ten times a second for 6 seconds, the time of four push-ups at 1.5 s each.
    // The flags stay set once a state has been seen, so the order does not matter.
    for (int i = 0; i < 60; ++i) {
        app.h->advance(0.1);
        const auto state = app.screen()->cameraIndicator()->state();
        sawNear |= state == PushupDetector::State::Near;
        sawFar |= state == PushupDetector::State::Far;
    }
    EXPECT_TRUE(sawNear);
    EXPECT_TRUE(sawFar);
    // The workout's end stops the counting and the camera.
    app.screen()->handleEnough();
    app.h->advance(0.5);
    // The counter and the camera are checked separately, as a counter that has stopped watching
    // could still leave the camera running.
    EXPECT_FALSE(CameraCounter::getInst().watching());
    EXPECT_FALSE(app.h->test().platform().camera().isRunning());
}

TEST(CameraCountingTest, TheTrainerScreenOffersItOnceAndTheToggleStoresTheChoice) {
    struct Case {
        const char* what;
        AppHarness::CameraFactory camera;
        bool toggleShown;
    };
    // An empty factory stands for a device with no camera.
    const Case cases[] = {{"a camera", syntheticCamera(), true}, {"no camera", {}, false}};
    for (const auto& c : cases) {
        WorkoutApp app(WorkoutApp::plan(9), {}, 960, 540, c.camera);
        ASSERT_TRUE(app.booted) << c.what;
        ScreenManager::showScreen(ScreenManager::TRAINER_SCREEN);
        app.h->advance(0.5);
        auto screen = std::dynamic_pointer_cast<TrainerScreen>(ScreenManager::getScreen(ScreenManager::TRAINER_SCREEN));
        ASSERT_TRUE(screen) << c.what;
        EXPECT_EQ(screen->tglCameraCounting()->visible(), c.toggleShown) << c.what;
        EXPECT_EQ(MsgBox::visible(), c.toggleShown) << c.what << ": the offer";
        // The remaining steps press Yes in the offer, so they make sense only where the offer is
        // shown.
        if (!c.toggleShown) {
            EXPECT_EQ(app.h->pref("offeredCameraCounting"), "") << c.what;
            continue;
        }
        EXPECT_TRUE(app.h->showsText(Localer::getInstance().getStr(TextKeys::CAMERA_COUNTING_OFFER))) << c.what;
        // Touches the middle of the Yes button by its place on the stage, so the message box must
        // really receive the touch.
        const auto yes = MsgBox::getInst().btnYes()->getBounds(nullptr);
        app.h->touch(yes.x + yes.width / 2, yes.y + yes.height / 2);
        app.h->advance(0.5);
        EXPECT_EQ(app.h->pref("cameraCounting"), "1");
        EXPECT_TRUE(screen->tglCameraCounting()->toggle());
        // Shown again: no second offer; the toggle turns it off and on.
        ScreenManager::showScreen(ScreenManager::MAIN_SCREEN);
        app.h->advance(0.5);
        ScreenManager::showScreen(ScreenManager::TRAINER_SCREEN);
        app.h->advance(0.5);
        EXPECT_FALSE(MsgBox::visible());
        // The setting is "1" from the Yes above, so the first touch stores "0" and the second one
        // "1" again.
        EXPECT_TRUE(app.h->touchNamed("tglCameraCounting"));
        EXPECT_EQ(app.h->pref("cameraCounting"), "0");
        EXPECT_TRUE(app.h->touchNamed("tglCameraCounting"));
        EXPECT_EQ(app.h->pref("cameraCounting"), "1");
    }
}

} // namespace
