/*
 * Checks the string store for preferences: which defaults it adds, what it keeps, and how text
 * turns into numbers and flags. Tests that need stored content write UserPrefs.json before the
 * first getInst() of their context, because that is when the file is read. The others change
 * values through setProperty() and read them back by way of the numeric and flag helpers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <map>

#include "Preferences/UserPrefs.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "support/TestPlatform.h"

namespace {
struct UserPrefsTest : ::testing::Test, AppFixtureBase {
    // Call it before getInst(); content written later would not be what the store loaded.
    void writePrefsFile(const std::string& text) {
        std::ofstream(test.storageDir() / "UserPrefs.json", std::ios::binary) << text;
    }
};
} // namespace

TEST_F(UserPrefsTest, FreshInstallWritesEveryDefaultDurably) {
    const std::map<std::string, std::string> expected = {
        {"Language", "en_US"},      {"TrainerVoice", "true"},     {"RunCount", "0"},
        {"Rated", "0"},             {"setupDone", "0"},           {"offeredReminders", "0"},
        {"lastTrainer", "Ezo"},     {"REST_TIME", "15"},          {"maxPushups", "0"},
        {"PROPERTY_CURR_WORKOUT", "0"}, {"numWorkoutsLastRecalc", "0"}, {"helpSelfie", "0"},
        {"helpFreestyle", "0"},     {"firstTimeSelfie", "1"},     {"WIZARD_DAYS", "2"},
        {"WORKOUT_TIME", "10"},     {"REMINDER_TIME", "990"},     {"REMINDER_TYPE", "-1"},
        {"VOICE_REMINDER", "1"},
    };
    // Called for its effect alone: creating the store writes the defaults.
    UserPrefs::getInst();
    // What a later run reads from disk.
    platform::KeyValueStore reread(test.storageDir() / "UserPrefs.json");
    // Compares the whole map, so an extra key fails as much as a missing one. A new default needs
    // an entry above.
    EXPECT_EQ(reread.all(), expected);
}

TEST_F(UserPrefsTest, StoredValuesAreNeverReplacedByDefaults) {
    writePrefsFile(R"({"REST_TIME": "", "maxPushups": "lots", "Language": "de_DE", "RunCount": "4"})");
    UserPrefs& prefs = UserPrefs::getInst();
    EXPECT_EQ(prefs.getProperty("REST_TIME"), "");
    EXPECT_EQ(prefs.getProperty("maxPushups"), "lots");
    EXPECT_EQ(prefs.getProperty("Language"), "de_DE");
    EXPECT_EQ(UserPrefs::getRunCount(), 4);
    // The text stays "lots" in the store; just the numeric read falls back to 0.
    EXPECT_EQ(prefs.getInt("maxPushups"), 0);
    // A key the file lacks is still filled in, next to the stored ones.
    EXPECT_EQ(prefs.getProperty("lastTrainer"), "Ezo");
}

TEST_F(UserPrefsTest, NumericReadsCutToIntegersAndTreatAnythingElseAsZero) {
    // Fractions are cut toward zero, so -3.7 gives -3. The whole text must be a decimal number,
    // with blanks around it allowed: "12abc" and "0x10" give 0. Finite values beyond int stop at
    // its limits, whereas 1e999 overflows a double and gives 0.
    const std::pair<std::optional<std::string>, int> cases[] = {
        {"12", 12},   {"-3", -3},      {"3.7", 3},   {"-3.7", -3},     {" 7 ", 7},  {"+5", 5},
        {"1e3", 1000}, {"", 0},        {"  ", 0},    {"abc", 0},       {"12abc", 0}, {"0x10", 0},
        {"nan", 0},   {"inf", 0},      {"1e999", 0}, {"99999999999", INT_MAX},       {"-99999999999", INT_MIN},
        {std::nullopt, 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(UserPrefs::toInt(text), value) << text.value_or("(absent)");
}

TEST_F(UserPrefsTest, OnlyTheExactTextOneIsAFlagThatIsSet) {
    UserPrefs& prefs = UserPrefs::getInst();
    // The text is compared, not its numeric value: "01" would read as 1 but is no set flag.
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"true", false}, {"01", false}, {" 1", false},
                                                  {"", false}, {"0", false}};
    for (const auto& [text, set] : cases) {
        prefs.setProperty("Rated", text);
        EXPECT_EQ(UserPrefs::isProperty("Rated"), set) << text;
    }
    EXPECT_FALSE(UserPrefs::isProperty("neverWritten"));
}

TEST_F(UserPrefsTest, RunCountOfAMissingOrNonNumericValueIsZero) {
    UserPrefs& prefs = UserPrefs::getInst();
    prefs.setProperty("RunCount", "two");
    EXPECT_EQ(UserPrefs::getRunCount(), 0);
    // Counting up from a bad value starts at 0 + 1, which replaces the text by a number.
    prefs.setInt("RunCount", UserPrefs::getRunCount() + 1);
    EXPECT_EQ(prefs.getProperty("RunCount"), "1");
}

TEST_F(UserPrefsTest, ADamagedFileIsKeptAsideWithADebugLineAndTheDefaultsApply) {
    const std::string damaged[] = {"", "{", "\xff\xfe\x00garbage", "[1, 2]", std::string(100000, '{')};
    for (const auto& text : damaged) {
        TestPlatform run;
        // A context for each text makes getInst() load that text afresh instead of reusing the
        // store of the round before.
        AppContext context(run.platform());
        std::ofstream(run.storageDir() / "UserPrefs.json", std::ios::binary) << text;
        platform::LogCapture log;
        EXPECT_EQ(UserPrefs::getInst().getProperty("REST_TIME"), "15");
        size_t aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(run.storageDir()))
            if (entry.path().filename().string().find(".damaged") != std::string::npos) ++aside;
        // Exactly one copy is kept for each damaged file, even when the file has no content.
        EXPECT_EQ(aside, 1u) << "content of size " << text.size();
        EXPECT_FALSE(log.lines().empty());
    }
}
