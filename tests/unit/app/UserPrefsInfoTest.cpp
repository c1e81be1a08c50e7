/*
 * Checks how reminder and workout settings are read from the stored preferences, written back and
 * announced. info() hands out the settings object of the current context with a counting scheduler
 * attached, and pref() looks at the raw text underneath. Between them a test can compare what the
 * object reports, what is stored, which analytics events were sent and how often reminders were
 * rescheduled.
 */
#include <gtest/gtest.h>

#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "platform/Log.h"
#include "support/TestPlatform.h"

namespace {
struct UserPrefsInfoTest : ::testing::Test, AppFixtureBase {
    int reschedules = 0;
    UserPrefsInfo& info() {
        UserPrefsInfo& i = UserPrefsInfo::getInst();
        // Attached on each access, so a reschedule is counted before any test can trigger one.
        i.setReminderScheduler([this] { ++reschedules; });
        return i;
    }
    std::string pref(const char* key) { return UserPrefs::getInst().getProperty(key).value_or("(absent)"); }
};
// Seven entries, as in the stored list; for an interval the first one holds the number of days.
const std::vector<std::string> kEvery3 = {"3", "", "", "", "", "", ""};
const std::vector<std::string> kOff(7);
} // namespace

TEST_F(UserPrefsInfoTest, FreshInstallReadsRemindersOffAt1630WithTheSingleDayEntry) {
    EXPECT_EQ(info().getReminderType(), UserPrefsInfo::REMINDERS_OFF);
    // Minutes after midnight: 16 * 60 + 30 = 990.
    EXPECT_EQ(info().getWorkoutReminderTime(), 990);
    EXPECT_EQ(info().getReminders(), std::vector<std::string>{"2"});
    EXPECT_EQ(info().getReminderDay(0), 2);
    EXPECT_EQ(info().getWorkoutTimeInMins(), 10);
    EXPECT_TRUE(info().isTrainerVoice());
    EXPECT_FALSE(info().getCurrWorkout().has_value());
}

TEST_F(UserPrefsInfoTest, EveryThreeDaysAt715IsStoredReportedAndRescheduled) {
    info().setReminders(UserPrefsInfo::REMINDERS_EVERY, kEvery3, 435);
    EXPECT_EQ(pref("REMINDER_TYPE"), "-3");
    EXPECT_EQ(pref("REMINDER_TIME"), "435");
    // The seven entries are joined by six commas, which keeps their positions when read back.
    EXPECT_EQ(pref("WIZARD_DAYS"), "3,,,,,,");
    EXPECT_EQ(reschedules, 1);
    EXPECT_EQ(test.analytics().events(), (std::vector<std::string>{"REMINDERS/TIME_435"}));

    // The next run reads the same choice back.
    TestPlatform next(test.storageDir());
    // While this context exists, getInst() gives its own objects, which must load the choice from
    // the shared storage directory.
    AppContext nextRun(next.platform());
    const UserPrefsInfo& again = UserPrefsInfo::getInst();
    EXPECT_EQ(again.getReminderType(), -3);
    EXPECT_EQ(again.getReminders(), kEvery3);
    EXPECT_EQ(again.getReminderDay(0), 3);
    EXPECT_EQ(again.getReminderDay(1), 0);
    EXPECT_EQ(again.getWorkoutReminderTime(), 435);
}

TEST_F(UserPrefsInfoTest, SwitchingOffKeepsTheTimeSendsNoTimeEventAndStillReschedules) {
    info().setReminders(UserPrefsInfo::REMINDERS_EVERY, kEvery3, 435);
    // Drops the TIME_435 event of the first call, so that the check below sees the second call
    // alone.
    test.analytics().reports.clear();
    // No time is passed here, which leaves the stored 435 as it was.
    info().setReminders(UserPrefsInfo::REMINDERS_OFF, kOff);
    EXPECT_EQ(pref("REMINDER_TYPE"), "-1");
    EXPECT_EQ(pref("WIZARD_DAYS"), ",,,,,,");
    EXPECT_EQ(pref("REMINDER_TIME"), "435");
    EXPECT_TRUE(test.analytics().events().empty());
    EXPECT_EQ(reschedules, 2);
}

TEST_F(UserPrefsInfoTest, TrainerVoiceIsReadOnEveryAccess) {
    // The same reference is kept across both writes, so a value cached in the object would show.
    UserPrefsInfo& i = info();
    UserPrefs::getInst().setProperty("TrainerVoice", "false");
    EXPECT_FALSE(i.isTrainerVoice());
    UserPrefs::getInst().setProperty("TrainerVoice", "true");
    EXPECT_TRUE(i.isTrainerVoice());
}

TEST_F(UserPrefsInfoTest, DamagedStoredValuesReadAsZeroAndAreWrittenBack) {
    UserPrefs::getInst().setProperty("WORKOUT_TIME", "ten");
    UserPrefs::getInst().setProperty("REMINDER_TIME", "");
    // Has to exist before info() reads the settings, or the line about "ten" would go unrecorded.
    platform::LogCapture log;
    EXPECT_EQ(info().getWorkoutTimeInMins(), 0);
    EXPECT_TRUE(log.contains("WORKOUT_TIME held \"ten\""));
    EXPECT_EQ(info().getWorkoutReminderTime(), 0);
    EXPECT_EQ(pref("WORKOUT_TIME"), "0");
    EXPECT_EQ(pref("REMINDER_TIME"), "0");
}
