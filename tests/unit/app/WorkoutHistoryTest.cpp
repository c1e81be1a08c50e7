/*
 * Checks the workout history against the exact bytes of its file, one "id%date%pushups" line a
 * record, where date 0 marks a planned workout and id -1 a freestyle one. The history reads the
 * file when it is constructed, answers sums and lookups from memory, and writes the file again
 * after a registration or correction. The tests therefore prepare the file, the preferences or the
 * clock first, then get the history, change it, and compare the file and the totals. Further
 * groups cover damaged input, failing disks, time zones and the copies kept before a correction.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>

#include "Exercising/WorkoutHistory.h"
#include "Preferences/UserPrefs.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "support/TempDir.h"
#include "support/ScopedTimeZone.h"
#include "support/TestPlatform.h"
#include "support/DiskFault.h"

namespace fs = std::filesystem;

namespace {
// Each test has its own storage folder and clock. A test that needs an existing file must write it
// before its first getInst, because the history reads it on construction.
struct WorkoutHistoryTest : ::testing::Test, AppFixtureBase {
    fs::path file() const { return test.storageDir() / "WorkoutHistory.his"; }
    void writeFile(const std::string& text) { std::ofstream(file(), std::ios::binary) << text; }
    std::string readFile() const { return platform::files::readText(file()).value_or("(no file)"); }
};

// Turns a wall-clock time into epoch milliseconds by the time zone in force at the call, so a
// ScopedTimeZone must be set up first. A day of zero or less is allowed: mktime carries 15 January
// minus 30 days back to 16 December.
int64_t localMillis(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // Lets the C library decide whether summer time holds on that date; a fixed 0 or 1 would shift
    // times on the other side of a change by an hour.
    t.tm_isdst = -1;
    return int64_t(std::mktime(&t)) * 1000;
}
} // namespace

TEST_F(WorkoutHistoryTest, NoFileIsAnEmptyHistory) {
    WorkoutHistory& h = WorkoutHistory::getInst();
    EXPECT_TRUE(h.records().empty());
    EXPECT_EQ(h.getWorkoutsSum(), 0);
    EXPECT_EQ(h.getPushupsSum(), 0);
    EXPECT_EQ(h.getLast30DaysWorkoutsNum(), 0);
    EXPECT_EQ(h.getLast30DaysPushups(), 0);
    EXPECT_EQ(h.getLast2WeeksWorkoutsNum(), 0);
    EXPECT_EQ(h.getNewWorkoutID(), 0);
    EXPECT_FALSE(fs::exists(file()));
}

// The freestyle record goes right before the line of the workout that is next, so dated lines stay
// ahead of planned ones. The sums count the four dated records, 9 + 8 + 9 + 12 = 38, and leave the
// plan out.
TEST_F(WorkoutHistoryTest, FreestyleWhileWorkoutThreeIsNextGoesBeforeItsLine) {
    writeFile("0%1767100000000%9\n1%1767200000000%8\n2%1767250000000%9\n3%0%10\n4%0%9\n5%0%10\n6%0%11\n");
    UserPrefs::getInst().setProperty("PROPERTY_CURR_WORKOUT", "3");
    WorkoutHistory& h = WorkoutHistory::getInst();
    h.registerWorkout(-1, 12, 1767268800000);
    EXPECT_EQ(readFile(), "0%1767100000000%9\n1%1767200000000%8\n2%1767250000000%9\n-1%1767268800000%12\n"
                          "3%0%10\n4%0%9\n5%0%10\n6%0%11\n");
    EXPECT_EQ(h.getWorkoutsSum(), 4);
    EXPECT_EQ(h.getPushupsSum(), 38);
    EXPECT_EQ(h.getLast30DaysWorkoutsNum(), 4);
    EXPECT_EQ(h.getLast30DaysPushups(), 38);
    EXPECT_EQ(h.getLast2WeeksWorkoutsNum(), 4);
}

TEST_F(WorkoutHistoryTest, FreestyleWithoutItsNextPlannedWorkoutKeepsDatedRecordsFirst) {
    // No record has id 9, so the place cannot be found by id and falls back to the front of the
    // planned records, or to the end when nothing is planned.
    UserPrefs::getInst().setProperty("PROPERTY_CURR_WORKOUT", "9");
    WorkoutHistory& h = WorkoutHistory::getInst();
    h.registerWorkout(-1, 5, 1000);
    EXPECT_EQ(readFile(), "-1%1000%5\n"); // nothing planned: at the end
    h.registerWorkout(4, 10, std::nullopt);
    h.registerWorkout(-1, 6, 2000);
    EXPECT_EQ(readFile(), "-1%1000%5\n-1%2000%6\n4%0%10\n");
}

TEST_F(WorkoutHistoryTest, RegisteringAPlannedIdFillsThatRecordInPlace) {
    WorkoutHistory& h = WorkoutHistory::getInst();
    for (int id = 0; id < 3; ++id) h.registerWorkout(id, 9 + id, std::nullopt);
    // Zero push-ups with a date is a done workout: the date decides, not the count. That is why
    // this record survives deleteFutureWorkouts below.
    h.registerWorkout(0, 0, 5000);
    EXPECT_EQ(readFile(), "0%5000%0\n1%0%10\n2%0%11\n");
    // Drops planned records in memory without saving. The next new id follows the last one left,
    // 0, and so becomes 1, while the file keeps its old lines.
    h.deleteFutureWorkouts();
    EXPECT_EQ(h.getNewWorkoutID(), 1);
    EXPECT_EQ(readFile(), "0%5000%0\n1%0%10\n2%0%11\n"); // until the next registration
}

// An id can occur twice, and the later line wins: id 2 gives 6 push-ups, not 5. The new id is one
// above it, 3.
TEST_F(WorkoutHistoryTest, LookupByIdTakesTheRecordNearestTheEnd) {
    writeFile("-1%100%1\n2%200%5\n2%300%6\n");
    WorkoutHistory& h = WorkoutHistory::getInst();
    ASSERT_NE(h.getWorkoutById(2), nullptr);
    EXPECT_EQ(h.getWorkoutById(2)->pushups, 6);
    EXPECT_EQ(h.getWorkoutById(7), nullptr);
    EXPECT_EQ(h.getNewWorkoutID(), 3);
}

// Freestyle ids take no part in numbering, so the first plan still starts at 0.
TEST_F(WorkoutHistoryTest, OnlyFreestyleRecordsGiveNewIdZero) {
    writeFile("-1%100%1\n-1%200%5\n");
    EXPECT_EQ(WorkoutHistory::getInst().getNewWorkoutID(), 0);
}

TEST_F(WorkoutHistoryTest, OnlyLinesOfThreeIntegersInRangeAreRecords) {
    struct Case {
        const char* line;
        std::optional<WorkoutRecord> record;
    };
    // The limits are tested from both sides: id 999999999 is accepted and 1000000000 refused, and
    // likewise 1000000 and 1000001 push-ups. A date of 0 becomes nullopt, which is allowed for a
    // planned id but not for -1.
    const Case cases[] = {
        {"3%0%11", WorkoutRecord(3, std::nullopt, 11)},
        {"-1%1767268800000%12", WorkoutRecord(-1, 1767268800000, 12)},
        {"0%1%0", WorkoutRecord(0, 1, 0)},
        {"999999999%253402300799999%1000000", WorkoutRecord(999999999, 253402300799999, 1000000)},
        {"007%0%5", WorkoutRecord(7, std::nullopt, 5)}, // a record, but not as written: kept aside
        // Not records: a save would write them back as something else.
        {"%%", std::nullopt},
        {"%", std::nullopt},
        {"nan%inf%-inf", std::nullopt},
        {"1e308%1%1", std::nullopt},
        {"2.9%1500000000000%7", std::nullopt},
        {"3%-5%11", std::nullopt},
        {"3%soon%11", std::nullopt},
        {"4%100", std::nullopt},
        {"5%100%6%extra", std::nullopt},
        {" 5%100%6", std::nullopt},
        {"+5%100%6", std::nullopt},
        {"-1%0%5", std::nullopt},         // freestyle is always dated
        {"-2%100%5", std::nullopt},
        {"2147483647%100%5", std::nullopt}, // ids must leave room to grow
        {"1000000000%0%5", std::nullopt},
        {"5%253402300800000%6", std::nullopt},
        {"5%100%1000001", std::nullopt},
        {"5%100%-1", std::nullopt},
        {"99999999999999999999%1%1", std::nullopt},
        {"no percent sign", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(WorkoutRecord::fromLine(c.line), c.record) << c.line;
}

TEST_F(WorkoutHistoryTest, EveryLineEndingSeparatesRecords) {
    const std::vector<WorkoutRecord> two = {WorkoutRecord(0, 100, 9), WorkoutRecord(1, std::nullopt, 8)};
    for (const char* text : {"0%100%9\n1%0%8\n", "0%100%9\n1%0%8", "0%100%9\r\n1%0%8\r\n", "0%100%9\r1%0%8\r",
                             "0%100%9\r\n\r\n1%0%8"}) {
        // Starts at -1 so that the check for 0 also proves parse sets the count when nothing is
        // damaged. Blank lines are skipped and not counted as damage.
        int damaged = -1;
        EXPECT_EQ(WorkoutHistory::parse(text, &damaged), two) << text;
        EXPECT_EQ(damaged, 0) << text;
    }
}

TEST_F(WorkoutHistoryTest, AMissingFinalLineFeedGivesTheSameRecords) {
    const auto with = WorkoutHistory::parse("0%100%9\n1%0%8\n");
    EXPECT_EQ(WorkoutHistory::parse("0%100%9\n1%0%8"), with);
    EXPECT_EQ(with.size(), 2u);
}

TEST_F(WorkoutHistoryTest, DamagedLinesAreLoggedAndTheOriginalIsKeptBeforeTheRewrite) {
    const std::string original = "0%100%9\ngarbage\n1%oops%8\n2%0%9\n";
    writeFile(original);
    // Must be in place before the first getInst, since the damage is logged while the file is
    // being read.
    platform::LogCapture log;
    WorkoutHistory& h = WorkoutHistory::getInst();
    EXPECT_EQ(h.records().size(), 2u);
    EXPECT_TRUE(log.contains("2 damaged line(s)"));
    fs::path aside;
    for (const auto& e : fs::directory_iterator(test.storageDir()))
        if (e.path().filename().string().starts_with("WorkoutHistory.his.damaged")) aside = e.path();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(platform::files::readText(aside), original);

    // A multiset, so a copy that was overwritten and a copy that was made twice would both show up
    // as a difference.
    const auto kept = [&] {
        std::multiset<std::string> out;
        for (const auto& [name, content] : folderSnapshot(test.storageDir()))
            if (name.starts_with("WorkoutHistory.his.damaged")) out.insert(content);
        return out;
    };
    EXPECT_EQ(kept(), std::multiset<std::string>{original});

    // Another damage in the same millisecond (read by a new history, as the next run would) keeps
    // its own copy beside the first.
    const std::string second = "0%100%9\n2%0%9\n3%%\n";
    writeFile(second);
    { WorkoutHistory again(context); }
    EXPECT_EQ(kept(), (std::multiset<std::string>{original, second}));

    // This history still holds what it read from the first text, records 0 and 2, so the save
    // fills record 2 and drops the damaged lines. Their text remains in the copies.
    h.registerWorkout(2, 9, 500);
    EXPECT_EQ(readFile(), "0%100%9\n2%500%9\n");
}

// Whatever the file holds, the history must load, accept a new plan entry and write a file that
// parses back to the same records as in memory.
TEST_F(WorkoutHistoryTest, BadFilesNeverStopTheHistory) {
    std::string binary;
    // 37 and 256 share no factor, so each run of 256 bytes holds every byte value once, line ends,
    // percent signs and zero bytes included.
    for (int i = 0; i < 4096; ++i) binary += char(i * 37 % 256);
    std::string huge;
    for (int i = 0; i < 50000; ++i) huge += "%%%\n1%2%3%%\xff\n";
    // The byte order mark is a literal of its own because the 0 after it would otherwise be read
    // as part of the last hex escape.
    const std::string files[] = {"", "\n\n\n", binary, huge, "\xef\xbb\xbf" "0%0%9\n", std::string(1 << 20, '%')};
    for (const auto& text : files) {
        TestPlatform run;
        AppContext context(run.platform());
        std::ofstream(run.storageDir() / "WorkoutHistory.his", std::ios::binary) << text;
        WorkoutHistory& h = WorkoutHistory::getInst();
        h.getLast30DaysPushups();
        h.registerWorkout(h.getNewWorkoutID(), 8, std::nullopt);
        EXPECT_EQ(WorkoutHistory::parse(*platform::files::readText(run.storageDir() / "WorkoutHistory.his")),
                  h.records());
    }
}

TEST_F(WorkoutHistoryTest, RewritesReplaceTheFileWhole) {
    WorkoutHistory& h = WorkoutHistory::getInst();
    h.registerWorkout(0, 9, std::nullopt);
    // A second name for the old file: rewriting in place would change what it shows.
    fs::create_hard_link(file(), test.storageDir() / "before");
    // A save that swaps in a new file leaves the linked old one with its text, so an interrupted
    // write cannot leave half a history under the real name.
    h.registerWorkout(0, 7, 900);
    EXPECT_EQ(platform::files::readText(test.storageDir() / "before"), "0%0%9\n");
    EXPECT_EQ(readFile(), "0%900%7\n");
    EXPECT_FALSE(fs::exists(test.storageDir() / "WorkoutHistory.his.tmp"));
}

// Without a folder to save in, the second registration must still find the first in memory and
// fill it. readHistory then returns that one record, not an empty list.
TEST(WorkoutHistoryMemoryTest, WithoutPrivateStorageTheHistoryLivesInMemory) {
    platform::Platform device(std::make_unique<platform::VirtualClock>(), platform::Paths{"/nonexistent", {}}, true);
    AppContext context(device);
    WorkoutHistory& h = WorkoutHistory::getInst();
    h.registerWorkout(0, 9, std::nullopt);
    h.registerWorkout(0, 9, 1000);
    EXPECT_EQ(h.readHistory().size(), 1u);
    EXPECT_EQ(h.getWorkoutsSum(), 1);
}

// The 30 days are today and the 29 calendar days before it, the two weeks today and 13 before. At
// 00:30 a window of plain hours would differ: 23:59 on the fourteenth day before is little more
// than 13 times 24 hours ago, yet it lies outside the two weeks.
TEST_F(WorkoutHistoryTest, DayWindowsCountTodayAndTheCalendarDaysBeforeItInLocalTime) {
    struct Case {
        const char* tz;
        int year, month, day; // today, at 00:30
    };
    // In these POSIX zone strings the sign is reversed: TST-05:30 lies five and a half hours east
    // of Greenwich and XST8 eight hours west.
    const Case cases[] = {
        {"TST-05:30", 2026, 1, 15},
        {"XST8", 2026, 1, 15},
        {"UTC0", 2026, 1, 15},
        // The day after a change and a week on: the windows hold a 23- or 25-hour day.
        {"Europe/Berlin", 2026, 3, 30},
        {"Europe/Berlin", 2026, 4, 5},
        {"Europe/Berlin", 2026, 10, 26},
        {"Europe/Berlin", 2026, 11, 1},
        {"America/New_York", 2026, 3, 9},
        {"America/New_York", 2026, 3, 15},
        {"America/New_York", 2026, 11, 2},
        {"America/New_York", 2026, 11, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + std::to_string(c.month) + "/" + std::to_string(c.day));
        // Comes before the clock and the dates are set, as localMillis reads the zone in force.
        ScopedTimeZone zone(c.tz);
        TestPlatform run;
        AppContext context(run.platform());
        run.clock().setEpochMillis(localMillis(c.year, c.month, c.day, 0, 30));
        UserPrefs::getInst().setProperty("PROPERTY_CURR_WORKOUT", "99");
        // Wall-clock times `daysBefore` calendar days before today (the C library normalises the day).
        const auto at = [&](int daysBefore, int hour, int minute) {
            return localMillis(c.year, c.month, c.day - daysBefore, hour, minute);
        };
        std::string text;
        const int64_t dates[] = {
            at(30, 23, 59), // thirtieth calendar day before today: in neither
            at(29, 0, 0),   // 30 days only
            at(14, 23, 59), // fourteenth day before today: 30 days only
            at(13, 0, 0),   // both
            at(1, 23, 0),   // yesterday evening: both
            at(0, 0, 10),   // today: both
        };
        // Doubling gives the records 1, 2, 4, 8, 16 and 32 push-ups, so a sum tells exactly which
        // were counted: 62 is all but the first.
        int pushups = 1;
        for (int64_t d : dates) {
            text += "-1%" + std::to_string(d) + "%" + std::to_string(pushups) + "\n";
            pushups *= 2;
        }
        // A planned record, which none of the totals may count.
        text += "0%0%9\n";
        std::ofstream(run.storageDir() / "WorkoutHistory.his", std::ios::binary) << text;
        const WorkoutHistory& h = WorkoutHistory::getInst();
        EXPECT_EQ(h.getWorkoutsSum(), 6);
        EXPECT_EQ(h.getLast30DaysWorkoutsNum(), 5);
        EXPECT_EQ(h.getLast30DaysPushups(), 2 + 4 + 8 + 16 + 32);
        EXPECT_EQ(h.getLast2WeeksWorkoutsNum(), 3);
    }
}

TEST_F(WorkoutHistoryTest, AWorkoutLateOnTheDayBeforeTheTwoWeeksIsOutsideThemAfterAChange) {
    // Berlin went to summer time on 29 March 2026: on 5 April the two weeks begin at midnight on
    // 23 March (23:00 UTC on the 22nd), so 23:30 on 22 March is the day before them.
    ScopedTimeZone zone("Europe/Berlin");
    test.clock().setEpochMillis(1775341800000); // 2026-04-05 00:30 CEST
    UserPrefs::getInst().setProperty("PROPERTY_CURR_WORKOUT", "99");
    // Midnight on 5 April minus 13 times 24 hours would be 23:00 on 22 March, because one of those
    // days had 23 hours. The first record would then be counted by mistake.
    writeFile("-1%1774218600000%5\n-1%1774220400000%7\n"); // 22 March 23:30 CET, 23 March 00:00 CET
    WorkoutHistory& h = WorkoutHistory::getInst();
    EXPECT_EQ(h.getLast2WeeksWorkoutsNum(), 1);
    EXPECT_EQ(h.getLast30DaysWorkoutsNum(), 2);
}

TEST_F(WorkoutHistoryTest, AFailedSaveKeepsEveryChangeAndTheNextGoodSaveWritesThemAllInOrder) {
    writeFile("0%0%9\n1%0%8\n");
    WorkoutHistory& h = WorkoutHistory::getInst();
    // From here saves fail as on a full disk, while reading the file still works.
    DiskFault disk(ENOSPC);
    h.registerWorkout(0, 7, 1767100000000);
    h.registerWorkout(WorkoutRecord::DYNAMIC_FLAG, 12, 1767100100000);
    // A retry that fails again must neither lose the two changes nor mark them as saved.
    h.retrySave();
    EXPECT_TRUE(h.hasUnsavedChanges());
    EXPECT_EQ(readFile(), "0%0%9\n1%0%8\n") << "the old file stays whole";
    // A showing reads nothing over the changes in memory.
    EXPECT_EQ(h.readHistory().size(), 3u);
    EXPECT_EQ(h.getWorkoutsSum(), 2);
    disk.set(0);
    h.retrySave();
    EXPECT_FALSE(h.hasUnsavedChanges());
    EXPECT_EQ(readFile(), "0%1767100000000%7\n-1%1767100100000%12\n1%0%8\n");
}

// The error number of the failed save picks the message: full disk or quota, read-only or no
// permission, and a general one for the rest. The message is due once for a run of failures, and a
// good save makes the next failure worth telling again.
TEST_F(WorkoutHistoryTest, TheUserIsToldOnceWhyAWorkoutIsNotSaved) {
    const struct {
        int err;
        const char* key;
    } cases[] = {{ENOSPC, "WORKOUT_NOT_SAVED_DISK_FULL"}, {EDQUOT, "WORKOUT_NOT_SAVED_DISK_FULL"},
                 {EROFS, "WORKOUT_NOT_SAVED_READ_ONLY"}, {EACCES, "WORKOUT_NOT_SAVED_READ_ONLY"},
                 {EIO, "WORKOUT_NOT_SAVED"}};
    WorkoutHistory& h = WorkoutHistory::getInst();
    EXPECT_EQ(h.pendingNotice(), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        {
            DiskFault disk(c.err);
            h.registerWorkout(WorkoutRecord::DYNAMIC_FLAG, 5, 1767100000000);
            EXPECT_EQ(h.pendingNotice(), c.key);
            h.noticeShown();
            h.retrySave();
            EXPECT_EQ(h.pendingNotice(), "") << "said once";
        }
        // The fault ended with the block above, so this save succeeds and clears the state for the
        // next case.
        h.retrySave();
        EXPECT_FALSE(h.hasUnsavedChanges());
        EXPECT_EQ(h.pendingNotice(), "");
    }
}

TEST_F(WorkoutHistoryTest, CorrectionsRewriteOrDeleteOneDoneRecordKeepingOrderAndTheLastThreeBefores) {
    const std::string original = "0%1000%10\n-1%2000%5\n1%3000%12\n-1%4000%7\n2%0%13\n3%0%14\n";
    writeFile(original);
    WorkoutHistory& h = WorkoutHistory::getInst();
    // A freestyle id is shared: the date picks the record.
    EXPECT_TRUE(h.rewriteDonePushups(WorkoutRecord(-1, 4000, 7), 70));
    EXPECT_EQ(readFile(), "0%1000%10\n-1%2000%5\n1%3000%12\n-1%4000%70\n2%0%13\n3%0%14\n");
    // Planned records and records that are not there are refused and change nothing.
    EXPECT_FALSE(h.rewriteDonePushups(WorkoutRecord(2, std::nullopt, 13), 1));
    EXPECT_FALSE(h.deleteDone(WorkoutRecord(-1, 9999, 0)));
    // Gives each correction its own time, so it is clear which earlier states are the newest.
    test.advance(1);
    EXPECT_TRUE(h.deleteDone(WorkoutRecord(1, 3000, 12)));
    EXPECT_EQ(readFile(), "0%1000%10\n-1%2000%5\n-1%4000%70\n2%0%13\n3%0%14\n");
    test.advance(1);
    // Correcting to zero keeps the record, still dated; removing it takes deleteDone.
    EXPECT_TRUE(h.rewriteDonePushups(WorkoutRecord(0, 1000, 10), 0));
    test.advance(1);
    EXPECT_TRUE(h.deleteDone(WorkoutRecord(-1, 2000, 5)));
    EXPECT_EQ(readFile(), "0%1000%0\n-1%4000%70\n2%0%13\n3%0%14\n");

    // Four corrections, the newest three befores kept: each the history as it was before its change.
    std::vector<std::string> befores;
    for (const auto& name : platform::files::listDir(test.storageDir()).value_or(std::vector<std::string>{}))
        if (name.rfind(WorkoutHistory::BEFORE_PREFIX, 0) == 0) befores.push_back(name);
    ASSERT_EQ(befores.size(), 3u);
    std::set<std::string> kept;
    for (const auto& name : befores)
        kept.insert(platform::files::readText(test.storageDir() / name).value_or(""));
    // The text before the first correction, with 7 push-ups at date 4000, is the one dropped. The
    // two refused calls left no copy, or a fourth state would have pushed out another.
    EXPECT_EQ(kept, (std::set<std::string>{"0%1000%10\n-1%2000%5\n1%3000%12\n-1%4000%70\n2%0%13\n3%0%14\n",
                                           "0%1000%10\n-1%2000%5\n-1%4000%70\n2%0%13\n3%0%14\n",
                                           "0%1000%0\n-1%2000%5\n-1%4000%70\n2%0%13\n3%0%14\n"}));
    // The plan is untouched by corrections.
    EXPECT_EQ(h.getNewWorkoutID(), 4);
}
