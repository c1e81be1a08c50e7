/*
 * Steps tweens through time by hand and compares the values they write with results worked out
 * from the easing curves. A tween turns elapsed time into a ratio, sends it through a transition
 * function and sets the target's properties, calling its callbacks on the way. It is advanced
 * either directly or by a juggler, which drops it once it is finished or its target is gone. No
 * clock is involved, so the outcome depends only on the steps given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Juggler.h"
#include "engine/Quad.h"
#include "engine/Transitions.h"
#include "engine/Tween.h"
#include "platform/Log.h"

using namespace engine;

namespace {
const char* const kAllNames[] = {
    "linear",           "easeIn",        "easeOut",       "easeInOut",       "easeOutIn",      "easeInBack",
    "easeOutBack",      "easeInOutBack", "easeOutInBack", "easeInElastic",   "easeOutElastic", "easeInOutElastic",
    "easeOutInElastic", "easeInBounce",  "easeOutBounce", "easeInOutBounce", "easeOutInBounce"};

// Rounds to the nearest whole number of steps, because a quotient such as 0.5 / (1.0 / 60) may
// come out just under 30 and would lose a step if cut off. Any remainder is not played.
void steps(Animatable& a, double seconds, double step = 1.0 / 60) {
    for (int i = 0, n = int(seconds / step + 0.5); i < n; ++i)
        a.advanceTime(step);
}
} // namespace

TEST(Transitions, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const char* name : kAllNames) {
        // Needed because get() answers an unknown name with the linear curve, which also runs from
        // 0 to 1 and would pass both checks below.
        ASSERT_TRUE(Transitions::has(name)) << name;
        const TransitionFunc f = Transitions::get(name);
        EXPECT_NEAR(f(0), 0, 1e-5) << name;
        EXPECT_NEAR(f(1), 1, 1e-5) << name;
    }
}

TEST(Transitions, InnerPoints) {
    struct Case {
        const char* name;
        float ratio, expected;
    };
    // The combined curves play each half at double speed and half height: easeInOut at 0.25 is
    // easeIn(0.5) / 2 = 0.0625, and at 0.75 it is 0.5 + easeOut(0.5) / 2 = 0.9375. The back and
    // elastic curves go below 0 or above 1, so code using a curve can't count on that range.
    const Case cases[] = {
        {"linear", 0.25f, 0.25f},
        {"easeIn", 0.5f, 0.125f},
        {"easeOut", 0.5f, 0.875f},
        {"easeInOut", 0.25f, 0.0625f},
        {"easeInOut", 0.75f, 0.9375f},
        {"easeInOut", 0.5f, 0.5f},
        {"easeOutIn", 0.25f, 0.4375f},
        {"easeInBack", 0.5f, -0.0876975f},
        {"easeOutBack", 0.5f, 1.0876975f},
        {"easeInOutBack", 0.25f, -0.0438488f},
        {"easeOutElastic", 0.5f, 1.015625f},
        {"easeInElastic", 0.5f, -0.015625f},
        {"easeOutElastic", 0.25f, 0.9116117f},
        {"easeInOutElastic", 0.25f, -0.0078125f},
        {"easeOutBounce", 0.5f, 0.765625f},
        {"easeInBounce", 0.5f, 0.234375f},
        {"easeOutBounce", 0.2f, 0.3025f},
        {"easeOutInBounce", 0.25f, 0.3828125f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Transitions::get(c.name)(c.ratio), c.expected, 1e-5) << c.name << " at " << c.ratio;
}

TEST(Transitions, UnknownNameIsLinearWithADebugLine) {
    platform::LogCapture log;
    const TransitionFunc f = Transitions::get("wobbly");
    EXPECT_FLOAT_EQ(f(0.3f), 0.3f);
    EXPECT_TRUE(log.contains("wobbly"));
}

TEST(Tween, MovesAlongTheCurveAndCompletesOnce) {
    auto quad = std::make_shared<Quad>(10, 10);
    quad->setX(100);
    Tween tween(quad, 1.0, "easeIn");
    int completes = 0, starts = 0, updates = 0;
    tween.moveTo(200, 0).setOnStart([&] { ++starts; }).setOnUpdate([&] { ++updates; }).setOnComplete([&] {
        ++completes;
    });
    steps(tween, 0.5);
    // Half way in time, easeIn gives 0.5 cubed = 0.125, so x is 100 + 100 * 0.125.
    EXPECT_NEAR(quad->x(), 112.5, 1e-3);
    // Makes 66 steps in all, while the tween is done after 60. The six left over must neither move
    // the quad nor call anything again.
    steps(tween, 0.6);
    EXPECT_FLOAT_EQ(quad->x(), 200);
    EXPECT_TRUE(tween.isComplete());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 60);
}

TEST(Tween, DelayWaitsAndStartValuesAreReadAtTheStart) {
    auto quad = std::make_shared<Quad>(10, 10);
    Tween tween(quad, 1.0);
    bool started = false;
    tween.animate(&Quad::setX, &Quad::x, 10).setDelay(0.5).setOnStart([&] { started = true; });
    steps(tween, 0.25);
    EXPECT_FALSE(started);
    quad->setX(20); // moved before the tween starts: it runs from here
    // Half a second of this uses up the delay and the other half runs the tween. A start value
    // read when the tween was made would give 5 here, not 15.
    steps(tween, 0.75);
    EXPECT_TRUE(started);
    EXPECT_NEAR(quad->x(), 15, 1e-3); // half way from 20 to 10
}

TEST(Tween, RepeatWithReverseAndRepeatDelay) {
    auto quad = std::make_shared<Quad>(10, 10);
    Tween tween(quad, 1.0);
    int repeats = 0;
    tween.moveTo(10, 0).setRepeatCount(2).setReverse(true).setRepeatDelay(0.5).setOnRepeat([&] { ++repeats; });
    struct Check {
        double t;
        float x;
        bool complete;
    };
    // The first run takes x to 10 at t=1, the pause holds it there until 1.5, and the reversed run
    // passes 5 at 2.0 and ends at 0 at 2.5. Two runs have one change between them, hence a single
    // repeat callback.
    const Check checks[] = {{0.5, 5, false}, {1.0, 10, false}, {1.25, 10, false}, {2.0, 5, false}, {2.5, 0, true}};
    double now = 0;
    for (const auto& c : checks) {
        steps(tween, c.t - now, 0.05);
        now = c.t;
        EXPECT_NEAR(quad->x(), c.x, 1e-3) << "t=" << c.t;
        EXPECT_EQ(tween.isComplete(), c.complete) << "t=" << c.t;
    }
    EXPECT_EQ(repeats, 1);
}

TEST(Tween, ColourAndFunctionProperties) {
    auto quad = std::make_shared<Quad>(10, 10, 0x000000);
    std::vector<float> seen;
    Tween tween(quad, 1.0);
    tween.animateColor(&Quad::setColor, &Quad::color, 0xFF8000).animateFunc(0, 10, [&](float v) { seen.push_back(v); });
    tween.advanceTime(0.5);
    // Each channel is blended by itself and rounded: FF / 2 = 127.5 becomes 80 and 80 / 2 becomes
    // 40. Halving the colour as one number would give 7FC000.
    EXPECT_EQ(quad->color(), 0x804000u);
    tween.advanceTime(0.5);
    EXPECT_EQ(quad->color(), 0xFF8000u);
    EXPECT_EQ(seen, (std::vector<float>{5, 10}));
}

TEST(Tween, ResetRetargetsAndDropsTheOldCallback) {
    Juggler juggler;
    auto a = std::make_shared<Quad>(10, 10), b = std::make_shared<Quad>(10, 10);
    auto tween = Tween::create(a, 1.0);
    std::vector<std::string> done;
    tween->moveTo(100, 0).setOnComplete([&] { done.push_back("a"); });
    juggler.add(tween);
    steps(juggler, 0.5);
    // Called while the juggler still holds the tween, so the same object goes on with a new
    // target, a new curve and its time back at the start.
    tween->reset(b, 1.0, "easeInOutBack");
    tween->moveTo(50, 50).setOnComplete([&] { done.push_back("b"); });
    juggler.add(tween); // already in: changes nothing
    EXPECT_EQ(juggler.numObjects(), 1);
    steps(juggler, 1.5);
    EXPECT_NEAR(a->x(), 50, 1e-3); // stopped where it was
    EXPECT_FLOAT_EQ(b->x(), 50);
    EXPECT_FLOAT_EQ(b->y(), 50);
    EXPECT_EQ(done, (std::vector<std::string>{"b"}));
    EXPECT_EQ(juggler.numObjects(), 0);
}

TEST(Tween, CompleteCallbackMayRestartTheSameTween) {
    Juggler juggler;
    auto q = std::make_shared<Quad>(10, 10);
    auto tween = Tween::create(q, 0.5);
    int rounds = 0;
    // A std::function rather than auto, since the lambda has to name itself to be set again. Each
    // round starts from the x just reached, 10, 20, then 30, and the third one returns without a
    // restart. A juggler that dropped the tween after this callback without noticing the restart
    // would leave rounds at 1.
    std::function<void()> again = [&] {
        if (++rounds == 3) return;
        tween->reset(q, 0.5);
        tween->moveTo(q->x() + 10, 0).setOnComplete(again);
        juggler.add(tween);
    };
    tween->moveTo(10, 0).setOnComplete(again);
    juggler.add(tween);
    steps(juggler, 2.0);
    EXPECT_EQ(rounds, 3);
    EXPECT_FLOAT_EQ(q->x(), 30);
    EXPECT_FALSE(juggler.contains(tween));
}

TEST(Tween, EndsQuietlyWhenTheTargetIsGone) {
    Juggler juggler;
    auto quad = std::make_shared<Quad>(10, 10);
    bool completed = false;
    juggler.tween(quad, 1.0, {.x = 10, .onComplete = [&] { completed = true; }});
    steps(juggler, 0.5);
    // Lets go of the last owner half way through. The tween must not own its target: if it did,
    // the quad would live on, the tween would run to its end and completed would be true.
    quad.reset();
    steps(juggler, 1.0);
    EXPECT_FALSE(completed);
    EXPECT_EQ(juggler.numObjects(), 0);
}

TEST(Tween, ConvenienceTweenSetsEveryProp) {
    Juggler juggler;
    auto quad = std::make_shared<Quad>(10, 10);
    juggler.tween(quad, 1.0, {.x = 4, .y = 8, .scale = 2, .rotation = 1, .alpha = 0.5f, .delay = 0.5});
    // Covers the delay of 0.5 and the full second of the tween.
    steps(juggler, 1.5);
    EXPECT_FLOAT_EQ(quad->x(), 4);
    EXPECT_FLOAT_EQ(quad->y(), 8);
    EXPECT_FLOAT_EQ(quad->scaleX(), 2);
    EXPECT_FLOAT_EQ(quad->scaleY(), 2);
    EXPECT_FLOAT_EQ(quad->rotation(), 1);
    EXPECT_FLOAT_EQ(quad->alpha(), 0.5f);
}

// A display object's own properties take a direct path; the same run through the generic setter
// functions must give the same values at every step, over delays, repeats, reverses and odd steps.
TEST(Tween, DirectPropertiesMoveInStepWithTheGenericPath) {
    struct Case {
        const char* transition;
        double delay, repeatDelay, step;
        // Zero means repeating without end; such a case stops only at the loop's limit of 200
        // steps and must not be complete by then.
        int repeats;
        bool reverse;
        bool onlyAlpha = false; // a tween of one property takes a shorter path of its own
    };
    const Case cases[] = {{"linear", 0, 0, 1.0 / 60, 3, true},       {"easeOutBack", 0.3, 0.2, 0.037, 0, true},
                          {"easeInOutElastic", 0, 0.5, 0.25, 2, false}, {"easeOutBounce", 0.01, 0, 0.3333, 1, false},
                          {"easeIn", 0, 0, 0.5, 4, true},            {"linear", 0, 0, 1.0 / 60, 3, true, true},
                          {"easeOutBack", 0.3, 0.2, 0.037, 0, true, true}};
    for (const auto& c : cases) {
        auto direct = std::make_shared<Quad>(10, 10);
        auto generic = std::make_shared<Quad>(10, 10);
        // Both must start from the same place, or the exact comparisons below would differ from
        // the first step on.
        generic->setPosition(direct->x(), direct->y());
        Tween a(direct, 1.0, c.transition), b(generic, 1.0, c.transition);
        int updatesA = 0, updatesB = 0;
        if (c.onlyAlpha) {
            a.fadeTo(0.25f);
            b.animate(&DisplayObject::setAlpha, &DisplayObject::alpha, 0.25f);
        } else {
            a.moveTo(40, -8).scaleTo(2).fadeTo(0.25f).rotateTo(1.5f);
            b.animate(&DisplayObject::setX, &DisplayObject::x, 40)
                .animate(&DisplayObject::setY, &DisplayObject::y, -8)
                .animate(&DisplayObject::setScaleX, &DisplayObject::scaleX, 2)
                .animate(&DisplayObject::setScaleY, &DisplayObject::scaleY, 2)
                .animate(&DisplayObject::setAlpha, &DisplayObject::alpha, 0.25f)
                .animate(&DisplayObject::setRotation, &DisplayObject::rotation, 1.5f);
        }
        for (Tween* t : {&a, &b})
            t->setDelay(c.delay).setRepeatCount(c.repeats).setRepeatDelay(c.repeatDelay).setReverse(c.reverse);
        // Only one of them counts updates: the direct one must step the same with and without a listener.
        b.setOnUpdate([&] { ++updatesB; });
        // The limit leaves room for the longest finite case, 3 runs of 60 steps, and ends the
        // endless ones.
        for (int i = 0; i < 200 && !(a.isComplete() && b.isComplete()); ++i) {
            a.advanceTime(c.step);
            b.advanceTime(c.step);
            ++updatesA;
            // Compared exactly, without a tolerance, so both paths have to do the same arithmetic
            // in the same order. Changing the formula in just one of them can fail here by a
            // last-digit difference.
            ASSERT_EQ(direct->x(), generic->x()) << c.transition << " step " << i;
            ASSERT_EQ(direct->y(), generic->y()) << c.transition << " step " << i;
            ASSERT_EQ(direct->scaleX(), generic->scaleX()) << c.transition << " step " << i;
            ASSERT_EQ(direct->alpha(), generic->alpha()) << c.transition << " step " << i;
            ASSERT_EQ(direct->rotation(), generic->rotation()) << c.transition << " step " << i;
            ASSERT_EQ(a.isComplete(), b.isComplete()) << c.transition << " step " << i;
            ASSERT_EQ(a.progress(), b.progress()) << c.transition << " step " << i;
        }
        EXPECT_EQ(a.isComplete(), c.repeats != 0) << c.transition;
        EXPECT_GT(updatesB, 0);
    }
}
