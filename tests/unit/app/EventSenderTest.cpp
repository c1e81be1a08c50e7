/*
 * Tests the event sender's bookkeeping: listeners are keyed by event name and token, and the list
 * may change while an event is being sent. Handlers append to a list, whose order shows who was
 * called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utils/EventSender.h"

TEST(EventSenderTest, SameTokenTwiceSubscribesOnceAndRemovalIsExact) {
    EventSender sender;
    std::vector<std::string> heard;
    // The variables serve as tokens through their addresses; their values are not read.
    int a = 0, b = 0;
    sender.addEventListener("x", &a, [&](const EventSender::Event&) { heard.push_back("a"); });
    // The token is already subscribed to this event, so the first handler stays and this one is
    // ignored.
    sender.addEventListener("x", &a, [&](const EventSender::Event&) { heard.push_back("a again"); });
    sender.addEventListener("x", &b, [&](const EventSender::Event& e) {
        heard.push_back("b" + std::to_string(std::any_cast<int>(e.data)));
    });
    sender.dispatchEvent("x", 7);
    sender.dispatchEvent("y", 7);
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b7"}));

    heard.clear();
    sender.removeEventListener("x", &a);
    sender.dispatchEvent("x", 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"b1"}));
    sender.removeEventListeners(&b);
    EXPECT_FALSE(sender.hasEventListener("x"));
}

TEST(EventSenderTest, ListenersChangedDuringASendTakeEffectAtOnceForRemovalAndNextTimeForAddition) {
    EventSender sender;
    std::vector<std::string> heard;
    int first = 0, second = 0, late = 0;
    sender.addEventListener("x", &first, [&](const EventSender::Event&) {
        heard.push_back("first");
        sender.removeEventListener("x", &second);
        // This runs again in the second send. The token is then already subscribed, so "late" is
        // heard once, not twice.
        sender.addEventListener("x", &late, [&](const EventSender::Event&) { heard.push_back("late"); });
    });
    sender.addEventListener("x", &second, [&](const EventSender::Event&) { heard.push_back("second"); });
    sender.dispatchEvent("x");
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    sender.dispatchEvent("x");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "late"}));
}
