// The stored files under hostile or unlucky conditions: ids at their bounds, files that cannot be
// read, a read-only storage folder, preferences out of step with the history, absurd stored numbers.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sys/stat.h>

#include "Exercising/WorkoutHistory.h"
#include "Exercising/WorkoutManager.h"
#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "support/TempDir.h"
#include "support/TestPlatform.h"

namespace fs = std::filesystem;

namespace {

// The temporary stream closes at the end of the statement, so the file is complete when this
// returns. Binary mode writes the bytes as given.
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Reads the file itself and not the history in memory, so the tests see what was really saved.
std::string historyOf(const fs::path& dir) {
    return platform::files::readText(dir / WorkoutHistory::FILE_NAME).value_or("(no file)");
}

// A storage folder prepared with a history (and preferences), then one app context on it.
struct StoredRun {
    TempDir dir;
    std::unique_ptr<TestPlatform> test;
    std::unique_ptr<AppContext> context;
    // Both files are written before the platform and context exist, so the app finds them at its
    // start. An empty history means no file at all, not an empty one.
    StoredRun(const std::string& history, std::map<std::string, std::string> prefs = {}, bool readOnly = false) {
        if (!history.empty()) write(dir.path() / WorkoutHistory::FILE_NAME, history);
        if (!prefs.empty()) {
            std::string json = "{";
            // A size above 1 means an entry already follows the brace and a comma is needed. Keys
            // and values go in unescaped, so they must not contain quotes or backslashes.
            for (const auto& [k, v] : prefs) json += (json.size() > 1 ? ", \"" : "\"") + k + "\": \"" + v + "\"";
            write(dir.path() / "UserPrefs.json", json + "}");
        }
        test = std::make_unique<TestPlatform>(dir.path(), fs::path(), readOnly);
        context = std::make_unique<AppContext>(test->platform());
    }
    // The context uses the platform, so it goes first. The folder is a member and is removed only
    // after this body, when nothing uses it any more.
    ~StoredRun() {
        context.reset();
        test.reset();
    }
};

} // namespace

TEST(StoredStateTest, IdsNeverSaturateAndAPlanNeverReplacesADoneWorkout) {
    struct Case {
        const char* history;
        std::string after; // the history file after a new plan of seven
    };
    // A line reads id%date%count, and date 0 marks a workout that is planned but not done. A new
    // plan replaces the old planned lines and keeps the done ones. In the last case seven ids
    // after 999999993 would run to 1000000000, so only the five up to 999999998 are written.
    const Case cases[] = {
        // Out of range: a damaged line, kept aside; the plan continues from the records that read.
        {"0%100%9\n2147483647%200%9\n", "0%100%9\n1%0%9\n2%0%8\n3%0%9\n4%0%10\n5%0%9\n6%0%10\n7%0%11\n"},
        // The highest id a file may hold marks an imported workout, no plan id: the plan goes on from 1.
        {"0%100%9\n999999999%200%9\n", "0%100%9\n999999999%200%9\n1%0%9\n2%0%8\n3%0%9\n4%0%10\n5%0%9\n6%0%10\n7%0%11\n"},
        // Plan ids end below it: what does not fit is refused.
        {"0%100%9\n999999993%200%9\n1%0%9\n",
         "0%100%9\n999999993%200%9\n999999994%0%9\n999999995%0%8\n999999996%0%9\n999999997%0%10\n"
         "999999998%0%9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.history);
        StoredRun run(c.history);
        WorkoutManager::getInst().recalculateFutureWorkouts();
        EXPECT_EQ(historyOf(run.dir.path()), c.after);
        std::map<int, int> ids;
        // Negative ids are left out, because freestyle workouts all share -1 and may repeat.
        for (const auto& r : WorkoutHistory::getInst().records())
            if (r.id >= 0) {
                EXPECT_EQ(++ids[r.id], 1) << "id " << r.id << " twice";
            }
    }
}

TEST(StoredStateTest, RegistrationsKeepEveryDoneWorkout) {
    struct Case {
        const char* name;
        int id;
        // Without a date the call registers a plan, with one a result.
        std::optional<int64_t> date;
        std::string after;
    };
    // Workout 0 is done, 1 and 2 are planned. A refused call must leave exactly this text.
    const std::string before = "0%100%9\n1%0%8\n2%0%9\n";
    const Case cases[] = {
        {"a plan over a done workout is refused", 0, std::nullopt, before},
        {"a second result for a done workout is kept as freestyle", 0, 500, "0%100%9\n-1%500%7\n1%0%8\n2%0%9\n"},
        {"a planned workout done fills its record", 1, 500, "0%100%9\n1%500%7\n2%0%9\n"},
        {"a done workout without a planned record goes before the plan", 5, 500, "0%100%9\n5%500%7\n1%0%8\n2%0%9\n"},
        {"an id beyond the stored range is refused", WorkoutRecord::MAX_ID + 1, 500, before},
        {"ids below freestyle are refused", -2, 500, before},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoredRun run(before);
        WorkoutHistory::getInst().registerWorkout(c.id, 7, c.date);
        EXPECT_EQ(historyOf(run.dir.path()), c.after);
    }
}

// The next workout becomes the first planned record at or after the stored id. With 2 stored and
// only 3 and 4 planned, it moves to 3; with 5 stored and nothing planned from there on, it stays
// 5.
TEST(StoredStateTest, TheNextWorkoutIsReconciledWithTheHistoryAtStart) {
    struct Case {
        const char* name;
        const char* history;
        const char* stored;
        const char* next;
    };
    const Case cases[] = {
        {"in step", "0%100%9\n1%0%8\n2%0%9\n", "1", "1"},
        {"the preferences missed the last workout", "0%100%9\n1%0%8\n2%0%9\n", "0", "1"},
        {"the stored workout is gone", "0%100%9\n1%200%9\n3%0%9\n4%0%9\n", "2", "3"},
        {"nothing planned from the stored id on", "0%100%9\n1%0%8\n", "5", "5"},
        {"no history", "", "3", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoredRun run(c.history, {{"PROPERTY_CURR_WORKOUT", c.stored}});
        // The capture has to start before the history is first asked for, since that is when the
        // id is reconciled and the change logged.
        platform::LogCapture log;
        WorkoutHistory::getInst();
        EXPECT_EQ(UserPrefs::getInst().getProperty("PROPERTY_CURR_WORKOUT"), c.next);
        EXPECT_EQ(log.contains("next planned one is"), std::string(c.stored) != c.next);
    }
}

// The stored id 1 is already done, so loading the history moves it to 2. The freestyle result goes
// after the last done workout and leaves that id alone, and the next registration then fills
// record 2 in place.
TEST(StoredStateTest, AfterAMissedPreferenceFlushTheNextWorkoutsAndFreestyleStayInOrder) {
    // Workout 1 was recorded, then the run ended before the preferences were saved.
    StoredRun run("0%100%9\n1%200%8\n2%0%9\n3%0%10\n", {{"PROPERTY_CURR_WORKOUT", "1"}});
    WorkoutHistory& h = WorkoutHistory::getInst();
    h.registerWorkout(-1, 5, 300);
    EXPECT_EQ(historyOf(run.dir.path()), "0%100%9\n1%200%8\n-1%300%5\n2%0%9\n3%0%10\n");
    const int next = UserPrefs::getInst().getInt("PROPERTY_CURR_WORKOUT");
    h.registerWorkout(next, 9, 400);
    EXPECT_EQ(historyOf(run.dir.path()), "0%100%9\n1%200%8\n-1%300%5\n2%400%9\n3%0%10\n");
}

TEST(StoredStateTest, AHistoryThatCannotBeReadIsLeftAloneAndTheRunKeepsItsOwnInMemory) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    // Each entry breaks a plain read in its own way: a folder has no text, opening a FIFO for
    // reading normally waits for a writer, /dev/zero never ends, and the last file is one byte
    // over the read limit.
    const Case cases[] = {
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"a huge file", [](const fs::path& f) { write(f, std::string(platform::files::HISTORY_READ_LIMIT + 1, '\n')); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.make(dir.path() / WorkoutHistory::FILE_NAME);
        // Taken before the app starts, so that anything it does to the folder shows in the
        // comparison at the end.
        const auto before = folderSnapshot(dir.path());
        TestPlatform test(dir.path());
        AppContext context(test.platform());
        platform::LogCapture log;
        WorkoutHistory& h = WorkoutHistory::getInst();
        EXPECT_TRUE(log.contains("left untouched"));
        // The plan and then the result of workout 0 end up in one record in memory: one line in
        // the history, one workout in the sum.
        h.registerWorkout(0, 9, std::nullopt);
        h.registerWorkout(0, 9, 1000);
        EXPECT_EQ(h.readHistory().size(), 1u);
        EXPECT_EQ(h.getWorkoutsSum(), 1);
        auto after = folderSnapshot(dir.path());
        // Preferences may still be saved in this state; only the history file and the rest of the
        // folder must stay as they were.
        after.erase("UserPrefs.json");
        EXPECT_EQ(after, before);
    }
}

TEST(StoredStateTest, AReadOnlyStorageIsReadAndUsedButNeverWritten) {
    // The garbage line is skipped on reading, which leaves two records. The stored id 0 is already
    // done, so it has to be reconciled even though the result can't be saved.
    StoredRun run("0%100%9\n1%0%8\ngarbage\n", {{"setupDone", "1"}, {"PROPERTY_CURR_WORKOUT", "0"}}, true);
    const auto before = folderSnapshot(run.dir.path());
    WorkoutHistory& h = WorkoutHistory::getInst();
    EXPECT_EQ(UserPrefs::getInst().getProperty("setupDone"), "1");
    EXPECT_EQ(UserPrefs::getInst().getProperty("PROPERTY_CURR_WORKOUT"), "1"); // reconciled in memory
    EXPECT_EQ(h.records().size(), 2u);
    // The result fills the planned record 1 in memory, so there are still two records, now both
    // done.
    h.registerWorkout(1, 8, 500);
    UserPrefs::getInst().setProperty("RunCount", "7");
    EXPECT_EQ(h.readHistory().size(), 2u);
    EXPECT_EQ(h.getWorkoutsSum(), 2);
    EXPECT_EQ(folderSnapshot(run.dir.path()), before);
}

TEST(StoredStateTest, AbsurdStoredNumbersAreUsedWithoutOverflow) {
    struct Case {
        const char* workoutTime;
        int rest;
        bool restingAfterOneTick;
    };
    // A rest of INT_MAX seconds must still be running after one second. Zero, negative and INT_MIN
    // rests are over by then, and none of them may wrap round to a long one.
    const Case cases[] = {
        {"40000000", 15, true},
        {"2147483647", INT_MAX, true},
        {"-2147483648", INT_MIN, false},
        {"10", 0, false},
        {"10", -5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.workoutTime);
        StoredRun run("", {{"WORKOUT_TIME", c.workoutTime}, {"maxPushups", "0"}});
        WorkoutManager& wm = WorkoutManager::getInst();
        // This creates the plan in an empty history; without it getWorkoutById(0) below would have
        // no record to dereference.
        wm.recalculateFutureWorkouts();
        UserPrefsInfo& info = UserPrefsInfo::getInst();
        info.setMode(1);
        info.setRestTime(c.rest);
        info.setCurrWorkout(*WorkoutHistory::getInst().getWorkoutById(0));
        wm.startNewWorkout();
        wm.didPushup(); // the first set of one: a rest begins
        ASSERT_TRUE(wm.isResting());
        wm.getRestTime();
        // Slightly more than a second, so that one tick of the rest passes for certain.
        run.test->advance(1.01);
        EXPECT_EQ(wm.isResting(), c.restingAfterOneTick);
        if (c.restingAfterOneTick) {
            EXPECT_EQ(wm.getRestTime(), c.rest - 1);
        }
    }
}

TEST(StoredStateTest, TouchesDuringARestThatOvershootTheNextSetStillEndIt) {
    StoredRun run("", {{"maxPushups", "0"}});
    WorkoutManager& wm = WorkoutManager::getInst();
    wm.recalculateFutureWorkouts(); // the first workout is 9: sets 1, 1, 2, 1, 4
    UserPrefsInfo& info = UserPrefsInfo::getInst();
    info.setMode(1);
    info.setRestTime(5);
    info.setCurrWorkout(*WorkoutHistory::getInst().getWorkoutById(0));
    wm.startNewWorkout();
    // Completes the first set of one and starts the rest of 5 seconds.
    wm.didPushup();
    ASSERT_TRUE(wm.isResting());
    // Touches during a rest don't end it. Three of them already exceed the next set's single
    // push-up, so a check for exactly one would miss the end of that set.
    for (int i = 0; i < 3; ++i) wm.didPushup(); // more than the next set's one
    // Runs past the 5 seconds, which ends the rest and makes the second set, index 1, current.
    run.test->advance(5.5);
    ASSERT_FALSE(wm.isResting());
    ASSERT_EQ(wm.getCurrSet(), 1);
    // One more touch must close the set at once, whatever was counted during the rest.
    wm.didPushup();
    EXPECT_TRUE(wm.isResting()) << "the second set ended";
    EXPECT_EQ(wm.getCurrSet(), 2);
}
