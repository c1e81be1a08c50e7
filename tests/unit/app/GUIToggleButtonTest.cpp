/*
 * Drives a two-state button by touch and by code, and compares its events, scale, alpha and face
 * picture. The fixture records change events on the button itself and on its parent, so a test can
 * tell whether they bubble. Touches must both flip and report, while setToggle only changes the
 * look.
 */
#include "GUIKitFixture.h"

#include "GUI/GUIButton.h"
#include "GUI/GUIToggleButton.h"
#include "GUI/LocaleTextField.h"
#include "engine/Image.h"
#include "engine/Sprite.h"

namespace {
struct GUIToggleButtonTest : GUIKitFixture {
    std::shared_ptr<engine::Sprite> holder = std::make_shared<engine::Sprite>();
    std::shared_ptr<GUIToggleButton> toggle;
    std::vector<bool> changes;
    int clicks = 0, bubbled = 0;

    void SetUp() override {
        // The faces go into the cache first, since the button is given only their paths. The
        // texture names are what faceName reads back later.
        PictureCache::put("assets/off.png", engine::Texture::makeEmpty(100, 100, "off"));
        PictureCache::put("assets/on.png", engine::Texture::makeEmpty(100, 100, "on"));
        toggle = std::make_shared<GUIToggleButton>("assets/off.png", "", "assets/on.png");
        toggle->addEventListener(GUIToggleButton::TOGGLE_CHANGE,
                                 [this](engine::Event& e) { changes.push_back(e.dataAs<bool>()); });
        toggle->addEventListener(GUIButton::CLICK_EVENT, [this](engine::Event&) { ++clicks; });
        holder->addEventListener(GUIToggleButton::TOGGLE_CHANGE, [this](engine::Event&) { ++bubbled; });
        holder->addChild(toggle);
        stage->addChild(holder);
        toggle->setX(0);
        toggle->setY(0);
    }
    std::string faceName() const {
        // The face is expected as child 0 of the button and must be an Image, as the result of the
        // cast is used without a check.
        return std::dynamic_pointer_cast<engine::Image>(toggle->getChildAt(0))->texture()->name();
    }
};
} // namespace

TEST_F(GUIToggleButtonTest, EachTouchDownFlipsAndReportsTheNewState) {
    EXPECT_FALSE(toggle->toggle());
    EXPECT_FLOAT_EQ(toggle->alpha(), 0.5f);
    touchBegin(50, 50);
    EXPECT_EQ(changes, std::vector<bool>{true}); // already at touch-down
    touchEnd(50, 50);
    tap(50, 50);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(clicks, 0);
    // The parent got nothing, so the change event is sent to listeners on the button alone.
    EXPECT_EQ(bubbled, 0);
    EXPECT_TRUE(audio->plays.empty());
}

TEST_F(GUIToggleButtonTest, LookFollowsTheState) {
    struct Case {
        bool on;
        float scale, alpha;
        const char* face;
    };
    // The button starts off, so the on case comes first; the off case then proves that scale,
    // alpha and face all return.
    for (const Case& c : {Case{true, 0.99f, 1.0f, "on"}, Case{false, 1.0f, 0.5f, "off"}}) {
        toggle->setToggle(c.on);
        EXPECT_FLOAT_EQ(toggle->scaleX(), c.scale);
        EXPECT_FLOAT_EQ(toggle->scaleY(), c.scale);
        EXPECT_FLOAT_EQ(toggle->alpha(), c.alpha);
        EXPECT_EQ(faceName(), c.face);
    }
}

TEST_F(GUIToggleButtonTest, WritingTheSameStateTwiceChangesTheLookOnceAndSendsNothing) {
    toggle->setToggle(true);
    toggle->setToggle(true);
    // Were the scale multiplied at each call, two calls would leave 0.99 * 0.99 = 0.9801.
    EXPECT_FLOAT_EQ(toggle->scaleX(), 0.99f);
    EXPECT_TRUE(changes.empty());
}

TEST_F(GUIToggleButtonTest, WithoutAnOnFaceTheFaceStays) {
    auto plain = std::make_shared<GUIToggleButton>("assets/off.png", "Voice");
    plain->setToggle(true);
    auto face = std::dynamic_pointer_cast<engine::Image>(plain->getChildAt(0));
    EXPECT_EQ(face->texture()->name(), "off");
    EXPECT_EQ(plain->label()->color(), 0xFFFFFFu);
}
