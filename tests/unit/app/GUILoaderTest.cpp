/*
 * Runs the loading spinner above a full-screen quad that counts touches. While started, the
 * spinner must stay topmost, turn and keep touches from the quad; once stopped, it must leave the
 * stage, hold its angle and let touches through.
 */
#include "GUIKitFixture.h"

#include <numbers>

#include "GUI/Loader.h"
#include "engine/Image.h"
#include "engine/Quad.h"

namespace {
struct GUILoaderTest : GUIKitFixture {
    int screenTouches = 0;
    void SetUp() override {
        auto screen = std::make_shared<engine::Quad>(960.0f, 540.0f);
        screen->addEventListener(engine::Event::TOUCH, [this](engine::Event& e) {
            for (const auto& t : e.asTouchEvent()->touches())
                screenTouches += t.phase() == engine::TouchPhase::BEGAN;
        });
        stage->addChild(screen);
    }
};
} // namespace

TEST_F(GUILoaderTest, SpinsOnTopTakingEveryTouchUntilStopped) {
    auto loader = Loader::getInst();
    loader->start();
    loader->start(); // a second start neither stacks nor speeds up the turning
    ASSERT_EQ(stage->getChildIndex(loader), stage->numChildren() - 1);
    const auto& segment = loader->segment();
    ASSERT_TRUE(segment);
    EXPECT_NEAR(segment->height(), 90, 1e-3);
    // Adding half of the 90 height to the top edge gives the centre, expected at 540 * 0.7 = 378.
    EXPECT_NEAR(segment->getBounds(nullptr).y + 45, 540 * 0.7, 1e-3);
    advance(0.25);
    // A quarter turn in 0.25 s is one turn a second; a doubled start would give about pi here.
    EXPECT_NEAR(segment->rotation(), std::numbers::pi / 2, 0.05);
    tap(100, 100);
    EXPECT_EQ(screenTouches, 0);
    loader->stop();
    EXPECT_EQ(loader->parent(), nullptr);
    const float stopped = segment->rotation();
    advance(0.5);
    EXPECT_FLOAT_EQ(segment->rotation(), stopped);
    tap(100, 100);
    EXPECT_EQ(screenTouches, 1);
}
