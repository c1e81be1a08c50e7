/*
 * Drives listener registration, removal and dispatch, first on a bare EventDispatcher and then on
 * display objects, where an event can bubble from child to parent to stage. Callbacks append to a
 * list or counter, so each check covers who ran, how often and in what order. A listener can be
 * removed by its token, by type and owner, or by owner alone. Several tests change the listeners
 * from inside a running callback, where a removal counts at once and an addition waits for the
 * next dispatch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"

using namespace engine;

TEST(EventDispatcher, SameOwnerTwiceIsOneRegistrationAndTokensRemoveExactly) {
    EventDispatcher d;
    int owner = 0, calls = 0, other = 0;
    // The second call with the same type and owner hands back the first token and adds nothing, so
    // one dispatch raises calls by one, not two.
    const ListenerToken t1 = d.addEventListener(
        "ping", [&](Event&) { ++calls; }, &owner);
    const ListenerToken t2 = d.addEventListener(
        "ping", [&](Event&) { ++calls; }, &owner);
    EXPECT_EQ(t1, t2);
    const ListenerToken t3 = d.addEventListener("ping", [&](Event&) { ++other; });
    d.dispatchEventWith("ping");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, 1);

    EXPECT_TRUE(d.removeEventListener(t1));
    EXPECT_FALSE(d.removeEventListener(t1)); // stale now
    // This callback adds 10 where the old one added 1, so the total of 11 shows that the new one
    // ran once and that the stale token did not take it away.
    d.addEventListener(
        "ping", [&](Event&) { calls += 10; }, &owner);
    EXPECT_FALSE(d.removeEventListener(t1)); // never matches the new registration
    d.dispatchEventWith("ping");
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(other, 2);

    // This listener was added without an owner, so removal by owner would not reach it; its token
    // does.
    d.removeEventListener(t3);
    d.removeEventListenersOf(&owner);
    EXPECT_FALSE(d.hasEventListener("ping"));
}

TEST(EventDispatcher, RemovalAndAdditionDuringDispatch) {
    EventDispatcher d;
    std::vector<std::string> seen;
    ListenerToken second, self;
    d.addEventListener("go", [&](Event&) {
        seen.push_back("first");
        // The lambda holds second by reference, so it sees the token assigned further down, before
        // the first dispatch.
        d.removeEventListener(second);
        d.addEventListener("go", [&](Event&) { seen.push_back("added"); });
    });
    second = d.addEventListener("go", [&](Event&) { seen.push_back("second"); });
    self = d.addEventListener("go", [&](Event&) {
        seen.push_back("self");
        d.removeEventListener(self);
    });
    d.dispatchEventWith("go");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "self"}));
    seen.clear();
    // The first listener runs again and adds another "added", which has to wait for a third
    // dispatch, so only the one from the first round is heard here.
    d.dispatchEventWith("go");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "added"}));
}

// Keyed by owner, as the app's services are listened to.
TEST(EventDispatcher, SameOwnerTwiceSubscribesOnceAndRemovalByTypeAndOwnerIsExact) {
    EventDispatcher d;
    std::vector<std::string> heard;
    int a = 0, b = 0;
    d.addEventListener("x", [&](Event&) { heard.push_back("a"); }, &a);
    d.addEventListener("x", [&](Event&) { heard.push_back("a again"); }, &a);
    d.addEventListener("x", [&](Event& e) { heard.push_back("b" + std::to_string(std::any_cast<int>(e.data()))); }, &b);
    d.dispatchEventWith("x", false, 7);
    d.dispatchEventWith("y", false, 7);
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b7"}));

    heard.clear();
    d.removeEventListener("x", &a);
    d.dispatchEventWith("x", false, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"b1"}));
    d.removeEventListenersOf(&b);
    EXPECT_FALSE(d.hasEventListener("x"));
}

TEST(EventDispatcher, OwnersChangedDuringADispatchTakeEffectAtOnceForRemovalAndNextTimeForAddition) {
    EventDispatcher d;
    std::vector<std::string> heard;
    int first = 0, second = 0, late = 0;
    d.addEventListener(
        "x",
        [&](Event&) {
            heard.push_back("first");
            d.removeEventListener("x", &second);
            // Added again in the second dispatch, but under the same owner, so late still has one
            // registration. The list is not cleared between rounds, which is why "first" ends up
            // in it twice.
            d.addEventListener("x", [&](Event&) { heard.push_back("late"); }, &late);
        },
        &first);
    d.addEventListener("x", [&](Event&) { heard.push_back("second"); }, &second);
    d.dispatchEventWith("x");
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    d.dispatchEventWith("x");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "late"}));
}

TEST(EventDispatcher, DataAndBubblingWithStops) {
    auto stage = std::make_shared<Stage>(10, 10);
    auto parent = stage->addChild(std::make_shared<Sprite>());
    auto child = parent->addChild(std::make_shared<Sprite>());
    std::vector<std::string> seen;
    auto record = [&](const char* who) {
        return [&seen, who](Event& e) {
            // dataAs falls back to -1 when the event carries no int, which is what the dispatches
            // without data show.
            seen.push_back(std::string(who) + ":" + std::to_string(e.dataAs<int>(-1)) +
                           (e.target() == e.currentTarget() ? ":self" : ""));
        };
    };
    child->addEventListener("tap", record("child"));
    parent->addEventListener("tap", record("parent"));
    stage->addEventListener("tap", record("stage"));
    child->dispatchEventWith("tap", true, 7);
    EXPECT_EQ(seen, (std::vector<std::string>{"child:7:self", "parent:7", "stage:7"}));

    seen.clear();
    parent->addEventListener("tap", [](Event& e) { e.stopPropagation(); });
    child->dispatchEventWith("tap", true);
    EXPECT_EQ(seen, (std::vector<std::string>{"child:-1:self", "parent:-1"})); // parent's listeners all run

    seen.clear();
    child->removeEventListeners("tap");
    // Registered ahead of the recorder, so the stop cuts off a later listener on the same object
    // as well as the parent and the stage.
    child->addEventListener("tap", [](Event& e) { e.stopImmediatePropagation(); });
    child->addEventListener("tap", record("child"));
    child->dispatchEventWith("tap", true);
    EXPECT_TRUE(seen.empty());

    seen.clear();
    child->dispatchEventWith("tap", false); // not bubbling: only the target
    EXPECT_TRUE(seen.empty());
}
