/*
 * Boots the app on storage prepared beforehand and checks what a start does to that data. Each
 * test fills a temporary folder before the harness is built, boots on it, and compares either the
 * preferences as the app reports them or the files left on disk. The storage folder is declared
 * ahead of the app, so it outlives it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "Screens/ScreenManager.h"
#include "platform/Files.h"
#include "support/AppHarness.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
// The temporary stream closes at the end of the statement, so the text is on disk before the app
// starts; binary mode keeps "\n" as one byte for the exact comparisons.
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

bool shown(AppHarness& app, const std::string& screen) {
    const auto screens = app.analytics().screens();
    return std::find(screens.begin(), screens.end(), screen) != screens.end();
}

const char* kHistory = "0%1767100000000%9\n1%0%8\n2%0%9\n3%0%10\n4%0%9\n5%0%10\n6%0%11\n";
} // namespace

// 2147483647 is the largest signed 32-bit value, so counting this start must not move it on.
TEST(StoredStateStartupTest, ARunCountAtTheTopOfTheRangeStaysThere) {
    TempDir storage;
    write(storage.path() / "UserPrefs.json", R"({"setupDone": "1", "RunCount": "2147483647"})");
    AppHarness::Options options;
    options.storage = storage.path();
    AppHarness app(options);
    ASSERT_TRUE(app.boot());
    EXPECT_EQ(app.pref("RunCount"), "2147483647");
}

TEST(StoredStateStartupTest, AReadOnlyStorageIsTheUsersDataAndStaysUnchanged) {
    TempDir storage;
    write(storage.path() / "UserPrefs.json",
          R"({"setupDone": "1", "RunCount": "4", "maxPushups": "8", "PROPERTY_CURR_WORKOUT": "1"})");
    write(storage.path() / "WorkoutHistory.his", kHistory);
    // Taken before the harness exists, so a write during construction, boot or the two seconds of
    // running would show.
    const auto before = folderSnapshot(storage.path());
    AppHarness::Options options;
    options.storage = storage.path();
    options.storageReadOnly = true;
    AppHarness app(options);
    ASSERT_TRUE(app.boot());
    EXPECT_TRUE(shown(app, "main")) << "no second calibration";
    EXPECT_FALSE(ScreenManager::isCreated("howTo"));
    EXPECT_EQ(app.pref("RunCount"), "5"); // this run counts, in memory
    app.advance(2);
    EXPECT_EQ(folderSnapshot(storage.path()), before);
}

TEST(StoredStateStartupTest, PreferencesThatCannotBeReadAreNeverReplacedByDefaults) {
    TempDir storage;
    // Too large to be a preferences file, yet the user's: it must survive the run byte for byte.
    std::string prefs = R"({"setupDone": "1", "maxPushups": "8"})";
    // JSON allows trailing spaces, so size alone makes this file unacceptable.
    prefs += std::string(platform::files::STORE_READ_LIMIT, ' ');
    write(storage.path() / "UserPrefs.json", prefs);
    write(storage.path() / "WorkoutHistory.his", kHistory);
    AppHarness::Options options;
    options.storage = storage.path();
    AppHarness app(options);
    ASSERT_TRUE(app.boot());
    EXPECT_TRUE(shown(app, "howTo")); // defaults in memory: the app is still usable
    app.advance(2);
    EXPECT_EQ(platform::files::readFile(storage.path() / "UserPrefs.json", 1 << 24).text, prefs);
    EXPECT_EQ(platform::files::readText(storage.path() / "WorkoutHistory.his"), kHistory);
}
