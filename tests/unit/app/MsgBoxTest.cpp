/*
 * Drives the one shared message box through real touches and checks its layout, answers, stacking
 * and language. The fixture puts a touchable screen under the box and counts the touches that
 * reach it, while record() makes callbacks that write their name and answer into a shared list. A
 * test shows a box, taps a button by its position on the stage, and then compares that list and
 * the box's visibility.
 */
#include "GUIKitFixture.h"

#include "GUI/GUIButton.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MsgBox.h"
#include "Utils/AuxiliaryFuncs.h"
#include "engine/Quad.h"
#include "engine/Sprite.h"

namespace {
struct MsgBoxTest : GUIKitFixture {
    std::shared_ptr<engine::Sprite> screen = std::make_shared<engine::Sprite>();
    int screenTouches = 0;
    std::vector<std::string> answers;

    void SetUp() override {
        loadLocales();
        // The quad fills the whole 960 by 540 area, so a tap anywhere reaches the screen unless
        // the box stops it.
        auto pad = std::make_shared<engine::Quad>(960.0f, 540.0f);
        screen->addChild(pad);
        screen->addEventListener(engine::Event::TOUCH, [this](engine::Event& e) {
            for (const auto& t : e.asTouchEvent()->touches())
                screenTouches += t.phase() == engine::TouchPhase::BEGAN;
        });
        stage->addChild(screen);
    }
    MsgBox& box() { return MsgBox::getInst(); }
    // Builds a callback that adds, for example, "like:yes" to the answers. The name tells which of
    // several shown questions was answered, and the order of the list tells when.
    MsgBox::Answer record(const std::string& name) {
        return [this, name](bool yes) { answers.push_back(name + (yes ? ":yes" : ":no")); };
    }
    // All rectangles are taken against the same target space, so those of the box, its text and
    // its buttons can be compared directly.
    static engine::Rect bounds(const engine::DisplayObject& o) { return o.getBounds(nullptr); }
};
} // namespace

TEST_F(MsgBoxTest, ANoticeHasOneOkButtonCentredUnderTheText) {
    MsgBox::show("NO_INTERNET", nullptr, false);
    ASSERT_TRUE(MsgBox::visible());
    EXPECT_EQ(box().txtField()->text(), "Internet Connection Unavailable.");
    EXPECT_EQ(box().btnYes()->label()->text(), "OK");
    EXPECT_FALSE(box().btnNo()->visible());
    const engine::Rect b = bounds(*box().box()), ok = bounds(*box().btnYes());
    EXPECT_NEAR(ok.x + ok.width / 2, b.x + b.width / 2, 1.0);
    EXPECT_NEAR(ok.bottom(), b.bottom(), 1.0);
    EXPECT_NEAR(ok.width, b.width / 2, 1.0);
    tapOn(*box().btnYes());
    EXPECT_FALSE(MsgBox::visible());
}

TEST_F(MsgBoxTest, LayoutOfAQuestion) {
    MsgBox::show("LIKE_APP_MSG", record("like"));
    const engine::Rect b = bounds(*box().box()), yes = bounds(*box().btnYes()), no = bounds(*box().btnNo());
    // The box is about 564.7 wide and 270 high. It starts at x 197.6, centred, and at y 111.2,
    // because 270 / 1.7 = 158.8 of its height lies above the middle.
    EXPECT_NEAR(b.width, 960 / 1.7, 1e-3);
    EXPECT_NEAR(b.height, 270, 1e-3);
    EXPECT_NEAR(b.x, 480 - b.width / 2, 1e-3);
    EXPECT_NEAR(b.y, 270 - 270 / 1.7, 1e-3);
    EXPECT_NEAR(yes.x, b.x, 1.0);
    EXPECT_NEAR(no.x, b.x + b.width / 2, 1.0);
    EXPECT_LE(yes.right(), no.x + 1);
    EXPECT_NEAR(no.bottom(), b.bottom(), 1.0);
    const engine::Rect text = bounds(*box().txtField());
    EXPECT_NEAR(text.width, b.width * 0.8, 1.0);
    EXPECT_NEAR(text.y, b.y, 1.0);
    EXPECT_LE(text.bottom(), yes.y + 1);
    EXPECT_EQ(box().txtField()->text(), "Do you like this app?");
    EXPECT_EQ(box().btnYes()->label()->text(), "Yes");
    EXPECT_EQ(box().btnNo()->label()->text(), "No");
}

TEST_F(MsgBoxTest, AnswersRemoveTheBoxFirstAndCallTheCallbackOnce) {
    struct Case {
        bool touchYes;
        const char* expected;
    };
    for (const Case& c : {Case{true, "q:yes"}, Case{false, "q:no"}}) {
        answers.clear();
        // Starts as true so that a callback that never runs fails the check below.
        bool visibleInCallback = true;
        MsgBox::show("Sure?", [&](bool yes) {
            visibleInCallback = MsgBox::visible();
            record("q")(yes);
        });
        // The point is worked out before the touch, since the box is already gone at touch-down
        // and the later tap must hit the same place.
        const auto p = centreOf(c.touchYes ? *box().btnYes() : *box().btnNo());
        touchBegin(p.x, p.y);
        EXPECT_EQ(answers, std::vector<std::string>{c.expected}); // at touch-down
        EXPECT_FALSE(visibleInCallback);
        touchEnd(p.x, p.y);
        tap(p.x, p.y); // the box is gone: nothing more
        EXPECT_EQ(answers.size(), 1u);
    }
}

TEST_F(MsgBoxTest, ASecondShowReplacesTextAndCallback) {
    MsgBox::show("First?", record("first"));
    MsgBox::show("Second?", record("second"));
    EXPECT_EQ(box().txtField()->text(), "Second?");
    tapOn(*box().btnNo());
    EXPECT_EQ(answers, std::vector<std::string>{"second:no"});
}

TEST_F(MsgBoxTest, ACallbackMayAskAFollowUpQuestion) {
    MsgBox::show("LIKE_APP_MSG", [this](bool yes) {
        record("like")(yes);
        // This relies on the box being removed before the callback runs. Removed afterwards, the
        // follow-up question would vanish together with the first one.
        if (yes) MsgBox::show("Rate it?", record("rate"));
    });
    tapOn(*box().btnYes());
    ASSERT_TRUE(MsgBox::visible());
    EXPECT_EQ(box().txtField()->text(), "Rate it?");
    EXPECT_TRUE(box().btnNo()->visible());
    tapOn(*box().btnYes());
    EXPECT_EQ(answers, (std::vector<std::string>{"like:yes", "rate:yes"}));
    EXPECT_FALSE(MsgBox::visible());
}

TEST_F(MsgBoxTest, AButtonlessBoxStaysUntilRemovedWithoutAnswering) {
    // The mode wins over the `true` that otherwise asks for two buttons: neither button shows, and
    // removeBox() closes the box without calling the callback.
    MsgBox::show("Saving...", record("save"), true, MsgBox::MODE_BUTTONLESS);
    EXPECT_EQ(box().txtField()->text(), "Saving...");
    EXPECT_FALSE(box().btnYes()->visible());
    EXPECT_FALSE(box().btnNo()->visible());
    tap(480, 270);
    tap(10, 10);
    EXPECT_TRUE(MsgBox::visible());
    MsgBox::removeBox();
    EXPECT_FALSE(MsgBox::visible());
    EXPECT_TRUE(answers.empty());
    MsgBox::removeBox(); // not shown: nothing happens
}

TEST_F(MsgBoxTest, WhileShownTheScreenBelowGetsNoTouch) {
    MsgBox::show("Sure?", record("q"));
    // Both points lie outside the box, which begins at x 197.6 and y 111.2, so it is the layer
    // around the box that holds the touches back.
    tap(10, 10);
    tap(480, 100);
    EXPECT_EQ(screenTouches, 0);
    EXPECT_EQ(stage->getChildIndex(box().layer()), stage->numChildren() - 1);
    stage->addChild(std::make_shared<engine::Sprite>()); // a screen put on top later
    // The sprite added last now covers the box's layer; showing again has to bring the layer back
    // to the top.
    MsgBox::show("Again?", record("q"));
    EXPECT_EQ(stage->getChildIndex(box().layer()), stage->numChildren() - 1);
    MsgBox::removeBox();
    tap(10, 10);
    // The one touch that arrives after removal also proves that the listener works, so the 0 above
    // means blocked touches.
    EXPECT_EQ(screenTouches, 1);
}

TEST_F(MsgBoxTest, HebrewTextsAreReversedOnceAndLabelsFollowTheLanguage) {
    MsgBox::show("NO_INTERNET", nullptr);
    EXPECT_EQ(box().btnYes()->label()->text(), "Yes");
    Localer::getInstance().setLocale("he_IL");
    MsgBox::show("NO_INTERNET", nullptr);
    // The expected strings hold their characters in reverse, so reversing a text a second time
    // would bring back the reading order and fail here.
    EXPECT_EQ(box().txtField()->text(), "רוביח ןיא");
    EXPECT_EQ(box().btnYes()->label()->text(), "ןכ");
    EXPECT_EQ(box().btnNo()->label()->text(), "אל");
    MsgBox::show("NO_INTERNET", nullptr, false);
    EXPECT_EQ(box().btnYes()->label()->text(), "רושיא");
}

TEST_F(MsgBoxTest, StaysBelowTheNativeLayerOfCameraAndSplash) {
    auto native = std::make_shared<engine::Sprite>();
    stage->addChild(native);
    AuxiliaryFuncs::setStage(native);
    MsgBox::show("Sure?", record("q"));
    // The second call matters: raising a box that is already shown must again stop one place below
    // the native layer.
    MsgBox::show("Sure?", record("q"));
    EXPECT_EQ(stage->getChildIndex(box().layer()), stage->getChildIndex(native) - 1);
    EXPECT_EQ(stage->getChildIndex(native), stage->numChildren() - 1);
}

TEST_F(MsgBoxTest, TheMessageIsSetInTheInterfaceFamilyAndKeepsTheHebrewAndCjkFaces) {
    const std::pair<const char*, const char*> cases[] = {
        {"en_US", "Lato-Regular"}, {"de_DE", "Lato-Regular"}, {"ru_RU", "Lato-Regular"},
        {"he_IL", "arial"},        {"ja_JP", "arial"},        {"zh_CN", "arial"},
        {"pl_PL", "Lato-Regular"}, // back from a CJK language
    };
    for (const auto& [locale, family] : cases) {
        SCOPED_TRACE(locale);
        Localer::getInstance().setLocale(locale);
        MsgBox::show("NO_INTERNET", nullptr, false);
        EXPECT_EQ(box().txtField()->fontName(), family);
    }
}
