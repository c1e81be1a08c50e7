/*
 * Checks the handshake between a task queue and a main loop that sleeps until a completion is
 * ready. The ready call only signals; the completions themselves run when the test pumps or drains
 * the queue.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/TaskQueue.h"

using platform::TaskQueue;

// A waiting main loop is woken for each completion, and only once it can be taken.
TEST(TaskQueueTest, TheReadyCallWakesAWaiterOnceACompletionCanBeTaken) {
    TaskQueue tasks(2);
    std::mutex m;
    std::condition_variable cv;
    int ready = 0;
    tasks.setOnReady([&] {
        // The call may come from another thread, so the counter is guarded by the same mutex the
        // waiter uses.
        std::lock_guard lock(m);
        ++ready;
        cv.notify_all();
    });
    auto waitFor = [&](int n) {
        std::unique_lock lock(m);
        // The count is tested before sleeping, so a signal that came earlier is not lost.
        cv.wait(lock, [&] { return ready >= n; });
    };
    std::vector<std::string> ran;
    tasks.post([] {}, [&] { ran.push_back("work done"); });
    waitFor(1);
    // Pumped once with no retry: a ready call made too early would leave the list empty here.
    tasks.pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"work done"}));

    tasks.postToMain([&] { ran.push_back("main call"); });
    waitFor(2);
    tasks.pump();
    EXPECT_EQ(ran.back(), "main call");

    // From here on nothing calls into the mutex and counter, which are destroyed before the queue.
    tasks.setOnReady({});
    tasks.post([] {}, [&] { ran.push_back("unheard"); });
    tasks.drain();
    EXPECT_EQ(ran.back(), "unheard");
    std::lock_guard lock(m);
    EXPECT_EQ(ready, 2);
}
