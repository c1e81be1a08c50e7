#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Exercising/WorkoutRecord.h"

class AppContext;

// The done and the planned workouts, in one list and one file ("WorkoutHistory.his" in private
// storage). Order kept by every operation: dated records first, in the order they were done, then
// the planned ones by increasing id. Without private storage the history lives in memory only.
class WorkoutHistory {
public:
    static constexpr const char* FILE_NAME = "WorkoutHistory.his";

    explicit WorkoutHistory(AppContext& context);
    static WorkoutHistory& getInst();

    // The list. The file is read once, when the history is made; from then on the list is the
    // history and every registration writes it, so a showing of a screen reads nothing from disk and
    // never reads an older file over a change that could not be saved. A file that cannot be read is
    // left untouched for the run: the history then lives in memory.
    const std::vector<WorkoutRecord>& readHistory();
    const std::vector<WorkoutRecord>& records() const { return _records; }
    // `date` absent registers a planned workout. Rewrites the file. A planned workout never
    // replaces a done one; ids outside the stored range are refused.
    void registerWorkout(int workoutID, int pushups, std::optional<int64_t> date);
    // Drops every planned record; the file is left as it is until the next registration.
    void deleteFutureWorkouts();

    // A registration whose write failed (a full disk, storage that became read-only) stays in the
    // list and is written, with everything after it, by the next successful save: the next
    // registration or retrySave, which every change of screen calls.
    bool hasUnsavedChanges() const { return _unsaved; }
    void retrySave();
    // The text key telling the user why their workout is not saved, while that was not said yet
    // for this failure; empty otherwise. noticeShown marks it said.
    std::string pendingNotice() const;
    void noticeShown() { _told = true; }
    // User corrections of done workouts, found by id and date (a freestyle id is shared). Each keeps
    // the list's order, saves like a registration and first keeps the history as it was beside the
    // file (BEFORE_PREFIX + time, the last KEPT_BEFORE kept). False when no such done record exists.
    static constexpr const char* BEFORE_PREFIX = "WorkoutHistory.his.before-";
    static constexpr int KEPT_BEFORE = 3;
    bool rewriteDonePushups(const WorkoutRecord& done, int pushups);
    bool deleteDone(const WorkoutRecord& done);

    // One more than the largest plan id; IMPORTED_ID is no plan id and is left out.
    int getNewWorkoutID() const;
    // The record with that id nearest the end of the list.
    const WorkoutRecord* getWorkoutById(int id) const;

    int getWorkoutsSum() const;
    int64_t getPushupsSum() const;
    int getLast30DaysWorkoutsNum() const;
    int64_t getLast30DaysPushups() const;
    int getLast2WeeksWorkoutsNum() const;

    // Imported workouts. A planned workout done on another machine (or before a reset) has no place
    // in this plan: it is stored under IMPORTED_ID, which no plan reaches, so the plan's ids, the
    // next workout and getNewWorkoutID stay as they were; export still calls it planned.
    static constexpr int IMPORTED_ID = WorkoutRecord::MAX_ID;
    // Adds the done workouts of `imported` that the history does not hold yet (same moment and
    // push-ups: the same workout), among the done ones by date, the plan kept behind them; a
    // freestyle one stays freestyle, any other is stored under IMPORTED_ID. One durable write, as a
    // registration's (a failed one is kept and retried the same way). Returns how many were added.
    int mergeImported(const std::vector<WorkoutRecord>& imported);

    // The records of a file's text; `damaged` counts the lines that did not read back as written.
    static std::vector<WorkoutRecord> parse(std::string_view text, int* damaged = nullptr);
    static std::string serialize(const std::vector<WorkoutRecord>& records);

private:
    WorkoutRecord* findById(int id);
    std::vector<WorkoutRecord>::iterator afterLastDone();
    // The stored next workout must be the first planned record from it on; a stale one is repaired.
    void reconcileNextWorkout();
    // Start of the window holding today and the `days` - 1 calendar days before it, in local time.
    int64_t windowStart(int days) const;
    void countWindow(int days, int& workouts, int64_t& pushups) const;
    void save();
    std::vector<WorkoutRecord>::iterator findDone(const WorkoutRecord& done);
    void keepBefore();

    AppContext& _context;
    std::filesystem::path _file;
    std::vector<WorkoutRecord> _records;
    // The damaged file text already kept aside, so each damage is copied once.
    std::string _keptAside;
    // Nothing is written: the storage is read-only, or the file could not be read this run.
    bool _readOnly = false;
    bool _readOnce = false;
    bool _unsaved = false; // the list holds changes the file does not
    int _saveError = 0;    // errno of the last failed save
    bool _told = false;    // the user was told of this failure
};
