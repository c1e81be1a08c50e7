/*
 * Runs whole workouts on a virtual clock and checks the events, the history file and the
 * preferences they leave behind. A calibration stores the maximum and writes a plan; a workout
 * then takes its total from that plan, splits it into five sets and rests between them. Finishing
 * dates the record, moves on to the next workout and, at every third planned one, raises the
 * maximum and plans again. The order matters: calibrate, choose mode and workout, start, count
 * push-ups, and end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exercising/WorkoutHistory.h"
#include "Exercising/WorkoutManager.h"
#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "platform/Files.h"
#include "support/TestPlatform.h"

namespace {
struct WorkoutManagerTest : ::testing::Test, AppFixtureBase {
    // Belongs to the fixture's own context. Tests that open another AppContext must ask getInst
    // again, as this reference stays with the first.
    WorkoutManager& wm = WorkoutManager::getInst();
    // Each entry is the tick count and the event name, such as "7:workoutHalfRestEvent", so one
    // comparison checks both order and time.
    std::vector<std::string> events;

    WorkoutManagerTest() {
        for (const char* type : {"workoutTimerEvent", "resting", "workoutHalfRestEvent", "oneSecRestEvent", "exerNext",
                                 "workoutFinished"})
            wm.addEventListener(
                type,
                [this](engine::Event& e) { events.push_back(std::to_string(wm.getTickCount()) + ":" + e.type()); },
                this);
    }
    std::string pref(const char* key) { return UserPrefs::getInst().getProperty(key).value_or("(absent)"); }
    std::string historyFile() {
        return platform::files::readText(test.storageDir() / "WorkoutHistory.his").value_or("(no file)");
    }
    // The calibration's part: store the maximum and compute the first plan.
    void calibrate(int max) {
        UserPrefs::getInst().setInt("maxPushups", max);
        // Asks getInst and not wm, so that the helper also works inside a test's inner context.
        WorkoutManager::getInst().recalculateFutureWorkouts();
    }
    // As the main and workout screens do: the next planned workout, paused until the first push-up.
    std::optional<std::vector<int>> startPlanned(int restTime = 15) {
        UserPrefsInfo& info = UserPrefsInfo::getInst();
        info.setMode(1);
        info.setRestTime(restTime);
        const int next = UserPrefs::getInst().getInt("PROPERTY_CURR_WORKOUT");
        info.setCurrWorkout(*WorkoutHistory::getInst().getWorkoutById(next));
        return start();
    }
    // Pausing and resuming restarts the running second, so the first tick comes a full second
    // after this returns. Freestyle has no sets and gives nullopt.
    std::optional<std::vector<int>> start() {
        auto sets = wm.startNewWorkout();
        wm.pauseWorkout(true);
        wm.pauseWorkout(false);
        return sets;
    }
    void pushups(int n) {
        for (int i = 0; i < n; ++i) wm.didPushup();
    }
    std::vector<std::string> eventsOtherThanTicks() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.find("workoutTimerEvent") == std::string::npos) out.push_back(e);
        return out;
    }
};
} // namespace

// The five sizes add up to the total, whatever the rounding: 3 + 3 + 5 + 2 + 7 = 20 and 1 + 1 + 2
// + 1 + 4 = 9.
TEST_F(WorkoutManagerTest, SetSplits) {
    const std::pair<int, std::vector<int>> cases[] = {
        {9, {1, 1, 2, 1, 4}}, {20, {3, 3, 5, 2, 7}}, {50, {8, 8, 12, 7, 15}}, {8, {1, 1, 2, 1, 3}},
        {0, {0, 0, 0, 0, 0}},
    };
    for (const auto& [total, sets] : cases) EXPECT_EQ(WorkoutManager::splitSets(total), sets) << total;
}

// A maximum below 8 is planned as 8, and the seven workouts add 1, 0, 1, 2, 1, 2 and 3 to it,
// giving 9, 8, 9, 10, 9, 10 and 11.
TEST_F(WorkoutManagerTest, ACalibrationOfZeroGivesTheFirstPlanInTheFile) {
    calibrate(0);
    EXPECT_EQ(historyFile(), "0%0%9\n1%0%8\n2%0%9\n3%0%10\n4%0%9\n5%0%10\n6%0%11\n");
}

TEST_F(WorkoutManagerTest, NineInFiveSetsRestsAfterEachButTheLastAndEndsOnTheNinth) {
    calibrate(0);
    EXPECT_EQ(startPlanned(), (std::vector<int>{1, 1, 2, 1, 4}));
    // The first set is a single push-up, so this one fills it and starts the rest. The set index
    // has already moved on while the rest lasts.
    wm.didPushup();
    EXPECT_TRUE(wm.isResting());
    EXPECT_EQ(wm.getCurrSet(), 1);
    EXPECT_EQ(wm.getCurrRep(), 0);
    EXPECT_EQ(wm.getPushups(), 1); // the next set's size
    EXPECT_EQ(events, (std::vector<std::string>{"0:resting"}));
    for (int set = 1; set < 5; ++set) {
        wm.startNewExercise(); // skipped: no "exerNext"
        EXPECT_FALSE(wm.isResting());
        pushups(wm.getTotalRepsInCurrSet());
    }
    // The clock has not moved, so all events carry tick 0. Five sets bring four rests, as the last
    // set finishes the workout instead.
    EXPECT_EQ(eventsOtherThanTicks(),
              (std::vector<std::string>{"0:resting", "0:resting", "0:resting", "0:resting", "0:workoutFinished"}));
    EXPECT_FALSE(wm.isResting());
    EXPECT_EQ(wm.getPushups(), 0);
    EXPECT_EQ(wm.getWorkoutPushups(), 9);
    EXPECT_DOUBLE_EQ(wm.getWorkoutCompletedPercent(), 1.0);
    EXPECT_EQ(historyFile(), "0%1767268800000%9\n1%0%8\n2%0%9\n3%0%10\n4%0%9\n5%0%10\n6%0%11\n");
    EXPECT_EQ(pref("PROPERTY_CURR_WORKOUT"), "1");
    EXPECT_EQ(pref("numWorkoutsLastRecalc"), "1");
}

// A listener that reads the history on "workoutFinished" must already find the result, so the file
// is read from inside the handler. Ended without a push-up, the workout is still dated, with 0.
TEST_F(WorkoutManagerTest, TheFinishIsRecordedBeforeItsEventIsHandled) {
    calibrate(0);
    startPlanned();
    std::string seen;
    wm.addEventListener("workoutFinished", [&](engine::Event&) { seen = historyFile(); }, &seen);
    wm.endWorkout();
    EXPECT_EQ(seen.substr(0, seen.find('\n')), "0%1767268800000%0");
}

// The half-rest event comes at half the rest, rounded down, so 15 gives tick 7. At a rest of 2 the
// half and the last second fall on the same tick and the half-rest event alone is sent; at 1 there
// is neither.
TEST_F(WorkoutManagerTest, RestEventsComeOnTheirTicksBeforeTheTickEvent) {
    struct Case {
        int rest;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {15, {"0:resting", "7:workoutHalfRestEvent", "14:oneSecRestEvent", "15:exerNext"}},
        {2, {"0:resting", "1:workoutHalfRestEvent", "2:exerNext"}},
        {1, {"0:resting", "1:exerNext"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rest);
        TestPlatform run;
        AppContext context(run.platform());
        calibrate(0);
        WorkoutManager& m = WorkoutManager::getInst();
        std::vector<std::string> seen;
        for (const char* type : {"workoutTimerEvent", "resting", "workoutHalfRestEvent", "oneSecRestEvent", "exerNext"})
            m.addEventListener(
                type, [&](engine::Event& e) { seen.push_back(std::to_string(m.getTickCount()) + ":" + e.type()); },
                &seen);
        UserPrefsInfo::getInst().setMode(1);
        UserPrefsInfo::getInst().setRestTime(c.rest);
        UserPrefsInfo::getInst().setCurrWorkout(*WorkoutHistory::getInst().getWorkoutById(0));
        m.startNewWorkout();
        run.advance(0.5);
        m.didPushup(); // between two ticks: the rest lasts between r - 1 and r seconds
        // From 0.5 to rest + 0.75 seconds exactly rest ticks go by, so the last one is the tick
        // that ends the rest.
        run.advance(c.rest + 0.25);
        std::vector<std::string> rest;
        for (size_t i = 0; i < seen.size(); ++i) {
            if (seen[i].find("workoutTimerEvent") != std::string::npos) continue;
            rest.push_back(seen[i]);
            // The tick event of the same second follows directly.
            if (seen[i] != "0:resting") {
                ASSERT_LT(i + 1, seen.size());
                EXPECT_EQ(seen[i + 1], seen[i].substr(0, seen[i].find(':')) + ":workoutTimerEvent");
            }
        }
        EXPECT_EQ(rest, c.expected);
        EXPECT_FALSE(m.isResting());
        EXPECT_EQ(m.getTickCount(), c.rest);
    }
}

TEST_F(WorkoutManagerTest, RestTimeCountsDownAndAPauseStopsTheRestFromRunningOut) {
    calibrate(0);
    startPlanned(15);
    // Three ticks pass before the rest. The tick count runs on through it, so four more make 7,
    // while the rest time counts its own four: 15 - 4 = 11.
    test.advance(3.5);
    wm.didPushup();
    test.advance(4.0);
    EXPECT_EQ(wm.getRestTime(), 11);
    wm.pauseWorkout(true);
    EXPECT_TRUE(wm.workoutPaused());
    test.advance(100);
    EXPECT_TRUE(wm.isResting());
    EXPECT_EQ(wm.getTickCount(), 7);
    wm.pauseWorkout(false);
    // The half second gone before the pause is not carried over: nothing at 0.9 s after the
    // resume, and the tick is there at 1.1 s.
    test.advance(0.9);
    EXPECT_EQ(wm.getTickCount(), 7); // a full second after the resume
    test.advance(0.2);
    EXPECT_EQ(wm.getTickCount(), 8);
    EXPECT_EQ(wm.getRestTime(), 10);
}

TEST_F(WorkoutManagerTest, FreestyleNeverRestsCountsUpAndLeavesThePlanAlone) {
    calibrate(10);
    const std::string plan = historyFile();
    UserPrefsInfo::getInst().setMode(0);
    // A planned record of 11 is left selected on purpose: in mode 0 its size must not end the
    // workout, and its line must not be filled.
    UserPrefsInfo::getInst().setCurrWorkout(WorkoutRecord(0, std::nullopt, 11));
    EXPECT_FALSE(start().has_value());
    for (int i = 1; i <= 30; ++i) {
        wm.didPushup();
        EXPECT_EQ(wm.getPushups(), i);
    }
    test.advance(20);
    EXPECT_FALSE(wm.isResting());
    wm.endWorkout();
    // The start time plus the 20 seconds above, so the date is that of the end. With workout 0
    // still next, the record goes before the whole plan.
    EXPECT_EQ(historyFile(), "-1%1767268820000%30\n" + plan);
    EXPECT_EQ(pref("PROPERTY_CURR_WORKOUT"), "0");
    EXPECT_EQ(pref("numWorkoutsLastRecalc"), "0");
    EXPECT_EQ(pref("maxPushups"), "10");
}

// Ending early, even with nothing done, uses up the planned workout: it is dated, the next one
// becomes current and it counts toward the recalculation.
TEST_F(WorkoutManagerTest, AProgrammedWorkoutEndedEarlyIsRecordedAndCounted) {
    for (int done : {3, 0}) {
        SCOPED_TRACE(done);
        TestPlatform run;
        AppContext context(run.platform());
        calibrate(20);
        WorkoutManager& m = WorkoutManager::getInst();
        UserPrefsInfo::getInst().setMode(1);
        UserPrefsInfo::getInst().setRestTime(15);
        UserPrefsInfo::getInst().setCurrWorkout(*WorkoutHistory::getInst().getWorkoutById(0));
        m.startNewWorkout();
        for (int i = 0; i < done; ++i) m.didPushup();
        m.endWorkout();
        EXPECT_EQ(WorkoutHistory::getInst().getWorkoutById(0)->pushups, done);
        EXPECT_TRUE(WorkoutHistory::getInst().getWorkoutById(0)->isDone());
        EXPECT_EQ(UserPrefs::getInst().getProperty("PROPERTY_CURR_WORKOUT"), "1");
        EXPECT_EQ(UserPrefs::getInst().getProperty("numWorkoutsLastRecalc"), "1");
        // A maximum of 20 plans 21 for the first workout, so three push-ups are 3 / 21, about
        // 0.143.
        EXPECT_NEAR(m.getWorkoutCompletedPercent(), done / 21.0, 1e-12);
    }
}

// Two workouts leave the plan alone; the third raises the maximum from 10 to 11, sets the counter
// back to 0 and replaces the planned workouts 3 to 6 with 3 to 9. The new totals add the same 1,
// 0, 1, 2, 1, 2, 3 to 11.
TEST_F(WorkoutManagerTest, EveryThirdWorkoutRaisesTheMaximumAndPlansSevenAgain) {
    calibrate(10);
    const int totals[] = {11, 10, 11};
    for (int w = 0; w < 3; ++w) {
        startPlanned();
        EXPECT_EQ(UserPrefsInfo::getInst().getCurrWorkout()->pushups, totals[w]);
        for (int set = 0; set < 5; ++set) {
            wm.startNewExercise();
            pushups(wm.getTotalRepsInCurrSet());
        }
        test.advance(60);
    }
    EXPECT_EQ(pref("maxPushups"), "11");
    EXPECT_EQ(pref("numWorkoutsLastRecalc"), "0");
    EXPECT_EQ(pref("PROPERTY_CURR_WORKOUT"), "3");
    const std::string file = historyFile();
    EXPECT_EQ(file.substr(file.find("\n3%")), "\n3%0%12\n4%0%11\n5%0%12\n6%0%13\n7%0%12\n8%0%13\n9%0%14\n");
    EXPECT_EQ(WorkoutHistory::getInst().getWorkoutsSum(), 3);

    // A freestyle workout while workout 3 is next goes right before it.
    UserPrefsInfo::getInst().setMode(0);
    start();
    pushups(4);
    wm.endWorkout();
    const auto& records = WorkoutHistory::getInst().readHistory();
    // Three done, one freestyle and seven planned.
    ASSERT_EQ(records.size(), 11u);
    EXPECT_EQ(records[3].id, -1);
    EXPECT_EQ(records[4].id, 3);
}

TEST_F(WorkoutManagerTest, ALowStoredMaximumIsPlannedFromEight) {
    calibrate(3);
    EXPECT_EQ(historyFile(), "0%0%9\n1%0%8\n2%0%9\n3%0%10\n4%0%9\n5%0%10\n6%0%11\n");
    // The floor of 8 applies to the planning alone; the stored maximum stays as it was.
    EXPECT_EQ(pref("maxPushups"), "3");
}

TEST_F(WorkoutManagerTest, ReachingTheLongestWorkoutTimeEndsTheWorkout) {
    // Has to be stored before the second context opens on the same folder, since the length is
    // read at the start of a run.
    UserPrefs::getInst().setProperty("WORKOUT_TIME", "1");
    TestPlatform run(test.storageDir());
    AppContext context(run.platform()); // a run that reads the stored length
    calibrate(0);
    WorkoutManager& m = WorkoutManager::getInst();
    std::vector<std::string> seen;
    for (const char* type : {"workoutTimerEvent", "workoutFinished"})
        m.addEventListener(
            type,
            [&](engine::Event& e) {
                seen.push_back(e.type() + (e.data().has_value() ? std::to_string(std::any_cast<int>(e.data())) : ""));
            },
            &seen);
    UserPrefsInfo::getInst().setMode(1);
    UserPrefsInfo::getInst().setCurrWorkout(*WorkoutHistory::getInst().getWorkoutById(0));
    m.startNewWorkout();
    m.didPushup();
    run.advance(120);
    // Sixty ticks, numbered from 1 in the event data, and the finish, which carries no data. The
    // second minute adds nothing, so the timer has stopped.
    ASSERT_EQ(seen.size(), 61u);
    EXPECT_EQ(seen[59], "workoutTimerEvent60");
    EXPECT_EQ(seen[60], "workoutFinished");
    EXPECT_TRUE(m.workoutPaused());
    EXPECT_EQ(WorkoutHistory::getInst().getWorkoutById(0)->pushups, 1);
    EXPECT_EQ(UserPrefs::getInst().getProperty("PROPERTY_CURR_WORKOUT"), "1");
}

TEST_F(WorkoutManagerTest, AFinishedWorkoutIgnoresFurtherStopsTouchesAndResumes) {
    calibrate(0);
    startPlanned();
    // The first push-up fills the set of one and starts the rest. The second falls into that rest:
    // it is counted, but brings no second "resting" event.
    pushups(2);
    wm.endWorkout();
    wm.endWorkout();
    wm.didPushup();
    wm.pauseWorkout(false);
    test.advance(5);
    EXPECT_EQ(wm.getWorkoutPushups(), 2);
    // A second endWorkout that was obeyed would have moved this on to 2.
    EXPECT_EQ(pref("PROPERTY_CURR_WORKOUT"), "1");
    EXPECT_EQ(eventsOtherThanTicks(), (std::vector<std::string>{"0:resting", "0:workoutFinished"}));
    // No tick came in the five seconds, so the resume did not restart the timer.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(WorkoutManagerTest, ACorrectionGivesThePlanThatCountingTheCorrectedNumberGives) {
    // Workouts 1 and 2 done; the third (where the plan is recalculated) counted as `counted`, then
    // corrected to `corrected`; a second run counts `corrected` in the first place.
    struct Case {
        bool freestyle;
        int counted, corrected;
    } cases[] = {{false, 11, 3}, {false, 2, 22}, {false, 11, 0}, {true, 40, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.counted) + "->" + std::to_string(c.corrected));
        std::string results[2];
        std::string prefs[2];
        for (int run = 0; run < 2; ++run) {
            // Gives each run its own storage, clock and preferences. Both start at the same time
            // and advance alike, so the dates in the two files can be compared as well.
            AppFixtureBase fresh;
            WorkoutManager& m = WorkoutManager::getInst();
            UserPrefs::getInst().setInt("maxPushups", 10);
            m.recalculateFutureWorkouts();
            // Sets the next planned workout even for freestyle, then counts n push-ups. None of
            // these calls skips a rest and no time passes, so push-ups made during a rest add up
            // beyond the set, which lets a run reach 22.
            auto finish = [&](int mode, int n) {
                UserPrefsInfo& info = UserPrefsInfo::getInst();
                info.setMode(mode);
                info.setCurrWorkout(*WorkoutHistory::getInst().getWorkoutById(
                    int(UserPrefs::getInst().getInt("PROPERTY_CURR_WORKOUT"))));
                m.startNewWorkout();
                for (int i = 0; i < n && m.isWorkoutRunning(); ++i)
                    m.didPushup();
                if (m.isWorkoutRunning()) m.endWorkout();
                fresh.test.advance(60);
            };
            finish(1, 11);
            finish(1, 10);
            finish(c.freestyle ? 0 : 1, run == 0 ? c.counted : c.corrected);
            if (run == 0) {
                // The largest count a correction may give; the second case corrects to exactly 22.
                EXPECT_EQ(m.correctionLimit(), c.freestyle ? 999 : 22);
                ASSERT_TRUE(m.correctLastWorkout(c.corrected));
                EXPECT_EQ(m.getWorkoutPushups(), c.corrected);
            }
            results[run] = platform::files::readText(fresh.test.storageDir() / "WorkoutHistory.his").value_or("");
            for (const char* key : {"maxPushups", "numWorkoutsLastRecalc", "PROPERTY_CURR_WORKOUT"})
                prefs[run] += UserPrefs::getInst().getProperty(key).value_or("-") + " ";
        }
        EXPECT_EQ(results[0], results[1]);
        EXPECT_EQ(prefs[0], prefs[1]);
        // Guards against two files that agree but both lack the corrected number.
        EXPECT_NE(results[0].find("%" + std::to_string(c.corrected) + "\n"), std::string::npos) << results[0];
    }
}
