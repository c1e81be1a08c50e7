/*
 * Tests the picture button: when it acts, how it follows one finger, where it sits and how its
 * label is laid out. The fixture counts click events from a button on the stage, and touches go
 * through the real touch processor. A press starts at touch-down and lasts until the same finger
 * lifts or the button leaves the stage.
 */
#include "GUIKitFixture.h"

#include "GUI/CommonAssets.h"
#include "GUI/GUIButton.h"
#include "GUI/LocaleTextField.h"
#include "platform/Log.h"

namespace {
struct GUIButtonTest : GUIKitFixture {
    std::shared_ptr<GUIButton> button;
    int clicks = 0;

    void SetUp() override {
        // The picture is cached before the button asks for it. At 200 x 100 and placed at 100, 50,
        // the button has its centre at 200, 100, the point that the touches aim at.
        PictureCache::put("assets/face.png", engine::Texture::makeEmpty(200, 100));
        button = std::make_shared<GUIButton>("assets/face.png", "Play");
        button->addEventListener(GUIButton::CLICK_EVENT, [this](engine::Event&) { ++clicks; });
        stage->addChild(button);
        button->setX(100);
        button->setY(50);
    }
};
} // namespace

TEST_F(GUIButtonTest, ActsAtTouchDownEvenWhenTheFingerIsDraggedAway) {
    touchBegin(200, 100);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(audio->count(CommonAssets::CLICK_SOUND), 1);
    EXPECT_FALSE(audio->plays.back().voice); // an effect never cuts the trainer's voice
    EXPECT_FLOAT_EQ(button->scaleX(), 0.99f);
    // The finger goes far outside the face. The click has already been sent, so dragging neither
    // cancels nor repeats it.
    touches->moveTouch(1, 900, 500);
    touchEnd(900, 500);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(button->scaleX(), 1.0f);
    EXPECT_FALSE(button->isTouching());
}

TEST_F(GUIButtonTest, ASecondFingerWhileTheFirstIsDownDoesNothing) {
    touchBegin(200, 100, 1);
    touchBegin(150, 80, 2);
    // This end belongs to the second finger, which did not start the press, so it must not release
    // the button.
    touchEnd(150, 80, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->isTouching()); // still the first finger's press
    touchEnd(200, 100, 1);
    EXPECT_FLOAT_EQ(button->scaleX(), 1.0f);
}

TEST_F(GUIButtonTest, AButtonFadedByItsOwnerIsOpaqueAgainAfterATouch) {
    button->setAlpha(0.5f);
    tap(200, 100);
    EXPECT_FLOAT_EQ(button->alpha(), 1.0f);
}

TEST_F(GUIButtonTest, LeavingTheStageMidPressReleasesIt) {
    touchBegin(200, 100);
    button->removeFromParent();
    // Without this release the button would stay pressed after returning to the stage and would
    // ignore new fingers.
    EXPECT_FALSE(button->isTouching());
    EXPECT_FLOAT_EQ(button->scaleX(), 1.0f);
    stage->addChild(button);
    touchEnd(200, 100); // the late end changes nothing
    touchBegin(200, 100, 2);
    EXPECT_EQ(clicks, 2);
}

TEST_F(GUIButtonTest, PositionIsTheTopLeftCornerOnWholePixels) {
    button->setScale(0.5f);
    button->setX(10.7f);
    button->setY(20.2f);
    const engine::Rect face = button->getChildAt(0)->getBounds(nullptr);
    EXPECT_NEAR(face.x, button->x(), 1e-4);
    EXPECT_NEAR(face.y, button->y(), 1e-4);
    // 10.7 plus half the scaled width of 100 is 60.7, cut to 60, so the left edge reads 10.
    // Callers set a corner, but the sprite itself is placed by its centre.
    EXPECT_FLOAT_EQ(button->Sprite::x(), 60.0f); // the centre, cut to a pixel
    EXPECT_FLOAT_EQ(button->width(), 100.0f);
    EXPECT_FLOAT_EQ(button->height(), 50.0f);
}

TEST_F(GUIButtonTest, LabelIsCentredOnTheFaceAndOffsetByFractionsOfIt) {
    const auto& label = button->label();
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->touchable());
    // The label takes 80 percent of the 200 x 100 face. The origin is the centre, so its left edge
    // is at -80 and its top at -40.
    EXPECT_FLOAT_EQ(label->width(), 160.0f);
    EXPECT_FLOAT_EQ(label->height(), 80.0f);
    EXPECT_EQ(label->fontSize(), Standards::FONT_SIZE_XX_LARGE());
    EXPECT_TRUE(label->autoScale());
    EXPECT_FLOAT_EQ(label->x(), -80.0f);
    button->setTextOffset(0.13, -0.1);
    EXPECT_FLOAT_EQ(label->x(), -54.0f); // -80 + 26
    EXPECT_FLOAT_EQ(label->y(), -50.0f); // -40 - 10
}

// A label added later gets the medium size in black, unlike one given to the constructor, which
// starts at the largest size checked above.
TEST_F(GUIButtonTest, SetTextGivesALabelToAButtonWithoutOne) {
    auto plain = std::make_shared<GUIButton>("assets/face.png");
    EXPECT_FALSE(plain->label());
    plain->setText("Go on");
    ASSERT_TRUE(plain->label());
    EXPECT_EQ(plain->label()->text(), "Go on");
    EXPECT_EQ(plain->label()->fontSize(), Standards::FONT_SIZE_MEDIUM());
    EXPECT_EQ(plain->label()->color(), 0x000000u);
}

TEST_F(GUIButtonTest, AMissingPictureLogsOnceAndTheButtonStillWorks) {
    platform::LogCapture log;
    auto first = std::make_shared<GUIButton>("assets/nothingHere.png", "X");
    auto second = std::make_shared<GUIButton>("assets/nothingHere.png");
    int lines = 0;
    for (const auto& line : log.lines())
        lines += line.find("nothingHere") != std::string::npos ? 1 : 0;
    // Two buttons ask for the same missing path, yet one line is logged. The button has no width
    // then but still accepts a position and a text.
    EXPECT_EQ(lines, 1);
    EXPECT_FLOAT_EQ(first->width(), 0.0f);
    first->setX(30);
    first->setText("Y");
    EXPECT_EQ(first->label()->text(), "Y");
}
