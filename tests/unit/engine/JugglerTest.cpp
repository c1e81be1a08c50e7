/*
 * Checks how a juggler steps its objects when the list changes during a step, when tweens and
 * delayed calls finish, and when targets or owners die first. Probes count their steps and can
 * alter the juggler from within one, which fixes the rules for adding, removing and purging in
 * mid-frame. Later tests compare juggled clips and tweens with twins stepped by hand, and let
 * objects from an earlier frame be destroyed before the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "engine/Transitions.h"

using namespace engine;

namespace {
// Counts its steps, then runs the hook if one is set. The count goes up first, so a probe that
// removes itself still shows the call it was in.
struct Probe : Animatable {
    int calls = 0;
    std::function<void()> onAdvance;
    void advanceTime(double) override {
        ++calls;
        if (onAdvance) onAdvance();
    }
};
} // namespace

TEST(Juggler, RemovalsInsideAdvanceTakeEffectAtOnce) {
    Juggler juggler;
    auto a = std::make_shared<Probe>(), b = std::make_shared<Probe>(), c = std::make_shared<Probe>();
    juggler.add(a);
    juggler.add(b);
    juggler.add(c);
    // The probes are stepped in the order they were added, so when a runs, c is still waiting and
    // b is next.
    a->onAdvance = [&] { juggler.remove(c); }; // a later one: skipped this frame
    b->onAdvance = [&] { juggler.remove(b); }; // itself
    juggler.advanceTime(0.1);
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 1);
    EXPECT_EQ(c->calls, 0);
    EXPECT_EQ(juggler.numObjects(), 1);
    EXPECT_TRUE(juggler.contains(a));
}

TEST(Juggler, AddedInsideAdvanceStartsNextFrameAndPurgeStopsTheRest) {
    Juggler juggler;
    auto a = std::make_shared<Probe>(), b = std::make_shared<Probe>(), late = std::make_shared<Probe>();
    juggler.add(a);
    juggler.add(b);
    // The hook runs in both of the first two frames, so the second adds late again as well;
    // neither repeat may lead to an extra step.
    a->onAdvance = [&] {
        juggler.add(late);
        juggler.add(a); // already in
    };
    juggler.advanceTime(0.1);
    EXPECT_EQ(late->calls, 0);
    juggler.advanceTime(0.1);
    EXPECT_EQ(late->calls, 1);
    EXPECT_EQ(b->calls, 2);

    // The hook empties the juggler before b has its turn, so b stays at 2.
    a->onAdvance = [&] { juggler.purge(); };
    juggler.advanceTime(0.1);
    EXPECT_EQ(b->calls, 2);
    EXPECT_EQ(juggler.numObjects(), 0);
}

TEST(Juggler, RemoveTweensOnlyTouchesThatTarget) {
    Juggler juggler;
    auto a = std::make_shared<Quad>(1, 1), b = std::make_shared<Quad>(1, 1);
    juggler.tween(a, 1, {.x = 10});
    juggler.tween(a, 1, {.y = 10});
    juggler.tween(b, 1, {.x = 10});
    EXPECT_TRUE(juggler.containsTweens(a.get()));
    juggler.removeTweens(a.get());
    EXPECT_FALSE(juggler.containsTweens(a.get()));
    EXPECT_TRUE(juggler.containsTweens(b.get()));
    // One full second finishes b's tween, which then leaves by itself. Had either of a's tweens
    // survived, a would have moved in the same step.
    juggler.advanceTime(1);
    EXPECT_FLOAT_EQ(a->x(), 0);
    EXPECT_FLOAT_EQ(b->x(), 10);
    EXPECT_EQ(juggler.numObjects(), 0);
}

TEST(Juggler, DelayedCallRepeatsOnTheDotAndLeaves) {
    Juggler juggler;
    std::vector<int> callSteps;
    int step = 0;
    auto call = juggler.delayedCall([&] { callSteps.push_back(step); }, 0.5);
    call->setRepeatCount(3);
    // The callback reads this loop variable by reference, so it records the step during which it
    // was called. Half a second is 30 steps of 1/60; thirty such doubles need not add up to
    // exactly 0.5, yet the call may not slip to step 31. The 30 steps after the third call would
    // show up a fourth.
    for (step = 1; step <= 120; ++step)
        juggler.advanceTime(1.0 / 60);
    EXPECT_EQ(callSteps, (std::vector<int>{30, 60, 90}));
    EXPECT_TRUE(call->isComplete());
    EXPECT_EQ(juggler.numObjects(), 0);
}

TEST(Juggler, DelayedCallWithAGoneOwnerCallsNothing) {
    Juggler juggler;
    auto owner = std::make_shared<int>(1);
    bool called = false;
    juggler.add(std::make_shared<DelayedCall>([&] { called = true; }, 0.5, owner));
    // Drops the last reference the test holds. The step below goes well past the delay of 0.5, so
    // only the lost owner can keep the callback from running.
    owner.reset();
    juggler.advanceTime(1);
    EXPECT_FALSE(called);
    EXPECT_EQ(juggler.numObjects(), 0);
}

// Stepped by a juggler, clips and tweens do what stepping their twins one by one does, removals and
// finished tweens included.
TEST(Juggler, ClipsAndTweensStepAsTheirOwnStepsDo) {
    std::vector<std::shared_ptr<Texture>> frames;
    for (int i = 0; i < 5; ++i)
        frames.push_back(Texture::makeEmpty(10, 20, "f" + std::to_string(i)));
    Juggler juggler;
    auto clip = std::make_shared<MovieClip>(frames, 25), twinClip = std::make_shared<MovieClip>(frames, 25);
    // Five frames at 25 a second last 0.2 s, and without looping the clip then stops. The fade
    // runs 0.5 s out and 0.5 s back. The 90 steps cover about 1.9 s, so both end well inside the
    // loop.
    clip->setLoop(false), twinClip->setLoop(false);
    auto quad = std::make_shared<Quad>(10, 10, 0), twinQuad = std::make_shared<Quad>(10, 10, 0);
    auto fade = Tween::create(quad, 0.5, "easeOut"), twinFade = Tween::create(twinQuad, 0.5, "easeOut");
    fade->fadeTo(0).setRepeatCount(2).setReverse(true);
    twinFade->fadeTo(0).setRepeatCount(2).setReverse(true);
    int fadeDone = 0, twinDone = 0;
    fade->setOnComplete([&] { ++fadeDone; });
    twinFade->setOnComplete([&] { ++twinDone; });
    auto probe = std::make_shared<Probe>();
    juggler.add(clip);
    juggler.add(fade);
    juggler.add(probe);
    for (int frame = 1; frame <= 90; ++frame) {
        // Every seventh step is 0.05 s, longer than the clip's 0.04 s per frame, so uneven steps
        // and jumps past a frame are compared too.
        const double step = frame % 7 == 0 ? 0.05 : 1.0 / 60;
        juggler.advanceTime(step);
        twinClip->advanceTime(step);
        twinFade->advanceTime(step);
        ASSERT_EQ(clip->currentFrame(), twinClip->currentFrame()) << frame;
        ASSERT_DOUBLE_EQ(clip->currentTime(), twinClip->currentTime()) << frame;
        ASSERT_FLOAT_EQ(quad->alpha(), twinQuad->alpha()) << frame;
        ASSERT_EQ(fadeDone, twinDone) << frame;
        ASSERT_EQ(juggler.contains(fade), !twinFade->isComplete()) << frame;
        ASSERT_TRUE(juggler.contains(clip)) << frame; // a finished clip rests, it does not leave
        ASSERT_EQ(probe->calls, frame);
    }
    EXPECT_EQ(fadeDone, 1);
    // The clip and the probe; the fade has left.
    EXPECT_EQ(juggler.numObjects(), 2);
}

// What one frame stepped and drew may be gone by the next: a juggler reads nothing of it (the
// sanitizer build fails on any read of freed memory).
TEST(Juggler, WhatTheLastFrameReachedMayBeGoneByTheNext) {
    Juggler juggler;
    {
        auto renderer = Renderer::createSoftware(32, 32);
        ASSERT_TRUE(renderer);
        auto stage = std::make_shared<Stage>(32.f, 32.f, 0x102030);
        auto quad = stage->addChild(std::make_shared<Quad>(8, 8, 0xFFFFFF));
        auto fade = juggler.tween(quad, 1.0, {.alpha = 0.f});
        for (int i = 0; i < 3; ++i) {
            juggler.advanceTime(1.0 / 60);
            renderer->renderStage(*stage);
        }
        // Only 3 of the tween's 60 steps have run, so it would still be in the juggler if it were
        // not taken out here.
        juggler.remove(fade);
    }
    // A target that dies while its tween runs: the tween's next step finds it gone and ends.
    auto loose = std::make_shared<Quad>(8, 8, 0xFFFFFF);
    auto orphan = juggler.tween(loose, 1.0, {.x = 5.f});
    juggler.advanceTime(1.0 / 60);
    // This must be the last owner: the tween may not keep its target alive, or the checks for a
    // completed orphan below would fail.
    loose.reset();
    auto probe = std::make_shared<Probe>();
    juggler.add(probe);
    juggler.advanceTime(1.0 / 60);
    juggler.advanceTime(1.0 / 60);
    EXPECT_EQ(probe->calls, 2);
    EXPECT_TRUE(orphan->isComplete());
    EXPECT_FALSE(juggler.contains(orphan));
}
