/*
 * Checks how locale text files become lookup tables and how those tables are loaded and searched.
 * The static functions parse and fillParameters are tested on literal strings; everything else
 * goes through a manager built on the test platform's timers and a folder of sample files. A test
 * queues bundle requests, moves the test clock with test.advance so that the queued reads happen,
 * then looks at the loaded bundles, the completion callbacks or the captured log. Without that
 * advance only the first bundle of a fresh list is there.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Localization/LocaleManager.h"
#include "platform/Log.h"
#include "support/TestPlatform.h"

namespace fs = std::filesystem;

namespace {
const fs::path kBasic = fs::path(TAPDOWN_TEST_DATA_DIR) / "locale-basic" / "locale";

struct LocaleManagerTest : ::testing::Test, AppFixtureBase {
    // Takes its timers from the test member of the base class, which is constructed before this
    // one. Loading therefore moves only when a test advances that clock.
    LocaleManager manager{test.platform().timers(), kBasic};
    std::vector<std::string> completions;
    // The callback appends to completions, so the vector shows the order in which lists finished
    // as well as their results. It captures this and must not run after the fixture is gone.
    std::function<void(bool)> record(const std::string& name) {
        return [this, name](bool ok) { completions.push_back(name + (ok ? ":ok" : ":failed")); };
    }
};

LocaleManager::BundleRequest bundleOf(const char* locale) { return {locale, "LocalizedStrings", true}; }
} // namespace

TEST(LocaleParseTest, FileFormat) {
    struct Case {
        const char* what;
        std::string text;
        std::string key;
        std::optional<std::string> value;
        bool useLinebreak = true;
    };
    // Invalid input gives one U+FFFD per rejected byte: in a, FF, C3, ( the FF and the C3 are each
    // replaced, while the bracket after C3 survives as text. The NUL row passes its length of 8,
    // because a plain literal would end at the NUL.
    const Case cases[] = {
        {"second definition wins", "SHARE_HISTORY_MSG=one\nSHARE_HISTORY_MSG=two\n", "SHARE_HISTORY_MSG", "two"},
        {"a # line with = is an entry", "# a=b\n", "# a", "b"},
        {"text from a second = is dropped", "KEY=a=b\n", "KEY", "a"},
        {"escaped breaks at the ends vanish", "KEY=\\nword\\n\n", "KEY", "word"},
        {"an escaped break between words", "KEY=one\\ntwo\n", "KEY", "one\ntwo"},
        {"escape off", "KEY=one\\ntwo\n", "KEY", "one\\ntwo", false},
        {"empty value", "KEY=\n", "KEY", ""},
        {"empty key", "=value\n", "", "value"},
        {"key and value trimmed", " \tKEY \f= \tvalue  \r\n", "KEY", "value"},
        {"carriage return before the line feed", "KEY=value\r\nNEXT=x\r\n", "KEY", "value"},
        {"no final line feed", "A=1\nKEY=last", "KEY", "last"},
        {"a line without = is skipped", "stray text\nKEY=v\n", "stray text", std::nullopt},
        {"byte-order mark before a comment", "\xEF\xBB\xBF# Locale file for xx\nKEY=v\n", "KEY", "v"},
        {"byte-order mark before an entry", "\xEF\xBB\xBFKEY=v\n", "KEY", "v"},
        {"invalid UTF-8 is replaced", "KEY=a\xFF\xC3(b\n", "KEY", "a\xEF\xBF\xBD\xEF\xBF\xBD(b"},
        {"an encoded surrogate is replaced", "KEY=\xED\xA0\x80\n", "KEY", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a truncated sequence at the end", "KEY=\xE2\x82", "KEY", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"NUL bytes are kept as text", std::string("KEY=a\0b\n", 8), "KEY", std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        const auto table = LocaleManager::parse(c.text, c.useLinebreak);
        auto it = table.find(c.key);
        // A missing key becomes nullopt, which keeps it apart from a key whose value is empty.
        const std::optional<std::string> got = it == table.end() ? std::nullopt : std::optional(it->second);
        EXPECT_EQ(got, c.value) << c.what;
    }
}

TEST(LocaleParseTest, PlaceholdersAreFilledByIndex) {
    const std::vector<LocaleManager::Param> two = {12, "x"};
    EXPECT_EQ(LocaleManager::fillParameters("{0} and {0}, then {1}", two), "12 and 12, then x");
    // Only index 0 is supplied, so {1} and {2} stay in the text as written.
    EXPECT_EQ(LocaleManager::fillParameters("{1}{2}{0}", {"a"}), "{1}{2}a");
    EXPECT_EQ(LocaleManager::fillParameters("none", two), "none");
    // Inserted text is not scanned again: a parameter that itself reads {0} comes out unchanged
    // instead of being filled once more.
    EXPECT_EQ(LocaleManager::fillParameters("{0}{0}", {"{0}"}), "{0}{0}");
    EXPECT_EQ(LocaleManager::fillParameters("{0} {1}", {1.5, 3.0}), "1.5 3");
}

TEST_F(LocaleManagerTest, BundlesLoadOneATimerStepApartAndReportTheList) {
    manager.addRequiredBundles({bundleOf("en_US"), bundleOf("de_DE"), bundleOf("it_IT")}, record("list"));
    // The first bundle is read inside the call; the others wait for the timer.
    EXPECT_NE(manager.bundle("en_US", "LocalizedStrings"), nullptr);
    EXPECT_EQ(manager.bundle("de_DE", "LocalizedStrings"), nullptr);
    EXPECT_FALSE(manager.requiredBundlesReady());
    // The 1 ms steps run their course within one frame rather than one file a frame.
    test.advance(1.0 / 60);
    EXPECT_NE(manager.bundle("de_DE", "LocalizedStrings"), nullptr);
    EXPECT_EQ(completions, (std::vector<std::string>{"list:failed"})); // it_IT has no file
    EXPECT_FALSE(manager.requiredBundlesReady());

    // Nothing is queued any more, so this single bundle loads and its callback runs before the
    // call returns. The earlier failed list does not keep requiredBundlesReady false.
    manager.addRequiredBundles({bundleOf("he_IL")}, record("second"));
    EXPECT_EQ(completions.back(), "second:ok");
    EXPECT_TRUE(manager.requiredBundlesReady());
}

TEST_F(LocaleManagerTest, ANewListGoesAheadOfWhatIsStillQueued) {
    manager.addRequiredBundles({bundleOf("en_US"), bundleOf("de_DE")}, record("first"));
    // With de_DE still waiting, he_IL is queued in front of it instead of being read in the call.
    // The reads run en_US, he_IL, de_DE, so the second list completes before the first.
    manager.addRequiredBundles({bundleOf("he_IL")}, record("second"));
    EXPECT_NE(manager.bundle("en_US", "LocalizedStrings"), nullptr); // read at once
    EXPECT_EQ(manager.bundle("he_IL", "LocalizedStrings"), nullptr);
    test.advance(1.0 / 60);
    EXPECT_NE(manager.bundle("de_DE", "LocalizedStrings"), nullptr);
    EXPECT_EQ(completions, (std::vector<std::string>{"second:ok", "first:ok"}));
}

TEST_F(LocaleManagerTest, VerboseLinesHaveTheirExactTexts) {
    manager.setVerbose(true);
    manager.setLocaleChain({"en_US"});
    platform::LogCapture log;
    manager.addRequiredBundles({bundleOf("en_US"), bundleOf("en_US"), bundleOf("it_IT")}, {});
    test.advance(0.1);
    EXPECT_EQ(manager.getString("LocalizedStrings", "NOPE"), "");
    // The whole list is compared, so an extra, missing or reordered line fails. The repeated en_US
    // request is reported as available and not read again, and the missing it_IT file gets no
    // loading line.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[LocaleManager] Loading resource bundle en_US/LocalizedStrings.",
                               "[LocaleManager] loadBundle: Bundle en_US/LocalizedStrings is already available.",
                               "[LocaleManager] File locale/it_IT/LocalizedStrings.txt does not exist.",
                               "[LocaleManager] getString(LocalizedStrings, NOPE): No matching resource found.",
                           }));
}

TEST_F(LocaleManagerTest, QuietUnlessVerbose) {
    manager.setLocaleChain({"en_US"});
    platform::LogCapture log;
    manager.addRequiredBundles({bundleOf("en_US"), bundleOf("it_IT")}, {});
    test.advance(0.1);
    manager.getString("LocalizedStrings", "NOPE");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LocaleManagerTest, TheChainIsSearchedInOrderAndAnEmptyTextEndsTheSearch) {
    manager.addRequiredBundles({bundleOf("en_US"), bundleOf("de_DE")}, {});
    test.advance(0.1);
    manager.setLocaleChain({"de_DE", "en_US"});
    EXPECT_EQ(manager.getString("LocalizedStrings", "TWO_LINES"), "erste\nzweite");
    EXPECT_EQ(manager.getString("LocalizedStrings", "ONLY_EN"), "English only");
    // de_DE holds this key with an empty text, and that counts as found: the search does not go on
    // to en_US as it does for ONLY_EN.
    EXPECT_EQ(manager.getString("LocalizedStrings", "EMPTY_IN_DE"), "");
    EXPECT_EQ(manager.getString("OtherBundle", "ONLY_EN"), "");
}

TEST_F(LocaleManagerTest, UnreadableAndDamagedFilesLoseOnlyTheirBundle) {
    TempDir install;
    fs::create_directories(install.path() / "fr_FR" / "LocalizedStrings.txt"); // a folder, not a file
    fs::create_directories(install.path() / "ru_RU");
    std::string binary;
    // 131 is odd, so every 256 consecutive bytes run through all 256 values (0, 131, 6, 137 and so
    // on). The file thus holds line feeds, equals signs, NULs and invalid UTF-8.
    for (int i = 0; i < 70000; ++i) binary += char((i * 131) % 256);
    std::ofstream(install.path() / "ru_RU" / "LocalizedStrings.txt", std::ios::binary) << binary;
    fs::create_directories(install.path() / "de_DE");
    // A megabyte of equals signs is one line with an empty key. Text from the second sign on is
    // dropped, so the value is empty too. The temporary stream closes at the end of the statement,
    // before the manager reads the file.
    std::ofstream(install.path() / "de_DE" / "LocalizedStrings.txt", std::ios::binary) << std::string(1 << 20, '=');
    LocaleManager damaged(test.platform().timers(), install.path());
    bool allLoaded = true;
    int calls = 0;
    damaged.addRequiredBundles({bundleOf("fr_FR"), bundleOf("ru_RU"), bundleOf("de_DE")}, [&](bool ok) {
        allLoaded = ok;
        ++calls;
    });
    test.advance(0.1);
    // The folder in place of the fr_FR file fails the list, yet the two bundles after it still
    // load and the callback runs once.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(allLoaded);
    EXPECT_EQ(damaged.bundle("fr_FR", "LocalizedStrings"), nullptr);
    ASSERT_NE(damaged.bundle("ru_RU", "LocalizedStrings"), nullptr);
    for (const auto& [key, value] : *damaged.bundle("ru_RU", "LocalizedStrings")) {
        // Text that survives the trip through UTF-16 unchanged is valid UTF-8; a stray byte left
        // in the table would not come back the same.
        EXPECT_EQ(LocaleManager::toUtf8(LocaleManager::toUtf16(key)), key);
        EXPECT_EQ(LocaleManager::toUtf8(LocaleManager::toUtf16(value)), value);
    }
    ASSERT_NE(damaged.bundle("de_DE", "LocalizedStrings"), nullptr);
    EXPECT_EQ(damaged.bundle("de_DE", "LocalizedStrings")->at(""), "");
}
