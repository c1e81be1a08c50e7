/*
 * Plays the selfie feature through a scripted workout on a synthetic camera: a button press in a
 * rest pauses the workout, a five-second countdown runs, the shutter fires, and a following camera
 * frame becomes the picture. SelfieApp wraps the workout app and keeps a pointer to its camera, so
 * a test can break the camera in mid-run. Tests built on it call rest() first, because the button
 * is pressed during a rest. Time moves only when a test advances it, so checks can sit one frame
 * before or after an event. Pictures are read through SelfieCam's static functions and outlast a
 * workout until the next one starts.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>

#include "Camera/SelfieCam.h"
#include "Camera/SelfieCamPreview.h"
#include "engine/TextField.h"
#include "engine/Texture.h"
#include "platform/CameraSynthetic.h"
#include "scenario/WorkoutFixture.h"

namespace {

// A workout on the synthetic camera, with the first set one push-up long and a 15-second rest.
// Set while the workout app boots, so it comes first among the bases.
struct CameraSlot {
    platform::CameraSynthetic* camera = nullptr;
};

// The pointer sits in a base because a member of SelfieApp would be initialised after WorkoutApp,
// and its nullptr would overwrite what the factory stored during boot.
struct SelfieApp : CameraSlot, WorkoutApp {
    explicit SelfieApp(std::map<std::string, std::string> prefs = {}, platform::CameraSynthetic::Options options = {})
        : WorkoutApp(plan(9), std::move(prefs), 960, 540, [this, options](platform::Platform& p) {
              auto cam = std::make_unique<platform::CameraSynthetic>(p.clock(), options);
              // Only a borrowed pointer is kept: ownership leaves with the return value, so the
              // pointer must not be used once the app has dropped its camera.
              camera = cam.get();
              return cam;
          }) {}

    // Into the first rest, ready for a selfie.
    bool rest() {
        // The first set is a single push-up, so one push() ends it and starts the rest. A failed
        // boot returns before start() is tried.
        if (!booted || !start(WorkoutConsts::MODE_WORKOUT, "Ezo", 15)) return false;
        push();
        return engine().isResting();
    }
    bool selfieButtonShown() const { return h->find("btnSelfie") != nullptr; }
    std::string countdown() const {
        // A missing field and one of another type both give a null cast, so either reads as "",
        // the same as an empty text.
        auto t = std::dynamic_pointer_cast<engine::TextField>(h->find("txtSelfieCountdown"));
        return t ? t->text() : "";
    }
    // Runs `seconds` frame by frame and returns the countdown texts shown, each once in a row.
    std::vector<std::string> watch(double seconds) {
        std::vector<std::string> seen;
        // Rounds to whole frames: 4.99 s gives int(299.9) = 299 and 2.5 s gives 150. The text is
        // read before each advance, so what the last advance brings up is not in the result.
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
            const std::string now = countdown();
            if (!now.empty() && (seen.empty() || seen.back() != now)) seen.push_back(now);
            h->advance(1.0 / 60);
        }
        return seen;
    }
    int shutters() const {
        const auto paths = h->audio().pathsPlayed();
        return int(std::count_if(paths.begin(), paths.end(),
                                 [](const std::string& p) { return p.ends_with("snd/camera.mp3"); }));
    }
    int snapped() const {
        const auto events = h->analytics().events();
        return int(std::count(events.begin(), events.end(), "SELFIE/snapped"));
    }
};

using Texts = std::vector<std::string>;

// The colour of a pixel of a PNG screenshot, 0xRRGGBB.
uint32_t pixelOf(const std::filesystem::path& png, int x, int y) {
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    // One above the largest 24-bit colour, so a failed load can never equal a real pixel.
    if (!loaded) return 0x1000000;
    // RGBA32 fixes the byte order in memory as R, G, B, A on any platform, which the indexing
    // below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // Rows are stepped by pitch, since a surface may pad them beyond width * 4 bytes.
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    const uint32_t rgb = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    SDL_FreeSurface(rgba);
    return rgb;
}

} // namespace

TEST(SelfieCamTest, ATimedSelfieCountsDownShootsFlashesAndKeepsThePicture) {
    SelfieApp app;
    ASSERT_TRUE(app.rest());
    ASSERT_TRUE(SelfieCam::isAvailable());
    ASSERT_TRUE(app.selfieButtonShown());
    ASSERT_TRUE(app.h->touchNamed("btnSelfie"));
    EXPECT_TRUE(app.engine().workoutPaused()) << "the rest waits for the selfie";
    EXPECT_NE(app.h->find("selfiePreview"), nullptr);
    // These 299 frames end one frame short of five seconds, so the shutter is still silent and the
    // single frame advanced further down sets it off.
    EXPECT_EQ(app.watch(4.99), (Texts{"5", "4", "3", "2", "1"}));
    EXPECT_EQ(app.shutters(), 0);
    // The camera covers the screen, mirrored: the synthetic frame's red left edge shows on the right.
    const auto out = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "selfie";
    std::filesystem::create_directories(out);
    ASSERT_TRUE(app.h->screenshot(out / "countdown.png"));
    // In the 960-pixel-wide view, 955 and 4 are mirror images (959 - 955 = 4), so the pair tells a
    // mirrored picture from an unmirrored one.
    EXPECT_EQ(pixelOf(out / "countdown.png", 955, 400), 0xFF0000u);
    EXPECT_NE(pixelOf(out / "countdown.png", 4, 400), 0xFF0000u);
    app.h->advance(1.0 / 60);
    EXPECT_EQ(app.shutters(), 1);
    ASSERT_TRUE(app.h->screenshot(out / "flash.png"));
    // The mask keeps the high half of each channel, so the comparison holds only if all three are
    // at least 0xF0: 0xFFFFEF becomes 0xF0F0E0 and fails.
    EXPECT_GE(pixelOf(out / "flash.png", 480, 400) & 0xF0F0F0, 0xF0F0F0u) << "the screen flashes white";
    EXPECT_EQ(app.countdown(), "") << "the countdown never shows 0";
    EXPECT_EQ(app.h->find("selfiePreview"), nullptr);
    EXPECT_NE(app.h->find("selfieFlash"), nullptr);
    EXPECT_EQ(app.snapped(), 1);
    EXPECT_FALSE(app.engine().workoutPaused());
    EXPECT_TRUE(app.h->showsText("Selfies will be displayed at the end of the workout."));
    EXPECT_EQ(app.h->pref("firstTimeSelfie"), "0");
    app.h->advance(0.1); // the next camera frame
    ASSERT_EQ(SelfieCam::numSelfies(), 1u);
    app.h->advance(0.45);
    EXPECT_EQ(app.h->find("selfieFlash"), nullptr) << "the flash is gone after half a second";
    const auto& pictures = SelfieCam::arrSelfies();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->width(), 960.f);
    EXPECT_EQ(pictures[0]->height(), 540.f);
    // At four bytes a pixel, 960 x 540 would take 2,073,600 bytes, so a limit of 1,048,576 rules
    // out keeping the picture raw.
    EXPECT_LT(SelfieCam::keptBytes(), 1u << 20);
}

TEST(SelfieCamTest, PressingAgainDuringTheCountdownStartsOverAtFive) {
    SelfieApp app(std::map<std::string, std::string>{{"firstTimeSelfie", "0"}});
    ASSERT_TRUE(app.rest());
    ASSERT_TRUE(app.h->touchNamed("btnSelfie"));
    EXPECT_EQ(app.watch(2.5), (Texts{"5", "4", "3"}));
    ASSERT_TRUE(app.h->touchNamed("btnSelfie"));
    // With the 0.2 s below, this ends 7.7 s after the first press, so a first countdown left
    // running would have fired a second shutter.
    EXPECT_EQ(app.watch(5.0), (Texts{"5", "4", "3", "2", "1"}));
    app.h->advance(0.2);
    EXPECT_EQ(app.shutters(), 1);
    EXPECT_EQ(app.snapped(), 1) << "one selfie, one report";
    EXPECT_EQ(SelfieCam::numSelfies(), 1u);
}

TEST(SelfieCamTest, ThreeSelfiesGiveThreePicturesInOrderAndTheNextWorkoutStartsWithNone) {
    SelfieApp app(std::map<std::string, std::string>{{"firstTimeSelfie", "0"}});
    ASSERT_TRUE(app.rest());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(app.h->touchNamed("btnSelfie")) << i;
        // Five seconds of countdown plus 0.3 s for the camera frame to arrive. Three rounds take
        // 15.9 s, more than the 15-second rest, and fit only because the rest stands still during
        // each countdown.
        app.h->advance(5.3);
    }
    const auto frames = SelfieCam::selfieFrameNumbers();
    ASSERT_EQ(frames.size(), 3u);
    // is_sorted accepts equal neighbours; the strict comparisons also rule out one frame being
    // used twice.
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()) && frames[0] < frames[1] && frames[1] < frames[2]);
    ASSERT_EQ(SelfieCam::arrSelfies().size(), 3u);
    EXPECT_EQ(app.snapped(), 3);
    ASSERT_TRUE(app.h->touchNamed("btnPause")); // skips the rest
    ASSERT_TRUE(app.h->touchNamed("btnPause"));
    ASSERT_TRUE(app.h->touchNamed("btnStop"));
    app.h->advance(1);
    EXPECT_EQ(SelfieCam::arrSelfies().size(), 3u) << "kept after the workout for the finish screen";
    EXPECT_FALSE(app.camera->isRunning()) << "the camera is off between workouts";
    // Starting a workout is what empties the store; stopping one leaves it filled, as checked
    // above.
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT, "Ezo", 15));
    EXPECT_EQ(SelfieCam::numSelfies(), 0u);
    EXPECT_TRUE(SelfieCam::arrSelfies().empty());
}

TEST(SelfieCamTest, AFrameThatCannotBeDrawnLosesOnlyThatPicture) {
    SelfieApp app(std::map<std::string, std::string>{{"firstTimeSelfie", "0"}});
    ASSERT_TRUE(app.rest());
    ASSERT_TRUE(app.h->touchNamed("btnSelfie"));
    // Stops 0.05 s before the shutter, so the camera is broken both when it fires and for the 0.15
    // s after it.
    app.h->advance(4.95);
    app.camera->setBroken(true);
    app.h->advance(0.2);
    app.camera->setBroken(false);
    EXPECT_EQ(app.shutters(), 1);
    EXPECT_EQ(app.snapped(), 1) << "the workout goes on as after any selfie";
    EXPECT_FALSE(app.engine().workoutPaused());
    // Gives the repaired camera time to deliver frames, showing that the lost picture is not made
    // up for later.
    app.h->advance(0.5);
    EXPECT_EQ(SelfieCam::numSelfies(), 0u);
    ASSERT_TRUE(app.h->touchNamed("btnSelfie"));
    app.h->advance(5.3);
    EXPECT_EQ(SelfieCam::numSelfies(), 1u);
}

TEST(SelfieCamTest, SwitchingTheCameraOffEndsACountdownWithoutAPicture) {
    SelfieApp app(std::map<std::string, std::string>{{"firstTimeSelfie", "0"}});
    ASSERT_TRUE(app.rest());
    ASSERT_TRUE(app.h->touchNamed("btnSelfie"));
    app.h->advance(2);
    SelfieCam::getInst().setEnabled(false);
    // Checked without advancing a frame: the preview and countdown must go within the setEnabled
    // call itself.
    EXPECT_EQ(app.h->find("selfiePreview"), nullptr);
    EXPECT_EQ(app.countdown(), "");
    // Runs past the moment the shutter was due; the second after switching back on shows that the
    // countdown does not resume either.
    app.h->advance(5);
    SelfieCam::getInst().setEnabled(true);
    app.h->advance(1);
    EXPECT_EQ(app.shutters(), 0);
    EXPECT_EQ(SelfieCam::numSelfies(), 0u);
}

TEST(SelfieCamTest, ASelfieLengthensTheRestByItsTime) {
    SelfieApp app(std::map<std::string, std::string>{{"firstTimeSelfie", "0"}});
    ASSERT_TRUE(app.rest());
    app.h->advance(2);
    ASSERT_TRUE(app.h->touchNamed("btnSelfie"));
    app.h->advance(5 + 12.5); // the countdown, then all but half a second of the rest's remaining 13
    EXPECT_TRUE(app.engine().isResting());
    // Crosses the half second left: 2 s before the selfie and 13 s after it make up the full 15,
    // with the countdown's 5 s on top.
    app.h->advance(1);
    EXPECT_FALSE(app.engine().isResting());
}

TEST(SelfieCamTest, WithoutAUsableCameraThereIsNoSelfieButton) {
    struct Case {
        const char* name;
        bool withCamera;
        bool opens;
    };
    const Case cases[] = {{"--camera none", false, true}, {"a device that cannot be opened", true, false}};
    for (const auto& c : cases) {
        // Created before the app so that it catches messages logged during boot, and anew for each
        // case so that one cannot pass on another's log.
        platform::LogCapture log;
        // Stays empty for the case without a camera; the other case supplies a device whose third
        // option makes opening fail.
        AppHarness::CameraFactory factory;
        if (c.withCamera)
            factory = [&c](platform::Platform& p) {
                return std::make_unique<platform::CameraSynthetic>(
                    p.clock(), platform::CameraSynthetic::Options{640, 360, c.opens});
            };
        // Built inside the loop so that each case boots its own app. It is destroyed before the
        // next pass, while the c captured by reference in the factory is still alive.
        auto app =
            std::make_unique<WorkoutApp>(WorkoutApp::plan(9), std::map<std::string, std::string>{}, 960, 540, factory);
        ASSERT_TRUE(app->booted) << c.name;
        ASSERT_TRUE(app->start(WorkoutConsts::MODE_WORKOUT, "Ezo", 15)) << c.name;
        app->push();
        ASSERT_TRUE(app->engine().isResting()) << c.name;
        EXPECT_FALSE(SelfieCam::isAvailable()) << c.name;
        EXPECT_EQ(app->h->find("btnSelfie"), nullptr) << c.name;
        EXPECT_FALSE(app->h->showsText("Selfie")) << c.name;
        // Only the device that fails to open has to leave a trace in the log; for no camera at
        // all, nothing is required.
        if (c.withCamera) {
            EXPECT_TRUE(log.contains("camera")) << c.name;
        }
    }
}
