/*
 * Checks the timing rules of repeating timers on a clock that moves only when told to, so each
 * result is exact and no test waits. A frame advances the clock first and then delivers everything
 * that came due, so one long frame can hold many ticks. The timers share one queue, which decides
 * the order of their ticks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Timer.h"
#include "platform/TimerQueue.h"

using namespace platform;

namespace {
struct TimerFixture : ::testing::Test {
    VirtualClock clock;
    TimerQueue queue{clock};
    void frame(double seconds) {
        clock.advanceBy(seconds);
        queue.deliverDue();
    }
};
} // namespace

TEST_F(TimerFixture, TicksOncePerDelayAndCompletesAtRepeatLimit) {
    Timer t(queue, 1000, 3);
    std::vector<std::string> seen;
    // The count is already raised when the handler runs, so the first tick sees 1.
    t.onTick = [&] { seen.push_back("tick" + std::to_string(t.currentCount())); };
    t.onComplete = [&] { seen.push_back("complete"); };
    t.start();
    // 300 frames make five seconds, two more than the three ticks need, so a fourth would show up.
    for (int i = 0; i < 60 * 5; ++i) frame(1.0 / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"tick1", "tick2", "tick3", "complete"}));
    EXPECT_FALSE(t.running());
    t.start(); // at its limit: stays stopped
    frame(2.0);
    EXPECT_EQ(t.currentCount(), 3);
}

TEST_F(TimerFixture, StopKeepsCountAndResumesAFullDelayLater) {
    Timer t(queue, 1000);
    t.start();
    frame(2.5);
    EXPECT_EQ(t.currentCount(), 2);
    t.stop();
    frame(5.0);
    EXPECT_EQ(t.currentCount(), 2);
    t.start();
    // The half second that had passed before the stop is not credited: 0.999 s is too short, and
    // 1.001 s gives the third tick.
    frame(0.999);
    EXPECT_EQ(t.currentCount(), 2);
    frame(0.002);
    EXPECT_EQ(t.currentCount(), 3);
    t.reset();
    EXPECT_EQ(t.currentCount(), 0);
    EXPECT_FALSE(t.running());
}

TEST_F(TimerFixture, TicksWithinOneFrameRunInTimeOrderAcrossTimers) {
    Timer fast(queue, 1), slow(queue, 2.5);
    std::string order;
    fast.onTick = [&] { order += 'f'; };
    slow.onTick = [&] { order += 's'; };
    fast.start();
    slow.start();
    frame(0.006); // fast at 1..6 ms, slow at 2.5 and 5 ms; at 5 ms the one started first goes first
    EXPECT_EQ(order, "ffsfffsf");
}

TEST_F(TimerFixture, SimultaneousTicksKeepTheOrderTheTimersStarted) {
    // Created in the opposite order to their start, so creation order would give "ba".
    Timer b(queue, 1000), a(queue, 1000);
    std::string order;
    a.onTick = [&] { order += 'a'; };
    b.onTick = [&] { order += 'b'; };
    a.start();
    b.start();
    frame(1.0);
    EXPECT_EQ(order, "ab");
}

TEST_F(TimerFixture, HandlerMayStopOrDestroyTimers) {
    auto other = std::make_unique<Timer>(queue, 1);
    Timer t(queue, 1);
    int otherTicks = 0, ticks = 0;
    other->onTick = [&] { ++otherTicks; };
    t.onTick = [&] {
        ++ticks;
        // Both timers are due at 1 ms and t started first, so the other one is destroyed while its
        // own tick is already due and must not arrive.
        other.reset();
        // Without the stop taking effect at once, the 10 ms frame would give ten ticks.
        t.stop();
    };
    t.start();
    other->start();
    frame(0.010);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(otherTicks, 0);

    auto self = std::make_unique<Timer>(queue, 1);
    // The timer is destroyed while its own handler runs, so delivery may not touch it afterwards.
    self->onTick = [&] { self.reset(); };
    self->start();
    frame(0.010);
    EXPECT_EQ(self, nullptr);
}

TEST_F(TimerFixture, ATimerStartedFromATickCountsFromThatTick) {
    // A 1 ms one-shot restarted from its own completion, as the locale loader steps through files.
    Timer step(queue, 1, 1);
    std::vector<double> ticks;
    step.onComplete = [&] {
        // Within a tick the queue reports the time the tick was due, not the end of the frame. The
        // restart counts from there, which keeps the steps 1 ms apart.
        ticks.push_back(queue.now());
        // The count stands at its limit of 1, and a start without this reset would leave the timer
        // stopped.
        step.reset();
        step.start();
    };
    step.start();
    frame(1.0 / 60); // 16.7 ms: sixteen steps, each 1 ms after the one before
    ASSERT_EQ(ticks.size(), 16u);
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i], 0.001 * double(i + 1), 1e-9);
    EXPECT_NEAR(queue.now(), 1.0 / 60, 1e-12); // outside a tick, the clock again
}
