/*
 * Tests the check box: a box picture with a label beside it, both of which flip the state. The
 * fixture collects the values sent with change events, so a test can tell a flip from a report.
 * Touches send events, while setting the state from code does not.
 */
#include "GUIKitFixture.h"

#include "GUI/GUICheckBox.h"
#include "GUI/GUIToggleButton.h"
#include "GUI/LocaleTextField.h"

namespace {
struct GUICheckBoxTest : GUIKitFixture {
    std::shared_ptr<GUICheckBox> check = std::make_shared<GUICheckBox>("Remind me");
    std::vector<bool> changes;

    void SetUp() override {
        check->addEventListener(GUICheckBox::TOGGLE_CHANGE,
                                [this](engine::Event& e) { changes.push_back(e.dataAs<bool>()); });
        stage->addChild(check);
        check->setPosition(20, 30);
    }
};
} // namespace

TEST_F(GUICheckBoxTest, TheBoxReportsWhenTheTouchEndsTheLabelWhenItBegins) {
    struct Case {
        const char* part;
        bool onBox;
        size_t atBegin, atEnd;
    };
    // The counts hold the difference: after touch-down the box has sent nothing and the label one
    // event, and lifting the finger brings both to one.
    for (const Case& c : {Case{"box", true, 0, 1}, Case{"label", false, 1, 1}}) {
        SCOPED_TRACE(c.part);
        changes.clear();
        // Puts the state back to off without an event, so the next touch flips it to on again.
        check->setToggle(false);
        const auto p = centreOf(c.onBox ? static_cast<engine::DisplayObject&>(*check->box()) : *check->txtLabel);
        touchBegin(p.x, p.y);
        EXPECT_TRUE(check->toggle()); // flipped at touch-down either way
        EXPECT_EQ(changes.size(), c.atBegin);
        touchEnd(p.x, p.y);
        EXPECT_EQ(changes, std::vector<bool>(c.atEnd, true));
        EXPECT_FLOAT_EQ(check->alpha(), 1.0f);
    }
}

TEST_F(GUICheckBoxTest, OffItIsDimmedAndTheBoxDimmedOnTop) {
    // Alpha multiplies down the tree, so when off the label shows at 0.7 and the box at 0.7 * 0.5
    // = 0.35.
    EXPECT_FLOAT_EQ(check->alpha(), 0.7f);
    EXPECT_FLOAT_EQ(check->box()->alpha(), 0.5f);
    check->setToggle(true);
    EXPECT_FLOAT_EQ(check->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(check->box()->alpha(), 1.0f);
    EXPECT_TRUE(changes.empty());
}

TEST_F(GUICheckBoxTest, LabelSitsRightOfTheBoxInTheTextFamily) {
    const auto& label = check->txtLabel;
    // The box picture is 160 wide, so the label starts after it plus a triple margin.
    EXPECT_NEAR(label->x(), 160 + Standards::TRIPLE_MARGIN(), 1.0);
    EXPECT_FLOAT_EQ(label->width(), 640.0f);
    EXPECT_FLOAT_EQ(label->height(), 160.0f);
    EXPECT_EQ(label->fontName(), Standards::TXT_FONT_FAMILY());
    EXPECT_EQ(label->fontSize(), Standards::FONT_SIZE_LARGE());
    EXPECT_EQ(label->color(), 0x004779u);
    EXPECT_EQ(label->hAlign(), engine::HAlign::Left);
}

TEST_F(GUICheckBoxTest, SizeIsMeasuredFromTheBoxToTheLabelsFarEdges) {
    check->setHeight(40);
    EXPECT_NEAR(check->box()->height(), 40, 1e-3);
    EXPECT_NEAR(check->box()->width(), 40, 1e-3);
    EXPECT_FLOAT_EQ(check->txtLabel->width(), 240.0f);
    EXPECT_NEAR(check->height(), 40, 1.0);
    // The 300 is divided between box and label: 300 - 40 leaves 260 for the label. The margin
    // between them comes on top, so the measured width is larger than the value set.
    check->setWidth(300);
    EXPECT_FLOAT_EQ(check->txtLabel->width(), 260.0f);
    EXPECT_NEAR(check->txtLabel->x(), check->box()->x() + 40 + Standards::MARGIN(), 1.0);
    EXPECT_NEAR(check->width(), 40 + Standards::MARGIN() + 260, 1.0);
    // The box still takes touches at its new size.
    const auto p = centreOf(*check->box());
    tap(p.x, p.y);
    EXPECT_EQ(changes, std::vector<bool>{true});
}
