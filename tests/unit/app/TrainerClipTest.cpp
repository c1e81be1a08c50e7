/*
 * Plays a push-up animation at 60 frames a second and checks when it descends, waits at the
 * bottom, rises and reports a repetition. The fixture registers the textures, loads the clip and
 * notes the frame of each repetition event, while runTo moves the platform clock and the juggler
 * forward together. The tests set a repetition time, reset the clip, then touch or pause it at
 * chosen frames. At 1.5 s a repetition, each direction takes 0.75 s or 45 frames, which the
 * expected frame numbers build on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GUI/TrainerClip.h"
#include "Services/AssetHandler.h"
#include "engine/AssetManager.h"
#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Texture.h"
#include "support/TestPlatform.h"

namespace {

constexpr int kFrames = 6;
constexpr double kFrame = 1.0 / 60;

struct TrainerClipTest : ::testing::Test, AppFixtureBase {
    std::shared_ptr<TrainerClip> clip = std::make_shared<TrainerClip>();
    std::vector<int> reps; // the frames (60 a second) at which "repCompleted" came
    int frame = 0;
    // Juggler time that counts as frame 0, so several cases can run on one juggler.
    double start = 0;

    TrainerClipTest() {
        // Frame names sort from the lowest position (0000) to the highest.
        for (int i = 0; i < kFrames; ++i) {
            const std::string name = "EzoPushup_000" + std::to_string(i);
            AssetHandler::getInst().manager().addTexture(name, engine::Texture::makeEmpty(100, 50, name));
        }
        clip->addEventListener(TrainerClip::REP_COMPLETED, [this](engine::Event&) {
            // Summing 1/60 leaves small errors, so the time is rounded, not cut: 2.7499 s still
            // gives frame 165.
            reps.push_back(int(std::lround((juggler().elapsedTime() - start) * 60)));
        });
        clip->loadTrainer("Ezo");
    }
    engine::Juggler& juggler() { return context.instance<engine::Juggler>(); }
    void runTo(int target) {
        for (; frame < target; ++frame) {
            test.advance(kFrame);
            juggler().advanceTime(kFrame);
        }
    }
    // The down clip stays current after its last frame until a touch, so current and complete
    // means waiting.
    bool atBottom() const { return clip->currentPhase() == clip->mvcPushdown() && clip->mvcPushdown()->isComplete(); }
    bool goingUp() const { return clip->currentPhase() == clip->mvcPushup() && clip->mvcPushup()->isPlaying(); }
};

} // namespace

TEST_F(TrainerClipTest, LoadShowsTheLowestPositionStill) {
    ASSERT_EQ(clip->numChildren(), 1);
    EXPECT_EQ(clip->currentPhase(), clip->mvcPushup());
    EXPECT_FALSE(clip->mvcPushup()->isPlaying());
    EXPECT_FALSE(juggler().contains(clip->mvcPushup()));
    EXPECT_EQ(clip->mvcPushup()->texture()->name(), "EzoPushup_0000");
    EXPECT_EQ(clip->mvcPushdown()->frameTexture(0)->name(), "EzoPushup_0005");
    EXPECT_EQ(clip->mvcPushup()->fps(), TrainerClip::DEFAULT_FPS);

    const auto oldUp = clip->mvcPushup();
    clip->loadTrainer("Ezo");
    EXPECT_NE(clip->mvcPushup(), oldUp);
    EXPECT_EQ(clip->numChildren(), 1);
}

TEST_F(TrainerClipTest, OneRepetitionAtOnePointFiveSeconds) {
    clip->setRepTime(1.5);
    clip->reset();
    // The reset itself reports a repetition, before a frame has run.
    EXPECT_EQ(reps, (std::vector<int>{0}));
    runTo(44);
    EXPECT_FALSE(atBottom());
    runTo(45); // 0.75 s
    EXPECT_TRUE(atBottom());
    runTo(120); // 2 s: still waiting
    EXPECT_TRUE(atBottom());
    clip->touched();
    EXPECT_TRUE(goingUp());
    runTo(164);
    EXPECT_EQ(reps.size(), 1u);
    runTo(165); // 2.75 s: at the top, and down again
    EXPECT_EQ(reps, (std::vector<int>{0, 165}));
    EXPECT_EQ(clip->currentPhase(), clip->mvcPushdown());
    EXPECT_FALSE(clip->validToPushUp());
}

// A touch on the way down is kept until the bottom, where the clip turns without waiting: bottom
// at 45, top at 90. A second touch adds nothing, and one on the way up is not kept, so the next
// descent ends at the bottom.
TEST_F(TrainerClipTest, EachTouchBuysAtMostOneRepetition) {
    struct Case {
        const char* what;
        std::vector<int> touches; // frames
        std::vector<int> reps;
        bool endsAtBottom;
    };
    const Case cases[] = {
        {"no touch", {}, {0}, true},
        {"touch while at the bottom", {120}, {0, 165}, false},
        {"two touches in one down phase", {12, 24}, {0, 90}, true},
        {"touch while going down, then while going up", {12, 60}, {0, 90}, true},
        {"touch at the bottom, then while going up", {120, 130}, {0, 165}, false},
    };
    for (const auto& c : cases) {
        clip->loadTrainer("Ezo");
        clip->setRepTime(1.5);
        reps.clear();
        frame = 0;
        // Must be taken before the reset, whose event is already measured against it.
        start = juggler().elapsedTime();
        clip->reset();
        for (int t : c.touches) {
            runTo(t);
            clip->touched();
        }
        // 166 is one frame after the repetition at 165, when the next descent has just begun.
        runTo(c.endsAtBottom ? 300 : 166);
        EXPECT_EQ(reps, c.reps) << c.what;
        EXPECT_EQ(atBottom(), c.endsAtBottom) << c.what;
    }
}

TEST_F(TrainerClipTest, RepTimeOutsideZeroToFiveIsIgnored) {
    const std::pair<double, float> cases[] = {
        {5.0, 2.0f * kFrames / 5.0f},    {1.5, 2.0f * kFrames / 1.5f},     {5.01, TrainerClip::DEFAULT_FPS},
        {0.0, TrainerClip::DEFAULT_FPS}, {-1.0, TrainerClip::DEFAULT_FPS},
    };
    for (const auto& [value, fps] : cases) {
        // Loading restores the default speed; otherwise a refused value would show the previous
        // case's speed.
        clip->loadTrainer("Ezo");
        clip->setRepTime(value);
        EXPECT_FLOAT_EQ(clip->mvcPushup()->fps(), fps) << value;
        EXPECT_FLOAT_EQ(clip->mvcPushdown()->fps(), fps) << value;
    }
}

TEST_F(TrainerClipTest, PausedAfterResetStandsAtTheTopUntilUnpaused) {
    clip->setRepTime(1.5);
    clip->reset();
    clip->setPause(true);
    runTo(100);
    EXPECT_EQ(clip->currentPhase(), clip->mvcPushdown());
    EXPECT_EQ(clip->mvcPushdown()->currentFrame(), 0);
    EXPECT_FALSE(juggler().contains(clip->mvcPushdown()));
    clip->setPause(false);
    runTo(145);
    EXPECT_TRUE(atBottom());
    EXPECT_EQ(reps, (std::vector<int>{0}));
}

TEST_F(TrainerClipTest, UnpausingAtTheBottomKeepsWaitingForATouch) {
    clip->setRepTime(1.5);
    clip->reset();
    runTo(45);
    clip->setPause(false);
    runTo(200);
    EXPECT_TRUE(atBottom());
    clip->touched();
    EXPECT_TRUE(goingUp());
}

TEST_F(TrainerClipTest, TouchWhilePausedGoesUpFromTheFirstFrame) {
    clip->setRepTime(1.5);
    clip->reset();
    runTo(20);
    clip->setPause(true);
    clip->touched();
    EXPECT_TRUE(goingUp());
    EXPECT_EQ(clip->mvcPushup()->currentFrame(), 0);
    // The rise takes its full 45 frames from the touch at 20.
    runTo(65);
    EXPECT_EQ(reps, (std::vector<int>{0, 65}));
}
