/*
 * Checks the display tree: how bounds and points pass through nested transforms, how child lists
 * stay consistent as objects move, and which stage events reach whom. Coordinates climb from a
 * child through pivot, rotation, scale and position into each parent. The event tests record what
 * listeners see, covering the order of calls and changes made to the tree during a call.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "engine/Quad.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "platform/Log.h"

using namespace engine;

namespace {
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// The tolerance absorbs rounding: the cosine of a float quarter turn is not exactly zero, so exact
// comparison would fail after a rotation.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-4);
    EXPECT_NEAR(r.y, y, 1e-4);
    EXPECT_NEAR(r.width, w, 1e-4);
    EXPECT_NEAR(r.height, h, 1e-4);
}
} // namespace

TEST(DisplayObject, BoundsThroughNestedTransforms) {
    auto stage = std::make_shared<Stage>(500, 500);
    auto outer = stage->addChild(std::make_shared<Sprite>());
    outer->setPosition(100, 50);
    outer->setScale(2);
    auto inner = outer->addChild(std::make_shared<Sprite>());
    inner->setPosition(10, 0);
    inner->setRotation(kHalfPi); // x axis now points down
    auto quad = inner->addChild(std::make_shared<Quad>(20, 10));
    quad->setPivotX(10); // centred on x

    expectRect(quad->getBounds(quad.get()), 0, 0, 20, 10);
    expectRect(quad->getBounds(inner.get()), -10, 0, 20, 10);
    expectRect(quad->getBounds(outer.get()), 0, -10, 10, 20);  // rotated: (-y, x) + (10, 0)
    expectRect(quad->getBounds(stage.get()), 100, 30, 20, 40); // scaled by 2, moved
    // A null target gives the same result as the stage.
    expectRect(quad->getBounds(nullptr), 100, 30, 20, 40);
    expectRect(outer->getBounds(stage.get()), 100, 30, 20, 40);
    // Width and height are measured in the parent's space: outer covers 20 on the stage, and inner
    // covers 20 vertically within outer, before outer's scale.
    EXPECT_NEAR(outer->width(), 20, 1e-4);
    EXPECT_NEAR(inner->height(), 20, 1e-4);
    // The quad's space seen from the stage and back.
    const Point g = quad->localToGlobal({20, 10});
    // Corner (20, 10) less the pivot is (10, 10), turned it is (-10, 10), moved by inner (0, 10),
    // then doubled and moved by outer (100, 70).
    EXPECT_NEAR(g.x, 100, 1e-4);
    EXPECT_NEAR(g.y, 70, 1e-4);
    const Point back = quad->globalToLocal(g);
    EXPECT_NEAR(back.x, 20, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
    // From one branch into another.
    auto side = stage->addChild(std::make_shared<Sprite>());
    side->setPosition(100, 30);
    expectRect(quad->getBounds(side.get()), 0, 0, 20, 40);
}

TEST(DisplayObject, SettingWidthScalesToFit) {
    auto q = std::make_shared<Quad>(10, 20);
    q->setWidth(30);
    EXPECT_FLOAT_EQ(q->scaleX(), 3);
    // At scale 0 the measured height is 0 and gives no ratio to work from, so the new scale must
    // come from the unscaled height: 10 / 20 is 0.5.
    q->setScaleY(0);
    q->setHeight(10);
    EXPECT_FLOAT_EQ(q->scaleY(), 0.5f);
    auto empty = std::make_shared<Sprite>();
    empty->setWidth(50); // nothing to measure: unchanged
    EXPECT_FLOAT_EQ(empty->scaleX(), 1);
}

TEST(DisplayObjectContainer, ChildListOperations) {
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    std::vector<std::shared_ptr<Quad>> q;
    for (int i = 0; i < 4; ++i) {
        q.push_back(a->addChild(std::make_shared<Quad>(1, 1)));
        q.back()->setName("q" + std::to_string(i));
    }
    EXPECT_EQ(a->getChildByName("q2"), q[2]);
    EXPECT_EQ(a->getChildByName("nope"), nullptr);
    // An index past the end is clamped to the last place. The order becomes q1, q2, q3, q0.
    a->setChildIndex(q[0], 99);
    EXPECT_EQ(a->getChildIndex(q[0]), 3);
    a->addChildAt(q[3], 0); // already a child: moves within
    EXPECT_EQ(a->getChildAt(0), q[3]);
    EXPECT_EQ(a->numChildren(), 4);

    b->addChild(q[1]); // another parent: moves over
    EXPECT_EQ(q[1]->parent(), b.get());
    EXPECT_EQ(a->numChildren(), 3);
    EXPECT_FALSE(a->contains(q[1]));
    EXPECT_TRUE(b->contains(q[1]));

    a->addChild(b);
    // The search covers all descendants: q1 is now a grandchild, held by b.
    EXPECT_TRUE(a->contains(q[1]));
    {
        platform::LogCapture log;
        // The call is refused with one log line, and a stays without a parent.
        b->addChild(a); // would make a cycle
        EXPECT_EQ(a->parent(), nullptr);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // Both ends are included. Of q3, q2, q0 and b the first two go.
    a->removeChildren(0, 1);
    EXPECT_EQ(a->numChildren(), 2);
    EXPECT_EQ(q[3]->parent(), nullptr);
    EXPECT_EQ(a->getChildAt(7), nullptr);
}

TEST(DisplayObjectContainer, StageEventsReachTheWholeSubtree) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto screen = std::make_shared<Sprite>();
    auto panel = screen->addChild(std::make_shared<Sprite>());
    auto leaf = panel->addChild(std::make_shared<Quad>(1, 1));
    std::vector<std::string> log;
    auto watch = [&](const std::shared_ptr<DisplayObject>& o, const std::string& name) {
        // The listener keeps a raw pointer because the object owns its listeners; a shared one
        // would make the object hold itself alive.
        o->addEventListener(Event::ADDED_TO_STAGE, [&log, name, o = o.get()](Event&) {
            log.push_back("+" + name + (o->stage() ? "" : "(no stage)"));
        });
        o->addEventListener(Event::REMOVED_FROM_STAGE, [&log, name, o = o.get()](Event&) {
            log.push_back("-" + name + (o->stage() ? "" : "(no stage)"));
        });
    };
    watch(screen, "screen");
    watch(panel, "panel");
    watch(leaf, "leaf");

    screen->addChild(std::make_shared<Quad>(1, 1)); // off stage: nothing
    EXPECT_TRUE(log.empty());
    stage->addChild(screen);
    // Parents are told before their children.
    EXPECT_EQ(log, (std::vector<std::string>{"+screen", "+panel", "+leaf"}));
    // The root is the topmost object below the stage, not the stage itself.
    EXPECT_EQ(leaf->root(), screen.get());

    log.clear();
    screen->removeChild(panel); // the stage is still reachable while it is told
    // An entry would carry "(no stage)" if the parent link were cut before the listeners ran.
    EXPECT_EQ(log, (std::vector<std::string>{"-panel", "-leaf"}));
    EXPECT_EQ(leaf->stage(), nullptr);
    EXPECT_EQ(leaf->root(), nullptr);

    log.clear();
    stage->addChild(panel);
    screen->removeFromParent();
    // Panel left screen earlier, so taking screen off the stage no longer reaches panel or leaf.
    EXPECT_EQ(log, (std::vector<std::string>{"+panel", "+leaf", "-screen"}));
}

TEST(DisplayObjectContainer, ListenerMayRemoveTheChildItIsToldAbout) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto child = std::make_shared<Sprite>();
    // The extra child gives the object a subtree, so the event walk is tested on a branch that is
    // detached midway.
    child->addChild(std::make_shared<Sprite>());
    std::weak_ptr<Sprite> watch = child;
    child->addEventListener(Event::ADDED_TO_STAGE, [c = child.get()](Event&) { c->removeFromParent(); });
    stage->addChild(child);
    child.reset();
    // Once the local pointer is gone, the object dies only if neither the stage nor the finished
    // event walk still holds it.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(stage->numChildren(), 0);
}
