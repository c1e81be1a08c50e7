/*
 * Drives clips by chosen time steps and compares the frame on show, the clock and the complete
 * events with values worked out from frame rate and elapsed time. Most tests step a clip directly;
 * the swap and last-owner tests go through a Juggler, with handlers that change stage and juggler
 * in the middle of an advance. The last test mixes seeded random edits with steps and checks the
 * same invariant after each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Stage.h"

using namespace engine;

namespace {

// Names count up from the prefix, so a test can tell frames apart by texture name.
std::vector<std::shared_ptr<Texture>> makeFrames(int n, const std::string& prefix = "f") {
    std::vector<std::shared_ptr<Texture>> v;
    for (int i = 0; i < n; ++i)
        v.push_back(Texture::makeEmpty(10, 20, prefix + std::to_string(i)));
    return v;
}

} // namespace

// Frame i must show during [i/fps, (i+1)/fps) whatever the step size.
class ClipTiming : public ::testing::TestWithParam<double> {};

TEST_P(ClipTiming, ShowsEachFrameDuringItsSlotAt25Fps) {
    const double step = GetParam();
    auto clip = std::make_shared<MovieClip>(makeFrames(10), 25);
    clip->setLoop(false);
    int completes = 0;
    double completedAt = -1;
    double t = 0;
    // t is set before each advance and captured by reference, so the handler records the time at
    // the end of the step that completed the clip.
    clip->addEventListener(Event::COMPLETE, [&](Event&) {
        ++completes;
        completedAt = t;
    });
    // Runs past the clip's 0.4 s end to see that it holds frame 9 and completes just once; the
    // small slack keeps rounding from dropping a step that lands on 0.6.
    for (int k = 1; k * step <= 0.6 + 1e-12; ++k) {
        t = k * step;
        clip->advanceTime(step);
        // With steps of 0.25, t = 0.25 gives floor(6.25) = 6 and t = 0.5 gives 12, capped to the
        // last frame, 9. The 1e-9 stops a product just under a whole number from falling to the
        // frame before.
        const int expected = std::min(9, int(std::floor(t * 25 + 1e-9)));
        ASSERT_EQ(clip->currentFrame(), expected) << "at t=" << t;
        ASSERT_EQ(clip->texture()->name(), "f" + std::to_string(expected));
    }
    EXPECT_EQ(completes, 1);
    // Complete comes with the first step that reaches 0.4 s.
    EXPECT_GE(completedAt, 0.4 - 1e-9);
    EXPECT_LT(completedAt, 0.4 + step - 1e-9);
    EXPECT_TRUE(clip->isComplete());
    EXPECT_FALSE(clip->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Steps, ClipTiming, ::testing::Values(1.0 / 60, 1.0 / 30, 1.0 / 25, 0.013, 0.1, 0.25));

TEST(MovieClip, FpsChangeKeepsTheCurrentFrameAndRetimesTheRest) {
    auto clip = std::make_shared<MovieClip>(makeFrames(10), 25);
    clip->setLoop(false);
    for (int i = 0; i < 6; ++i)
        clip->advanceTime(1.0 / 60); // 0.1 s: half way through frame 2
    ASSERT_EQ(clip->currentFrame(), 2);
    clip->setFps(50);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_NEAR(clip->currentTime(), 0.05, 1e-9); // half of frame 2's new 0.02 s
    EXPECT_NEAR(clip->totalTime(), 0.2, 1e-9);
    // Forty steps add 0.2 s to the 0.05 s already on the clock, so the run reaches the 0.2 s end
    // at step 30 and holds frame 9 after it.
    for (int k = 1; k <= 40; ++k) {
        clip->advanceTime(0.005);
        const int expected = std::min(9, int(std::floor((0.05 + k * 0.005) * 50 + 1e-9)));
        ASSERT_EQ(clip->currentFrame(), expected) << "step " << k;
    }
    EXPECT_TRUE(clip->isComplete());
}

TEST(MovieClip, PlayAfterCompleteStaysOnTheLastFrameUntilStoppedOrRewound) {
    auto clip = std::make_shared<MovieClip>(makeFrames(4), 10);
    clip->setLoop(false);
    int completes = 0;
    clip->addEventListener(Event::COMPLETE, [&](Event&) { ++completes; });
    clip->advanceTime(1.0);
    ASSERT_TRUE(clip->isComplete());
    ASSERT_EQ(completes, 1);

    // The end is sticky: play() alone neither rewinds nor brings a second complete.
    clip->play();
    clip->advanceTime(1.0);
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(completes, 1);

    // stop() rewinds, which lets the next play() run again: 0.25 s shows frame 2, and 0.5 s passes
    // the 0.4 s end for the second complete.
    clip->stop();
    EXPECT_EQ(clip->currentFrame(), 0);
    clip->advanceTime(1.0); // stopped: nothing moves
    EXPECT_EQ(clip->currentFrame(), 0);
    clip->play();
    clip->advanceTime(0.25);
    EXPECT_EQ(clip->currentFrame(), 2);
    clip->advanceTime(0.25);
    EXPECT_EQ(completes, 2);

    clip->setCurrentFrame(1); // still set to play: runs on from there
    EXPECT_FALSE(clip->isComplete());
    clip->advanceTime(0.1);
    EXPECT_EQ(clip->currentFrame(), 2);
}

TEST(MovieClip, LoopingClipCompletesAtEveryWrap) {
    // Looping is left at its default, on. Twenty steps make 1.0 s; the 0.4 s cycle wraps at 0.4
    // and 0.8, leaving 0.2 s, which is frame 2.
    auto clip = std::make_shared<MovieClip>(makeFrames(4), 10);
    std::vector<int> frameAtComplete;
    clip->addEventListener(Event::COMPLETE, [&](Event&) { frameAtComplete.push_back(clip->currentFrame()); });
    for (int i = 0; i < 20; ++i)
        clip->advanceTime(0.05);
    EXPECT_EQ(frameAtComplete, (std::vector<int>{3, 3})); // the last frame is on show when it is reported
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_TRUE(clip->isPlaying());
}

TEST(MovieClip, AppendedReversedFramesPlayThereAndBack) {
    auto clip = std::make_shared<MovieClip>(
        std::vector{Texture::makeEmpty(1, 1, "A"), Texture::makeEmpty(1, 1, "B"), Texture::makeEmpty(1, 1, "C")}, 10);
    // ABC becomes ABCCBA, so C shows twice at the turn, and A twice where the loop wraps.
    clip->appendReversedFrames();
    std::string seen = clip->texture()->name();
    for (int i = 0; i < 7; ++i) {
        clip->advanceTime(0.1);
        seen += clip->texture()->name();
    }
    EXPECT_EQ(seen, "ABCCBAAB");
}

// The trainer's pattern: each phase's complete handler stops it, takes it off stage and clock, and starts the other.
TEST(MovieClip, CompleteHandlerCanSwapClips) {
    auto stage = std::make_shared<Stage>(100, 100);
    Juggler juggler;
    auto down = std::make_shared<MovieClip>(makeFrames(5, "d"), 25);
    auto up = std::make_shared<MovieClip>(makeFrames(5, "u"), 25);
    down->setLoop(false);
    up->setLoop(false);
    std::vector<std::string> log;
    int step = 0;
    auto swapTo = [&](const std::shared_ptr<MovieClip>& from, const std::shared_ptr<MovieClip>& to) {
        // Read before stop(), which rewinds the clip and would make the log name frame 0.
        log.push_back(from->texture()->name() + "@" + std::to_string(step));
        from->stop();
        from->removeFromParent();
        juggler.remove(from);
        stage->addChild(to);
        to->play();
        juggler.add(to);
    };
    down->addEventListener(Event::COMPLETE, [&](Event&) { swapTo(down, up); });
    up->addEventListener(Event::COMPLETE, [&](Event&) { swapTo(up, down); });
    stage->addChild(down);
    juggler.add(down);
    for (step = 1; step <= 48; ++step)
        juggler.advanceTime(1.0 / 60);
    // Each phase lasts 0.2 s (12 steps); the new one starts with the next advance.
    EXPECT_EQ(log, (std::vector<std::string>{"d4@12", "u4@24", "d4@36", "u4@48"}));
    EXPECT_EQ(stage->numChildren(), 1);
    EXPECT_EQ(stage->getChildAt(0), down);
    // The fourth swap restarts this clip within step 48, and it is not advanced in that same pass.
    EXPECT_EQ(down->currentFrame(), 0);
}

TEST(MovieClip, CompleteHandlerMayDropTheLastOwner) {
    auto stage = std::make_shared<Stage>(100, 100);
    Juggler juggler;
    std::weak_ptr<MovieClip> watch;
    {
        auto clip = std::make_shared<MovieClip>(makeFrames(3), 10);
        watch = clip;
        // The handler holds a plain pointer: a shared_ptr kept in the clip's own listener would
        // make the clip own itself, and watch could never expire.
        MovieClip* raw = clip.get();
        clip->addEventListener(Event::COMPLETE, [raw, &juggler](Event&) {
            raw->removeFromParent(true);
            juggler.remove(raw);
        });
        stage->addChild(clip);
        juggler.add(clip);
    }
    juggler.advanceTime(1.0);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(juggler.numObjects(), 0);
    EXPECT_EQ(stage->numChildren(), 0);
}

TEST(MovieClip, FrameEditsKeepThePlace) {
    auto clip = std::make_shared<MovieClip>(makeFrames(3), 10);
    clip->advanceTime(0.15); // frame 1, half through
    // The new frame takes the default 0.1 s and pushes the shown one from index 1 to 2, so the
    // clock moves from 0.15 to 0.25 s.
    clip->addFrameAt(0, Texture::makeEmpty(10, 20, "x"));
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(clip->texture()->name(), "f1");
    EXPECT_NEAR(clip->currentTime(), 0.25, 1e-9);
    clip->setFrameDuration(0, 1.0);
    EXPECT_NEAR(clip->currentTime(), 1.15, 1e-9);
    // Removes the frame on show; f2 slides into index 2 and is shown in its place.
    clip->removeFrameAt(2);
    EXPECT_EQ(clip->texture()->name(), "f2");
    clip->setFps(-1); // ignored
    EXPECT_EQ(clip->fps(), 10);
}

// Whatever is edited between steps, the frame on show is the one whose time span holds the clip's time.
TEST(MovieClip, EditsBetweenStepsNeverLeaveAStaleFrame) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    auto clip = std::make_shared<MovieClip>(makeFrames(6), 25);
    int added = 0;
    for (int i = 0; i < 3000; ++i) {
        // One draw picks at most one edit; from 0.185 up, about four steps in five, there is none.
        // Adding stops at 12 frames and removing at 2, so the random indices always have frames to
        // land on.
        const double r = unit(rng);
        if (r < 0.04) clip->setFps(float(5 + 40 * unit(rng)));
        else if (r < 0.08) clip->setFrameDuration(int(unit(rng) * clip->numFrames()), 0.01 + 0.1 * unit(rng));
        else if (r < 0.11) clip->setCurrentFrame(int(unit(rng) * clip->numFrames()));
        else if (r < 0.13 && clip->numFrames() < 12)
            clip->addFrameAt(int(unit(rng) * clip->numFrames()), Texture::makeEmpty(10, 20, "a" + std::to_string(added++)));
        else if (r < 0.15 && clip->numFrames() > 2) clip->removeFrameAt(int(unit(rng) * clip->numFrames()));
        else if (r < 0.16) clip->reverseFrames();
        else if (r < 0.17) clip->setLoop(!clip->loop());
        else if (r < 0.18) clip->isPlaying() ? clip->pause() : clip->play();
        else if (r < 0.185) clip->stop(), clip->play();
        clip->advanceTime(unit(rng) < 0.5 ? 1.0 / 60 : 0.002 + 0.05 * unit(rng));

        // An edit that shortens the frame on show may leave the time on its very end.
        const int f = clip->currentFrame();
        double start = 0;
        for (int k = 0; k < f; ++k)
            start += clip->frameDuration(k);
        const double t = clip->currentTime();
        ASSERT_GE(t, start - kTimeEpsilon) << "step " << i << " frame " << f;
        ASSERT_LE(t, start + clip->frameDuration(f) + kTimeEpsilon) << "step " << i << " frame " << f;
        const int expected = f;
        ASSERT_EQ(clip->texture(), clip->frameTexture(expected)) << "step " << i;
    }
}
