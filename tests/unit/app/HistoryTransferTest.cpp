/*
 * Follows workout history out to CSV text, back in through the reader and on into the stored
 * history file. The first tests work on strings with a fixed present moment, so their results hang
 * on the time zone each one sets and not on the clock. The reader answers with the accepted
 * workouts, the line numbers it skipped and, for a file turned down whole, a refusal. MergeTest
 * then looks at the history file as text, where a line is id%time%count, freestyle has the id -1
 * and a time of 0 marks a workout still planned.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>

#include "Exercising/HistoryTransfer.h"
#include "Exercising/WorkoutHistory.h"
#include "platform/Files.h"
#include "support/ScopedTimeZone.h"
#include "support/TestPlatform.h"

namespace {

// Handed to the reader as the present, so that rows dated later can be told apart.
constexpr int64_t kNow = 1767268800000; // 2026-01-01 12:00 UTC

} // namespace

TEST(HistoryCsvTest, LocalDateTimesCarryTheirOffsetAndReadBackToTheSameMoment) {
    // The same moment is written in several zones. For St John's the minus covers hours and
    // minutes alike: 12:00 less 3:30 is 08:30. Milliseconds appear only when they are not zero, as
    // in the last row.
    const struct {
        const char* tz;
        int64_t ms;
        const char* text;
    } cases[] = {
        {"UTC", 1767268800000, "2026-01-01T12:00:00+00:00"},
        {"Europe/Berlin", 1767268800000, "2026-01-01T13:00:00+01:00"},
        {"Europe/Berlin", 1751371200000, "2025-07-01T14:00:00+02:00"}, // summer time
        {"America/St_Johns", 1767268800000, "2026-01-01T08:30:00-03:30"},
        {"Asia/Kolkata", 1767268800123, "2026-01-01T17:30:00.123+05:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        ScopedTimeZone zone(c.tz);
        EXPECT_EQ(HistoryTransfer::localDateTime(c.ms), c.text);
        EXPECT_EQ(HistoryTransfer::parseDateTime(c.text), c.ms);
    }
}

TEST(HistoryCsvTest, DateTimeForms) {
    // A zone away from UTC, so the row without an offset shows which clock is used: 13:00 in
    // Berlin in winter is 12:00 UTC.
    ScopedTimeZone zone("Europe/Berlin");
    // Seconds, the colon in the offset and the offset's minutes may be left out, but not the time
    // of day. A fraction is read as a decimal, so .5 is 500 ms and not 5. An impossible day, month
    // or hour and text after the offset give no value.
    const struct {
        const char* text;
        std::optional<int64_t> ms;
    } cases[] = {
        {"2026-01-01T12:00:00Z", 1767268800000},
        {"2026-01-01 12:00Z", 1767268800000},
        {"2026-01-01T14:00:00+0200", 1767268800000},
        {"2026-01-01T14:00+02", 1767268800000},
        {"2026-01-01T12:00:00.5Z", 1767268800500},
        {"2026-01-01T13:00:00", 1767268800000}, // no offset: the local wall clock
        {"2026-02-29T12:00:00Z", std::nullopt}, // no such day
        {"2026-13-01T12:00:00Z", std::nullopt},
        {"2026-01-01T24:00:00Z", std::nullopt},
        {"2026-01-01", std::nullopt},
        {"2026-01-01T12:00:00+02:00x", std::nullopt},
        {"01/01/2026 12:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(HistoryTransfer::parseDateTime(c.text), c.ms) << c.text;
}

TEST(HistoryCsvTest, TheCsvHoldsDoneWorkoutsOnlyWithTheirKind) {
    ScopedTimeZone zone("UTC");
    // The last record has no time, so it is a plan and stays out of the CSV. One with the imported
    // id is written as planned, since its kind is all the file keeps of the id.
    const std::vector<WorkoutRecord> records = {{0, 1767268800000, 12}, {-1, 1767272400000, 40},
                                                {WorkoutHistory::IMPORTED_ID, 1767276000000, 7}, {1, std::nullopt, 13}};
    EXPECT_EQ(HistoryTransfer::toCsv(records), "date,kind,pushups\r\n"
                                               "2026-01-01T12:00:00+00:00,planned,12\r\n"
                                               "2026-01-01T13:00:00+00:00,freestyle,40\r\n"
                                               "2026-01-01T14:00:00+00:00,planned,7\r\n");
    // The present is moved on by three hours to 15:00, because the last workout is at 14:00 and
    // would otherwise lie in the future and be skipped.
    const auto back = HistoryTransfer::read(HistoryTransfer::toCsv(records), kNow + 3 * 3600000);
    ASSERT_EQ(back.workouts.size(), 3u);
    EXPECT_TRUE(back.skipped.empty());
    EXPECT_EQ(back.workouts[1], WorkoutRecord(-1, 1767272400000, 40));
}

TEST(HistoryCsvTest, RowsAreCheckedOneByOneAndBadOnesListedByLine) {
    // Quoted fields, a field holding a line break (its row begins on line 3, so the next is line 5),
    // columns in another order, a byte-order mark, blank lines and an extra column.
    const std::string csv = "\xEF\xBB\xBFpushups,Date,KIND,note\n"
                            "20,2025-12-01T08:00:00Z,planned,\n"
                            "\"21\",\"2025-12-02T08:00:00Z\",\"freestyle\",\"two\nlines\"\n"
                            "-1,2025-12-03T08:00:00Z,planned,\n"
                            "\n"
                            "10000,2025-12-04T08:00:00Z,freestyle,\n"
                            "10001,2025-12-05T08:00:00Z,freestyle,\n"
                            "5,2026-01-02T08:00:00Z,planned,\n"
                            "5,2025-12-06T08:00:00Z,run,\n"
                            "5.5,2025-12-07T08:00:00Z,planned,\n"
                            "20,2025-12-01T08:00:00Z,freestyle,\n" // the first one again
                            "5,2025-12-08T08:00:00Z\n"
                            "\"5\"x,2025-12-09T08:00:00Z,planned,\n";
    const auto r = HistoryTransfer::read(csv, kNow);
    EXPECT_EQ(r.refusal, HistoryTransfer::Refusal::None);
    EXPECT_EQ(r.skipped, (std::vector<int>{5, 8, 9, 10, 11, 13, 14}));
    ASSERT_EQ(r.workouts.size(), 3u);
    EXPECT_EQ(r.workouts[0].pushups, 20);
    EXPECT_EQ(r.workouts[1], WorkoutRecord(-1, 1764662400000, 21));
    EXPECT_EQ(r.workouts[2].pushups, 10000);
}

TEST(HistoryCsvTest, FilesPastTheBoundsOrWithoutHeaderAreRefusedWhole) {
    std::string rows = "date,kind,pushups\n";
    // The <= writes one row more than allowed. All rows are alike, so the bound counts rows as
    // they stand, before repeats are dropped.
    for (size_t i = 0; i <= HistoryTransfer::MAX_ROWS; ++i) rows += "2025-12-01T08:00:00Z,planned,1\n";
    // Makes sure that the row bound, and not the size in bytes, is what refuses this text.
    ASSERT_LT(rows.size(), HistoryTransfer::MAX_FILE_BYTES);
    const auto many = HistoryTransfer::read(rows, kNow);
    EXPECT_EQ(many.refusal, HistoryTransfer::Refusal::TooLarge);
    EXPECT_TRUE(many.workouts.empty());
    // Line breaks alone hold no rows, so here only the size can be the reason.
    EXPECT_EQ(HistoryTransfer::read(std::string(HistoryTransfer::MAX_FILE_BYTES + 1, '\n'), kNow).refusal,
              HistoryTransfer::Refusal::TooLarge);
    EXPECT_EQ(HistoryTransfer::read("when,what\n2025-12-01T08:00:00Z,x\n", kNow).refusal,
              HistoryTransfer::Refusal::NotHistory);
    EXPECT_EQ(HistoryTransfer::readFile("/nonexistent/history.csv", kNow).refusal, HistoryTransfer::Refusal::Unreadable);
}

TEST(HistoryCsvTest, AHistoryFileGivesItsDoneLinesAndLeavesItsPlan) {
    const auto r = HistoryTransfer::read("0%1764662400000%12\r\n-1%1764748800000%30\nbroken\n"
                                         "1%1800000000000%5\n2%1764835200000%20000\n3%0%14\n",
                                         kNow);
    EXPECT_EQ(r.skipped, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(r.workouts, (std::vector<WorkoutRecord>{{0, 1764662400000, 12}, {-1, 1764748800000, 30}}));
}

struct MergeTest : ::testing::Test, AppFixtureBase {
    // Read from the disk on every call, so it shows what was really saved and not what is in
    // memory.
    std::string file() const {
        return platform::files::readText(test.storageDir() / WorkoutHistory::FILE_NAME).value_or("(no file)");
    }
};

TEST_F(MergeTest, ImportedWorkoutsGoAmongTheDoneOnesByDateAndThePlanStays) {
    auto& h = WorkoutHistory::getInst();
    h.registerWorkout(0, 10, 1000);
    h.registerWorkout(-1, 30, 3000);
    h.registerWorkout(1, 11, 5000);
    for (int id = 2; id <= 4; ++id) h.registerWorkout(id, 12, std::nullopt);
    // Kept to prove that the import does not move the next planned id.
    const int planned = h.getNewWorkoutID();
    const std::vector<WorkoutRecord> imported = {
        {0, 4000, 9}, {-1, 500, 8}, {0, 3000, 30}, /* the same workout as the freestyle one */ {-1, 6000, 7},
        {0, 2000, 1}, {1, std::nullopt, 99}};
    // Four of six: the workout at 3000 with 30 push ups is already there, although as freestyle,
    // and the record without a time is only a plan.
    EXPECT_EQ(h.mergeImported(imported), 4);
    // Imported planned workouts get the id 999999999 instead of their own, so they cannot be taken
    // for a day of the plan. Freestyle keeps -1.
    EXPECT_EQ(file(), "-1%500%8\n0%1000%10\n999999999%2000%1\n-1%3000%30\n999999999%4000%9\n1%5000%11\n-1%6000%7\n"
                      "2%0%12\n3%0%12\n4%0%12\n");
    EXPECT_EQ(h.getNewWorkoutID(), planned);
    // Three done before and four added; the three still planned do not count.
    EXPECT_EQ(h.getWorkoutsSum(), 7);
    EXPECT_EQ(h.getPushupsSum(), 10 + 30 + 11 + 9 + 8 + 7 + 1);
    // Twice: nothing added, nothing written.
    EXPECT_EQ(h.mergeImported(imported), 0);
    // A plan registered later never takes the imported id, and work goes on in order.
    h.registerWorkout(2, 13, 7000);
    EXPECT_EQ(h.getWorkoutById(2)->pushups, 13);
    // Registering id 2 turned its planned line into a done one, so it stands behind the workout at
    // 6000 and is gone from the plan below.
    EXPECT_EQ(file().substr(file().find("-1%6000%7\n")), "-1%6000%7\n2%7000%13\n3%0%12\n4%0%12\n");
}

TEST_F(MergeTest, AnImportTheDiskRefusesIsKeptAndWrittenByTheNextSave) {
    auto& h = WorkoutHistory::getInst();
    h.registerWorkout(0, 10, std::nullopt);
    const std::string before = file();
    // Every write fails as if the disk were full. The checks up to the reset are non-fatal, so the
    // old hook is put back even when one of them fails.
    auto previous = platform::files::setWriteFault([](const std::filesystem::path&) { return ENOSPC; });
    // The count tells what was taken into memory, whether or not it reached the disk.
    EXPECT_EQ(h.mergeImported({{-1, 2000, 5}}), 1);
    EXPECT_TRUE(h.hasUnsavedChanges());
    EXPECT_EQ(file(), before);
    EXPECT_EQ(h.getWorkoutsSum(), 1);
    platform::files::setWriteFault(previous);
    h.retrySave();
    EXPECT_FALSE(h.hasUnsavedChanges());
    // The done workout comes before the plan, although it was added later.
    EXPECT_EQ(file(), "-1%2000%5\n0%0%10\n");
}
