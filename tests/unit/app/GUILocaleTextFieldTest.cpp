/*
 * Checks a text field that is given a locale key and looks up its own text and font. Each test
 * builds fields through the fixture's helper and then changes the locale, the text or the
 * position, expecting the field to follow without further calls. A text that is no key must come
 * through untouched.
 */
#include "GUIKitFixture.h"

#include "GUI/CommonAssets.h"
#include "GUI/LocaleTextField.h"

namespace {
struct GUILocaleTextFieldTest : GUIKitFixture {
    void SetUp() override { loadLocales(); }
    static std::shared_ptr<LocaleTextField> field(const std::string& text) {
        return std::make_shared<LocaleTextField>(300, 50, text, "Lato-Regular", 20);
    }
};
} // namespace

TEST_F(GUILocaleTextFieldTest, FollowsTheLanguageByItselfInItsFontFamily) {
    auto next = field("NEXT");
    auto saving = field("Saving...");
    EXPECT_EQ(next->text(), "Next");
    struct Case {
        const char* locale;
        const char* next;
        const char* font;
    };
    // The run ends back in en_US, so leaving the Hebrew font is tested as well as entering it. The
    // Hebrew word is written here in the reversed order in which it is shown.
    for (const Case& c : {Case{"de_DE", "Weiter", "Lato-Regular"}, Case{"he_IL", "אבה", "arial"},
                          Case{"en_US", "Next", "Lato-Regular"}}) {
        SCOPED_TRACE(c.locale);
        Localer::getInstance().setLocale(c.locale);
        EXPECT_EQ(next->text(), c.next);
        EXPECT_EQ(next->fontName(), c.font);
        EXPECT_EQ(saving->text(), "Saving..."); // a finished text stays as it is
        EXPECT_EQ(next->locStr(), "NEXT");
    }
}

TEST_F(GUILocaleTextFieldTest, IntifyShowsNumbersCutToWholeOnes) {
    auto score = field("0");
    score->setIntify(true);
    struct Case {
        const char* value;
        const char* shown;
    };
    // Numbers are cut toward zero, so -3.5 gives -3 and not -4. A string that is only partly a
    // number is left whole, and a key is still looked up.
    for (const Case& c : {Case{"12.75", "12"}, Case{"0.99", "0"}, Case{" 7 ", "7"}, Case{"-3.5", "-3"},
                          Case{"NEXT", "Next"}, Case{"12 push-ups", "12 push-ups"}}) {
        score->setText(c.value);
        EXPECT_EQ(score->text(), c.shown) << c.value;
    }
    score->setIntify(false);
    score->setText("12.75");
    EXPECT_EQ(score->text(), "12.75");
}

TEST_F(GUILocaleTextFieldTest, ADisposedOrDestroyedFieldIsNeverUpdated) {
    auto disposed = field("NEXT");
    disposed->dispose();
    {
        auto gone = field("NEXT"); // its subscription must leave with it
    }
    // The destroyed field can only be tested by sending out this change and getting through it;
    // the disposed one would read "Weiter" if it still listened.
    Localer::getInstance().setLocale("de_DE");
    EXPECT_EQ(disposed->text(), "Next");
}

TEST_F(GUILocaleTextFieldTest, PositionsAreWholePixels) {
    auto f = field("NEXT");
    // Both directions are cut toward zero: 10.9 becomes 10 and -3.4 becomes -3.
    f->setPosition(10.9f, -3.4f);
    EXPECT_FLOAT_EQ(f->x(), 10.0f);
    EXPECT_FLOAT_EQ(f->y(), -3.0f);
}

TEST_F(GUILocaleTextFieldTest, TheStandardFieldIsScreenWideAndShrinksToFit) {
    auto f = CommonAssets::getNewTextField("Good to have you back!", 30);
    EXPECT_EQ(f->text(), "Good to have you back!");
    EXPECT_FLOAT_EQ(f->width(), 960.0f);
    EXPECT_FLOAT_EQ(f->height(), 67.0f);
    EXPECT_TRUE(f->autoScale());
    EXPECT_EQ(f->hAlign(), engine::HAlign::Center);
    EXPECT_EQ(f->color(), 0x000000u);
    EXPECT_EQ(f->fontName(), Standards::TXT_FONT_FAMILY());
}
