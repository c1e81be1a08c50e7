#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "Exercising/WorkoutRecord.h"
#include "engine/EventDispatcher.h"

class AppContext;
namespace platform {
class Timer;
}

// Runs one workout at a time, without a display: splits a programmed workout into five sets, counts
// push-ups, starts and ends rests on a one-second tick, records the workout and advances the plan.
// Events go out synchronously; the tick event carries the tick count (int), the half-rest, one-second
// and next-set events carry true (bool), the others nothing.
class WorkoutManager : public engine::EventDispatcher {
public:
    static constexpr const char* WORKOUT_TIMER_TICK_EVENT = "workoutTimerEvent";
    static constexpr const char* WORKOUT_REST_EVENT = "resting";
    static constexpr const char* WORKOUT_HALF_REST_EVENT = "workoutHalfRestEvent";
    static constexpr const char* WORKOUT_1_SEC_REST_EVENT = "oneSecRestEvent";
    static constexpr const char* WORKOUT_NEXT_EXERCISE_EVENT = "exerNext";
    static constexpr const char* WORKOUT_FINISHED_EVENT = "workoutFinished";
    static constexpr int TOTAL_SETS = 5;

    explicit WorkoutManager(AppContext& context);
    ~WorkoutManager();
    static WorkoutManager& getInst();

    // The five set sizes for a programmed workout, nothing for freestyle.
    std::optional<std::vector<int>> startNewWorkout();
    static std::vector<int> splitSets(int total);
    void pauseWorkout(bool value);
    bool workoutPaused() const;
    void didPushup();
    int getPushups() const;
    int getCurrSet() const { return _currSet; }
    int getCurrRep() const { return _currRep; }
    int getTotalSets() const { return TOTAL_SETS; }
    int getTotalRepsInCurrSet() const;
    int getSetReps() const { return getTotalRepsInCurrSet(); }
    bool isResting() const { return _restStartTime != -1; }
    int getRestTime() const;
    // Ends a running rest at once, without an event.
    void startNewExercise() { _restStartTime = -1; }
    void endWorkout();
    int getWorkoutPushups() const { return _workoutPushups; }
    double getWorkoutCompletedPercent() const;
    void recalculateFutureWorkouts();

    // Corrects the count of the workout ended last, in the history and in the figures above; the plan
    // ends as if that number had been counted (a recalculation it caused is redone from the maximum
    // stored before it). False when there is no such workout left in the history.
    bool correctLastWorkout(int pushups);
    // The highest count a correction offers: twice the planned total, 999 for freestyle.
    int correctionLimit() const;
    int getTargetPushups() const { return _targetPushups; }
    bool lastWasDynamic() const { return _isDynamic; }

    // Seconds of active time (the clock's tick count).
    int getTickCount() const;
    bool isWorkoutRunning() const { return _active; }

private:
    void startRest();
    void onTick();

    AppContext& _context;
    std::unique_ptr<platform::Timer> _tmrWorkout;
    int _restStartTime = -1;
    int _restTimeSelected = 0;
    int _targetPushups = 0;
    int _workoutPushups = 0;
    bool _isDynamic = false;
    int _currSet = 0;
    int _currRep = 0;
    std::vector<int> _arrSets;
    int _workoutID = 0;
    // Between startNewWorkout and the end of that workout.
    bool _active = false;
    // Bumped by every start and end, so a tick notices a listener ended the workout under it.
    unsigned _generation = 0;
    // The record the last endWorkout wrote, and the maximum stored before a recalculation it caused.
    std::optional<WorkoutRecord> _lastRecord;
    std::optional<long long> _maxBeforeRecalc;
};
