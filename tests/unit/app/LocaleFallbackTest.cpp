/*
 * Starts the locale service from a package that holds only the English file while the stored
 * language is Hebrew, and expects a logged fallback with English words.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Preferences/UserPrefs.h"
#include "Utils/Localer.h"
#include "platform/Log.h"
#include "support/TempDir.h"
#include "support/TestPlatform.h"

namespace fs = std::filesystem;

TEST(LocaleFallbackTest, AMissingLocaleFileFallsBackToEnglishAndSaysSo) {
    TempDir package;
    fs::create_directories(package.path() / "locale" / "en_US");
    fs::copy_file(TestPlatform::packageDir() / "locale" / "en_US" / "LocalizedStrings.txt",
                  package.path() / "locale" / "en_US" / "LocalizedStrings.txt");
    TestPlatform test({}, package.path());
    AppContext context(test.platform());
    // The language has to be stored before Init, which picks the locale to load.
    UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_LANGUAGE, "he_IL");
    platform::LogCapture log;
    bool ready = false;
    Localer::Init([&] { ready = true; });
    // Loading finishes on timers, so time is stepped by hand, for at most 100 * 0.05 = 5 simulated
    // seconds.
    for (int i = 0; i < 100 && !ready; ++i) test.advance(0.05);
    ASSERT_TRUE(ready);
    EXPECT_TRUE(log.contains("fall back to English"));
    // Shown reversed, as every Hebrew text is, but the words are the English ones.
    EXPECT_EQ(Localer::getInstance().getStr("YES"), "seY");
}
