#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/Juggler.h"
#include "engine/Quad.h"

using namespace engine;

namespace {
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
    a->onAdvance = [&] {
        juggler.add(late);
        juggler.add(a); // already in
    };
    juggler.advanceTime(0.1);
    EXPECT_EQ(late->calls, 0);
    juggler.advanceTime(0.1);
    EXPECT_EQ(late->calls, 1);
    EXPECT_EQ(b->calls, 2);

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
    owner.reset();
    juggler.advanceTime(1);
    EXPECT_FALSE(called);
    EXPECT_EQ(juggler.numObjects(), 0);
}
