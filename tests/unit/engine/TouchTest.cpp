/*
 * Finds the object under a point and follows fingers from touch down to release. The hit test maps
 * a stage point into each object's own coordinates; the touch processor uses the object hit at the
 * start as the touch's target and sends that object events, which then bubble up through its
 * parents. Listeners run inside the beginTouch, moveTouch and endTouch calls, so results can be
 * checked as soon as these return.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "engine/Quad.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/TouchProcessor.h"

using namespace engine;

namespace {
// Keeps three results apart: \"none\" for no hit at all, \"?\" for an object without a name, and
// otherwise the name, so a hit on an unnamed container can't pass for a miss.
std::string nameOf(const std::shared_ptr<DisplayObject>& o) {
    return o ? (o->name().empty() ? "?" : o->name()) : "none";
}

std::shared_ptr<Quad> named(std::shared_ptr<Quad> q, const char* name) {
    q->setName(name);
    return q;
}
} // namespace

TEST(HitTest, FollowsTransformsAndSkipsHiddenOrUntouchable) {
    auto stage = std::make_shared<Stage>(400, 400);
    stage->setName("stage");
    // Bottom: a 100x100 quad at (0,0).
    stage->addChild(named(std::make_shared<Quad>(100, 100), "bottom"));
    // A sprite scaled 2 and rotated a quarter turn about its pivot (10,10), placed at (200,200).
    auto turned = stage->addChild(std::make_shared<Sprite>());
    turned->setPivotX(10);
    turned->setPivotY(10);
    turned->setPosition(200, 200);
    // Scale and rotation work around the pivot, which is the point that lands on (200,200). Stage
    // point (181,181) therefore maps back to local (0.5, 19.5), just inside the 40 by 20 quad.
    turned->setScale(2);
    turned->setRotation(std::numbers::pi_v<float> / 2);
    turned->addChild(named(std::make_shared<Quad>(40, 20), "turned"));
    // Over the bottom quad's left half: an invisible quad and an untouchable container.
    auto ghost = stage->addChild(named(std::make_shared<Quad>(50, 100), "ghost"));
    ghost->setVisible(false);
    auto shield = stage->addChild(std::make_shared<Sprite>());
    shield->addChild(named(std::make_shared<Quad>(30, 30), "shielded"));
    // Set on the container only: its child must be passed over as well, although the child itself
    // was left as it was.
    shield->setTouchable(false);

    struct Case {
        Point p;
        const char* expected;
    };
    // The turned quad's local (x, y) lands on (220 - 2y, 180 + 2x): stage x 180..220, y 180..260.
    const Case cases[] = {
        {{10, 10}, "bottom"},                          // under the untouchable container and the invisible quad
        {{99, 99}, "bottom"},   {{100, 100}, "stage"}, // right/bottom edges are outside
        {{181, 181}, "turned"}, {{219, 259}, "turned"}, {{175, 200}, "stage"}, {{225, 200}, "stage"},
        {{200, 175}, "stage"},  {{-1, 5}, "none"},      {{400, 5}, "none"}, // off the stage
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameOf(stage->hitTest(c.p)), c.expected) << c.p.x << "," << c.p.y;
}

TEST(TouchProcessor, EventsBubbleAndKeepTheirTargetUntilTheEnd) {
    auto stage = std::make_shared<Stage>(200, 200);
    auto panel = stage->addChild(std::make_shared<Sprite>());
    panel->setPosition(50, 50);
    auto button = panel->addChild(named(std::make_shared<Quad>(20, 20), "button"));
    button->setPosition(5, 5);
    std::vector<std::string> log;
    auto listen = [&](const std::shared_ptr<DisplayObject>& at, const char* who) {
        // Plain pointers are captured because the object keeps its listener: a shared_ptr to the
        // same object in there would keep it alive for good. Looking the touch up by the button
        // also works in the panel's listener, as the touch's target stays the button while the
        // event bubbles.
        at->addEventListener(Event::TOUCH, [&log, who, at = at.get(), b = button.get()](Event& e) {
            const TouchEvent* te = e.asTouchEvent();
            ASSERT_NE(te, nullptr);
            // Indexed by the phase's integer value, so the order must match that of TouchPhase.
            static const char* phases[] = {"began", "moved", "stationary", "ended"};
            const Touch* t = te->getTouch(b);
            ASSERT_NE(t, nullptr);
            const Point local = t->getLocation(*at);
            log.push_back(std::string(who) + " " + phases[int(t->phase())] + " " + std::to_string(int(local.x)) + "," +
                          std::to_string(int(local.y)));
        });
    };
    listen(button, "button");
    listen(panel, "panel");
    TouchProcessor touches(stage);
    // The button's corner is at 50 + 5 = 55 on the stage, so (55,60) is (0,5) in the button and
    // (5,10) in the panel. The button hears first, then its parent.
    touches.beginTouch(1, 55, 60);
    touches.moveTouch(1, 150, 150); // dragged off the button: still its touch
    touches.moveTouch(1, 150, 150); // no movement: nothing
    touches.endTouch(1, 160, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"button began 0,5", "panel began 5,10", "button moved 95,95",
                                             "panel moved 100,100", "button ended 105,95", "panel ended 110,100"}));
    EXPECT_EQ(touches.numTouches(), 0);
    touches.moveTouch(1, 10, 10); // not down any more
    EXPECT_EQ(log.size(), 6u);
}

TEST(TouchProcessor, SecondFingerSeesTheFirstAsStationary) {
    auto stage = std::make_shared<Stage>(200, 200);
    auto left = stage->addChild(named(std::make_shared<Quad>(100, 200), "left"));
    auto right = stage->addChild(named(std::make_shared<Quad>(100, 200), "right"));
    right->setX(100);
    const Touch* leftTouch = nullptr;
    bool leftStationary = false;
    int rightBegan = 0, leftEvents = 0;
    right->addEventListener(Event::TOUCH, [&](Event& e) {
        const TouchEvent* te = e.asTouchEvent();
        if (te->getTouch(right.get(), TouchPhase::BEGAN, 2)) ++rightBegan;
        // The event also carries the finger that did not change. Its phase is copied into a bool
        // here, so nothing needs the touch pointer once the handler has returned.
        leftTouch = te->getTouch(left.get());
        leftStationary = leftTouch && leftTouch->phase() == TouchPhase::STATIONARY;
        EXPECT_EQ(te->touches().size(), 2u);
    });
    left->addEventListener(Event::TOUCH, [&](Event&) { ++leftEvents; });
    TouchProcessor touches(stage);
    touches.beginTouch(1, 10, 10);
    touches.beginTouch(2, 150, 10);
    EXPECT_EQ(rightBegan, 1);
    EXPECT_TRUE(leftStationary);
    EXPECT_EQ(leftEvents, 1); // only the changed touch's target hears about it
    // Cancelling reaches the target as one more event, taking leftEvents from 1 to 2, and leaves
    // no touch behind.
    touches.cancelTouches();
    EXPECT_EQ(leftEvents, 2);
    EXPECT_EQ(touches.numTouches(), 0);
}

TEST(TouchProcessor, TouchOnAnObjectThatDiesMeanwhileIsDropped) {
    auto stage = std::make_shared<Stage>(200, 200);
    stage->addChild(std::make_shared<Quad>(50, 50));
    int stageEvents = 0;
    stage->addEventListener(Event::TOUCH, [&](Event&) { ++stageEvents; });
    TouchProcessor touches(stage);
    touches.beginTouch(1, 10, 10);
    EXPECT_EQ(stageEvents, 1); // bubbled up from the quad
    stage->removeChildren();   // the quad's last owner
    // The stage is still there and listening, but the end of the touch must not be passed on to it
    // in place of the dead quad. The touch still has to be removed from the count.
    touches.endTouch(1, 10, 10);
    EXPECT_EQ(stageEvents, 1);
    EXPECT_EQ(touches.numTouches(), 0);
}
