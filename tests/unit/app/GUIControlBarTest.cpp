/*
 * Tests the bar with a title and one button at the top of the screen. A single shared instance is
 * set up anew for each screen through init(), which sets the texts, shows the button and restarts
 * the title's fade. The press handler is set separately and stays until replaced.
 */
#include "GUIKitFixture.h"

#include "GUI/CommonAssets.h"
#include "GUI/ControlBar.h"
#include "GUI/LocaleTextField.h"
#include "GUI/SquareButton.h"
#include "engine/Quad.h"

namespace {
struct GUIControlBarTest : GUIKitFixture {
    std::shared_ptr<ControlBar> bar;
    void SetUp() override {
        // The locales come first because the bar's default button text is looked up by key.
        loadLocales();
        bar = ControlBar::getInst();
        stage->addChild(bar);
    }
    void pressNext() { tapOn(*bar->nextButton()->background()); }
};
} // namespace

TEST_F(GUIControlBarTest, OneBarForTheWholeApp) {
    EXPECT_EQ(ControlBar::getInst(), bar);
}

TEST_F(GUIControlBarTest, ButtonTextIsNextByDefaultOrTheGivenKey) {
    struct Case {
        const char* strNext;
        const char* shown;
    };
    // An empty key falls back to the entry for NEXT. GO has no entry in the test locale, so the
    // key itself is shown.
    for (const Case& c : {Case{"", "Next"}, Case{"GO", "GO"}, Case{"OK", "OK"}}) {
        bar->init("Title", c.strNext);
        EXPECT_EQ(bar->nextButton()->txtField->text(), c.shown);
    }
}

TEST_F(GUIControlBarTest, InitShowsAHiddenButtonAgain) {
    bar->setBtnVisible(false);
    bar->init("Title");
    EXPECT_TRUE(bar->nextButton()->visible());
    bar->hideRightBtn();
    EXPECT_FALSE(bar->nextButton()->visible());
}

TEST_F(GUIControlBarTest, ThePressCallsTheLatestFunctionAtTouchDown) {
    bar->init("Title");
    pressNext(); // none set: nothing happens
    std::vector<std::string> calls;
    bar->setNextFunction([&] { calls.push_back("first"); });
    // The second function replaces the first; they do not queue up.
    bar->setNextFunction([&] { calls.push_back("second"); });
    const auto p = centreOf(*bar->nextButton());
    touchBegin(p.x, p.y);
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    touchEnd(p.x, p.y);
    pressNext();
    EXPECT_EQ(calls.size(), 2u); // it stays until replaced
    // This button makes no click sound, unlike the picture buttons.
    EXPECT_TRUE(audio->plays.empty());
}

TEST_F(GUIControlBarTest, TitleFadesInFromBlackToItsColour) {
    bar->init("Settings", "", 0x1FABCC);
    const auto& title = bar->title();
    EXPECT_EQ(title->text(), "Settings");
    EXPECT_FLOAT_EQ(title->alpha(), 0.0f);
    EXPECT_EQ(title->color(), 0x000000u);
    // Half-way through the fade the alpha is tested with wide limits, so the easing may vary.
    // Another 0.3 s makes 0.55 s in total, past its end.
    advance(0.25);
    EXPECT_GT(title->alpha(), 0.2f);
    EXPECT_LT(title->alpha(), 0.8f);
    advance(0.3);
    EXPECT_FLOAT_EQ(title->alpha(), 1.0f);
    EXPECT_EQ(title->color(), 0x1FABCCu);
}

TEST_F(GUIControlBarTest, ButtonTopRightTitleLevelWithItAndClearOfIt) {
    const auto& button = bar->nextButton();
    const engine::Rect b = button->getBounds(nullptr);
    const engine::Rect t = bar->title()->getBounds(nullptr);
    // On the 960 x 540 stage these are a quarter of the width and an eighth of the height.
    EXPECT_FLOAT_EQ(bar->getNextButtWidth(), 240.0f);
    EXPECT_FLOAT_EQ(bar->getTotalHeight(), 67.5f);
    EXPECT_NEAR(b.right(), 960 - Standards::MARGIN(), 1e-3);
    EXPECT_NEAR(b.y, Standards::MARGIN(), 1e-3);
    EXPECT_NEAR(t.y, b.y, 1.0);
    EXPECT_NEAR(t.height, b.height, 1e-3);
    // The title must end left of the button, or a long title would run under it.
    EXPECT_LT(t.right(), b.x);
    EXPECT_EQ(button->background()->color(), CommonAssets::MAIN_BLUE);
    EXPECT_EQ(button->txtField->color(), 0xFFFFFFu);
    EXPECT_EQ(bar->title()->hAlign(), engine::HAlign::Left);
}
