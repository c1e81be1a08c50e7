/*
 * Builds packages with a missing or altered locale file and checks that English text stands in and
 * the log says why. The order is fixed: files first, then the platform and context, then the
 * language preference, and only then Localer::Init, which loads what the preference names. Steps
 * of 0.05 s run until its callback fires, for at most 100 of them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Preferences/UserPrefs.h"
#include "Localization/LocaleManager.h"
#include "Localization/Localer.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "support/TempDir.h"
#include "support/TestPlatform.h"

namespace fs = std::filesystem;

TEST(LocaleFallbackTest, AMissingLocaleFileFallsBackToEnglishAndSaysSo) {
    TempDir package;
    fs::create_directories(package.path() / "locale" / "en_US");
    // English is the only file in this package, so the Hebrew asked for below cannot be found.
    fs::copy_file(TestPlatform::packageDir() / "locale" / "en_US" / "LocalizedStrings.txt",
                  package.path() / "locale" / "en_US" / "LocalizedStrings.txt");
    TestPlatform test({}, package.path());
    AppContext context(test.platform());
    UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_LANGUAGE, "he_IL");
    // Started before Init, since the message is logged while loading.
    platform::LogCapture log;
    bool ready = false;
    Localer::Init([&] { ready = true; });
    for (int i = 0; i < 100 && !ready; ++i) test.advance(0.05);
    ASSERT_TRUE(ready);
    EXPECT_TRUE(log.contains("fall back to English"));
    // Shown reversed, as every Hebrew text is, but the words are the English ones.
    EXPECT_EQ(Localer::getInstance().getStr("YES"), "seY");
}

// One value far over any real text (a damaged or hostile file) would be laid out whole on every
// showing: it is refused, and the English text stands in for it.
TEST(LocaleFallbackTest, AValueOverTheBoundIsDamageAndTheEnglishTextIsShown) {
    TempDir package;
    for (const char* code : {"en_US", "de_DE"}) {
        fs::create_directories(package.path() / "locale" / code);
        fs::copy_file(TestPlatform::packageDir() / "locale" / code / "LocalizedStrings.txt",
                      package.path() / "locale" / code / "LocalizedStrings.txt");
    }
    const auto de = package.path() / "locale" / "de_DE" / "LocalizedStrings.txt";
    std::string text = platform::files::readText(de).value_or("");
    const auto replace = [&](const std::string& line, const std::string& by) {
        // The line breaks on both sides make this match a whole line and not the end of a longer
        // key; at + 1 steps over the first one. The file's first line has none before it and would
        // not be found.
        const size_t at = text.find("\n" + line + "\n");
        ASSERT_NE(at, std::string::npos) << line;
        text.replace(at + 1, line.size(), by);
    };
    // One byte over the bound. With a limit of 4096 this is the 4097 named in the log below.
    replace("YES=Ja", "YES=" + std::string(LocaleManager::MAX_VALUE_BYTES + 1, 'x'));
    replace("NO=Nein", "NO=" + std::string(LocaleManager::MAX_VALUE_BYTES, 'n')); // at the bound: kept
    ASSERT_TRUE(platform::files::writeWhole(de, text));
    TestPlatform test({}, package.path());
    AppContext context(test.platform());
    UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_LANGUAGE, "de_DE");
    platform::LogCapture log;
    bool ready = false;
    Localer::Init([&] { ready = true; });
    for (int i = 0; i < 100 && !ready; ++i) test.advance(0.05);
    ASSERT_TRUE(ready);
    EXPECT_TRUE(log.contains("the value of YES is 4097 bytes"));
    // Only the refused key falls back. NO, exactly at the bound, keeps its German value, so the
    // rest of the file is still used.
    EXPECT_EQ(Localer::getInstance().getStr("YES"), "Yes");
    EXPECT_EQ(Localer::getInstance().getStr("NO").size(), LocaleManager::MAX_VALUE_BYTES);
    EXPECT_EQ(Localer::getInstance().getStr("OK"), "OK");
}
