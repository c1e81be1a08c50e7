/*
 * Checks the texts the application shows: which locale is active, which text a key gives in it,
 * and how that text is filled, pluralised and reversed for Hebrew. Each fixture builds a test
 * platform over a folder of sample files and an application context on top, and tests then reach
 * the Localer through its singleton. Init starts loading the bundles and the test clock has to
 * advance before its callback runs, so most expectations follow a call to the fixture's init.
 * Changing the locale writes the Language preference, picks the font family and sends a change
 * event, which the first fixture counts. The reversal tests call a static function and need no
 * platform.
 */
#include <gtest/gtest.h>

#include "Preferences/UserPrefs.h"
#include "Localization/Localer.h"
#include "Utils/Standards.h"
#include "platform/Log.h"
#include "support/FakeDevice.h"
#include "support/TestPlatform.h"

namespace {
const std::filesystem::path kBasic = std::filesystem::path(TAPDOWN_TEST_DATA_DIR) / "locale-basic";

struct LocalerTest : ::testing::Test {
    // Declared before context, which is constructed from its platform and is destroyed first.
    TestPlatform test{{}, kBasic};
    AppContext context{test.platform()};
    // Points at the fake owned by the platform, so that a test can change the device language
    // after handing it over.
    FakeDevice* device = nullptr;
    int changes = 0;

    LocalerTest() {
        auto d = std::make_unique<FakeDevice>();
        // The pointer has to be taken before the move, which leaves d empty.
        device = d.get();
        test.platform().setDevice(std::move(d));
        Localer::getInstance().addEventListener(Localer::CHANGE, [this](engine::Event&) { ++changes; }, this);
    }
    Localer& loc() { return Localer::getInstance(); }
    void init() {
        bool done = false;
        Localer::Init([&] { done = true; });
        test.advance(0.5);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(done);
    }
    // The marker tells a preference that was never stored from one stored as an empty text.
    std::string storedLanguage() { return UserPrefs::getInst().getProperty("Language").value_or("(absent)"); }
};
} // namespace

TEST_F(LocalerTest, BeforeInitKeysShowAsTypedWithADebugLine) {
    platform::LogCapture log;
    EXPECT_EQ(loc().getStr("ONLY_EN"), "ONLY_EN");
    // Matched exactly as it is logged, spelling included.
    EXPECT_TRUE(log.contains("Faild to getStr "));
}

TEST_F(LocalerTest, InitLoadsEveryBundleThenAppliesTheStoredLanguage) {
    // Stored before init because the language is applied when loading ends. That gives a single
    // change event, and en_US follows de_DE in the chain as the fallback.
    UserPrefs::getInst().setProperty("Language", "de_DE");
    init();
    EXPECT_EQ(loc().getLocale(), "de_DE");
    EXPECT_EQ(loc().manager()->localeChain(), (std::vector<std::string>{"de_DE", "en_US"}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(loc().getStr("TWO_LINES"), "erste\nzweite");
}

TEST_F(LocalerTest, WhileLoadingTheChainIsTheWholeLocaleList) {
    // The clock is not advanced, so loading is still under way. English text is already found
    // because its bundle has been read, while the chain still names all 14 locales.
    Localer::Init({});
    EXPECT_EQ(loc().manager()->localeChain().size(), 14u);
    EXPECT_EQ(loc().getStr("ONLY_EN"), "English only");
}

TEST_F(LocalerTest, DisplayTexts) {
    init();
    struct Case {
        const char* locale;
        const char* key;
        Localer::Params params;
        std::string shown;
        bool flip = false;
    };
    // An empty text, as in EMPTY_IN_DE, shows the key instead of the English text. Hebrew reverses
    // the whole text, so the two lines of TWO_LINES also change places, and English fallback text
    // is reversed as well. A key without any text is shown unreversed. The flip argument asks for
    // the same reversal in another locale.
    const Case cases[] = {
        {"en_US", "SHARE_HISTORY_MSG", {3, 40}, "I performed 3 workouts and did 40 overall push ups with Tapdown!"},
        {"en_US", "TWICE", {7, "x"}, "7 and 7, then x"},
        {"en_US", "TWICE", {7}, "7 and 7, then {1}"},
        {"en_US", "UNDEF", {}, "UNDEF"},
        {"en_US", "WINDOWS", {}, "crlf"},
        {"en_US", "LAST", {}, "no final line feed"},
        {"en_US", "NOT_A_KEY", {}, "NOT_A_KEY"},
        {"en_US", "Saving...", {}, "Saving..."},
        {"en_US", "FLIP", {}, "12 ba", true},
        {"de_DE", "EMPTY_IN_DE", {}, "EMPTY_IN_DE"},
        {"de_DE", "ONLY_EN", {}, "English only"},
        {"he_IL", "FLIP", {}, "12 ba"},
        {"he_IL", "COUNT", {12}, "12 n"},
        {"he_IL", "TWO_LINES", {}, "dnoces\ntsrif"},
        {"he_IL", "HEB", {}, "\xd7\x9d\xd7\x95\xd7\x9c\xd7\xa9"},
        {"he_IL", "NOT_A_KEY", {}, "NOT_A_KEY"},
        {"he_IL", "ONLY_EN", {}, "ylno hsilgnE"},
        {"xx_XX", "ONLY_EN", {}, "English only"},
    };
    for (const auto& c : cases) {
        loc().setLocale(c.locale);
        EXPECT_EQ(loc().getStr(c.key, c.params, c.flip), c.shown) << c.locale << " " << c.key;
    }
}

TEST_F(LocalerTest, AKeyOnlyInEnglishShowsInEnglishEverywhere) {
    init();
    // Goes through the list the application itself uses, so a locale added there is covered here
    // too.
    for (const char* code : Localer::arrLocales) {
        loc().setLocale(code);
        const std::string expected = std::string(code) == "he_IL" ? "ylno hsilgnE" : "English only";
        EXPECT_EQ(loc().getStr("ONLY_EN"), expected) << code;
    }
}

TEST_F(LocalerTest, SetLocaleStoresChoosesTheFamilyAndAlwaysAnnounces) {
    init();
    // The unknown code xx_XX is accepted, stored and announced like the others and gets the
    // Lato-Regular family.
    const std::pair<const char*, const char*> cases[] = {
        {"he_IL", "arial"}, {"fr_FR", "Lato-Regular"}, {"zh_CN", "kaiu"}, {"zh_TW", "kaiu"},
        {"ja_JP", "kaiu"},  {"ru_RU", "Lato-Regular"}, {"xx_XX", "Lato-Regular"},
    };
    for (const auto& [code, family] : cases) {
        loc().setLocale(code);
        EXPECT_EQ(loc().getLocale(), code);
        EXPECT_EQ(storedLanguage(), code);
        EXPECT_EQ(Standards::TXT_FONT_FAMILY(), family) << code;
    }
    const int before = changes;
    // Choosing the locale that is already active still sends a change event.
    loc().setLocale("xx_XX");
    EXPECT_EQ(changes, before + 1);
}

TEST_F(LocalerTest, NextLocaleCyclesThroughTheList) {
    init();
    // pl_PL is last in the list and wraps round to en_US; a code that is not in the list goes to
    // en_US as well.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US", "he_IL"}, {"he_IL", "it_IT"}, {"ja_JP", "tr_TR"}, {"pl_PL", "en_US"}, {"xx_XX", "en_US"},
    };
    for (const auto& [from, to] : cases) {
        loc().setLocale(from);
        loc().setNextLocale();
        EXPECT_EQ(loc().getLocale(), to) << from;
    }
    // The step leads to he_IL, so the arial family shows that setNextLocale updates the font just
    // as setLocale does.
    loc().setLocale("en_US");
    loc().setNextLocale();
    EXPECT_EQ(Standards::TXT_FONT_FAMILY(), "arial");
}

TEST_F(LocalerTest, DeviceLanguageChoosesTheLocaleOnAFirstRun) {
    init();
    // A full match wins, with hyphen or underscore: zh-CN gives zh_CN. Otherwise the language part
    // decides, so de_AT gives de_DE, pt_PT gives pt_BR and a bare zh gives zh_TW. Unknown, empty,
    // one-letter and invalid values end at en_US.
    const std::pair<const char*, const char*> cases[] = {
        {"de", "de_DE"},    {"de_AT", "de_DE"}, {"en", "en_US"},    {"en_GB", "en_US"}, {"zh-CN", "zh_CN"},
        {"zh_CN", "zh_CN"}, {"zh-TW", "zh_TW"}, {"zh", "zh_TW"},    {"pt_PT", "pt_BR"}, {"he_IL", "he_IL"},
        {"xx", "en_US"},    {"", "en_US"},      {"e", "en_US"},     {"\xff\xfe", "en_US"},
    };
    for (const auto& [language, expected] : cases) {
        // Each row gets its own platform and context, so no language stored by an earlier row can
        // influence the next one.
        TestPlatform run({}, kBasic);
        AppContext firstRun(run.platform());
        auto d = std::make_unique<FakeDevice>();
        d->lang = language;
        run.platform().setDevice(std::move(d));
        platform::LogCapture log;
        Localer::getInstance().setLocaleByDeviceLanguage();
        EXPECT_EQ(Localer::getInstance().getLocale(), expected) << language;
        EXPECT_EQ(UserPrefs::getInst().getProperty("Language"), expected) << language;
        EXPECT_TRUE(log.contains(std::string("Device language: ") + language));
    }
}

TEST_F(LocalerTest, EnglishDeviceLeavesTheLocaleAndAnnouncesNothing) {
    init();
    // Starts from a locale other than English, since otherwise an unwanted switch to en_US would
    // not show.
    loc().setLocale("fr_FR");
    const int before = changes;
    device->lang = "en";
    loc().setLocaleByDeviceLanguage();
    EXPECT_EQ(loc().getLocale(), "fr_FR");
    EXPECT_EQ(changes, before);
}

TEST(LocalerReverseTest, ReversalByUtf16UnitNeverYieldsInvalidText) {
    // Separators stay in place only between digits: 16:30 and 1,000 are kept whole, but the full
    // stop after 1,000 moves to the front, 12: becomes :12 and -5 becomes 5-. The emoji is two
    // UTF-16 units, and swapped they are two lone halves, each written as U+FFFD. Its literal is
    // split before the b because b is a hex digit and would be read as part of the \x80 escape.
    const std::pair<std::string, std::string> cases[] = {
        // Numbers keep their reading order.
        {"ab 12", "12 ba"},
        {"at 16:30 do 1,000.", ".1,000 od 16:30 ta"},
        {"12:", ":12"},
        {"from 2025-03-01 to -5", "5- ot 2025-03-01 morf"},
        {"\xd7\xa9\xd7\x9c", "\xd7\x9c\xd7\xa9"},
        {"a\n b", "b \na"},
        // In a Hebrew text, Latin words, paths and addresses keep their order too, also on a line of their own.
        {"שמור ב /a/b-1.png", "/a/b-1.png ב רומש"},
        {"עם Tapdown App!", "!Tapdown App םע"},
        {"ב\n~/Pictures/x.png", "~/Pictures/x.png\nב"},
        {"ראו https://tapdown.app/help", "https://tapdown.app/help ואר"},
        // The two halves of a pair change places and are no pair any more.
        {"a\xF0\x9F\x98\x80"
         "b",
         "b\xEF\xBF\xBD\xEF\xBF\xBD"
         "a"},
        {"x\xFFy", "y\xEF\xBF\xBDx"},
        {"\xED\xB0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(Localer::reverseText(text), shown) << text;
}

namespace {
// A separate folder, whose files hold the plural forms and numbered labels used below.
const std::filesystem::path kCounts = std::filesystem::path(TAPDOWN_TEST_DATA_DIR) / "locale-counts";

struct LocalerCountTest : ::testing::Test {
    TestPlatform test{{}, kCounts};
    AppContext context{test.platform()};
    Localer& loc() { return Localer::getInstance(); }
    void init() {
        bool done = false;
        Localer::Init([&] { done = true; });
        test.advance(0.5);
        ASSERT_TRUE(done);
    }
};
} // namespace

TEST_F(LocalerCountTest, BeforeInitTheKeyShowsWithTheNumber) {
    platform::LogCapture log;
    // With no text loaded the key stands in for it: a count goes before the key, a label number
    // after it.
    EXPECT_EQ(loc().getCountStr("DAYS", 2), "2 DAYS");
    EXPECT_EQ(loc().getNumberedStr("DAY", 2), "DAY 2");
    EXPECT_TRUE(log.contains("Faild to getStr "));
}

TEST_F(LocalerCountTest, CountsTakeTheirLanguagesPluralForm) {
    init();
    struct Case {
        const char* locale;
        const char* key;
        long long count;
        std::string shown;
    };
    // Czech needs three forms, for 1, for 3 and for 5. The sign does not affect the choice, so -1
    // takes the singular, while 0 takes the English plural. An empty form shows the key for that
    // count only: EMPTY_FORM fails for 1 but gives a text for 2. The count fills {0} alone, so {1}
    // stays visible in TWO.
    const Case cases[] = {
        {"en_US", "DAYS", 1, "1 Day"},
        {"en_US", "DAYS", 0, "0 Days"},
        {"en_US", "DAYS", -1, "-1 Day"},
        {"cs_CZ", "DAYS", 1, "1 den"},
        {"cs_CZ", "DAYS", 3, "3 dny"},
        {"cs_CZ", "DAYS", 5, "5 dní"},
        // A file without forms keeps its own word; it never borrows English forms.
        {"de_DE", "DAYS", 1, "1 Tage"},
        {"cs_CZ", "ONLY_EN_FORMS", 2, "2 kus"},
        // A key only English holds is English, in the English form for the count.
        {"de_DE", "ONLY_EN_FORMS", 1, "1 English piece"},
        {"xx_XX", "DAYS", 1, "1 Day"},
        // A form may spell the number out; a category without a form falls back to "other".
        {"he_IL", "DAYS", 1, Localer::reverseText("יום אחד")},
        {"he_IL", "DAYS", 2, Localer::reverseText("2 ימים")},
        {"he_IL", "DAYS", 12, "\xd7\x9d\xd7\x99\xd7\x9e\xd7\x99 12"},
        // Shown as getStr shows a key it has no text for.
        {"en_US", "NOT_A_KEY", 3, "3 NOT_A_KEY"},
        {"en_US", "EMPTY_FORM", 1, "1 EMPTY_FORM"},
        {"en_US", "EMPTY_FORM", 2, "2 pieces"},
        {"en_US", "UNDEF_FORM", 2, "2 UNDEF_FORM"},
        {"en_US", "TWO", 3, "3 of {1}"},
    };
    for (const auto& c : cases) {
        loc().setLocale(c.locale);
        EXPECT_EQ(loc().getCountStr(c.key, c.count), c.shown) << c.locale << " " << c.key << " " << c.count;
    }
}

TEST_F(LocalerCountTest, ANumberedLabelPutsTheNumberWhereTheTextSays) {
    init();
    // The text decides where the number stands, as in 7. den against No. 7!. A key without text
    // gets the number appended, and German takes the English label here.
    const std::tuple<const char*, const char*, long long, std::string> cases[] = {
        {"en_US", "LABEL", 3, "Day 3"},
        {"cs_CZ", "LABEL", 3, "Den 3"},
        {"en_US", "AT_NUMBER", 7, "No. 7!"},
        {"cs_CZ", "AT_NUMBER", 7, "7. den"},
        {"de_DE", "LABEL", 3, "Day 3"},
        // Reversed as one text: the number lands on the left, read after the word.
        {"he_IL", "LABEL", 12, "12 \xd7\x9d\xd7\x95\xd7\x99"},
        {"en_US", "NOT_A_KEY", 4, "NOT_A_KEY 4"},
    };
    for (const auto& [locale, key, number, shown] : cases) {
        loc().setLocale(locale);
        EXPECT_EQ(loc().getNumberedStr(key, number), shown) << locale << " " << key;
    }
}

TEST(LocalerReverseTest, ReversingTwiceGivesTheReadingOrderBack) {
    // Holds for these samples because they contain no character that needs two UTF-16 units. Such
    // a pair is replaced by U+FFFD in the first pass and the second cannot bring it back.
    for (const char* text :
         {"שמור ב /a/b-1.png", "עם Tapdown App! 12:30", "ב\n~/Pictures/x.png\nעוד", "ab 12", "(שלום) 1,000"})
        EXPECT_EQ(Localer::reverseText(Localer::reverseText(text)), text) << text;
}
