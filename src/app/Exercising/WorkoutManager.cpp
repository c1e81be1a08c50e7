/*
 * Drives a workout from its start to the stored result: startNewWorkout fixes the mode, target and
 * set sizes, didPushup counts and moves from set to set, and the timer's ticks end the rests in
 * between. Rests are measured in ticks, so a pause holds them too. The last push-up, the time
 * limit and an outside stop all meet in endWorkout, which writes the history and, for a programmed
 * workout, moves the stored plan on. Listeners run inside these calls, so the state they read is
 * set before each event goes out.
 */
#include "Exercising/WorkoutManager.h"

#include <algorithm>
#include <climits>

#include "AppContext.h"
#include "Exercising/WorkoutHistory.h"
#include "Exercising/WorkoutRecord.h"
#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Timer.h"

WorkoutManager::WorkoutManager(AppContext& context)
    : _context(context), _tmrWorkout(std::make_unique<platform::Timer>(context.platform().timers(), 1000)) {
    _tmrWorkout->onTick = [this] { onTick(); };
    // Reaching the longest workout time ends the workout as the user's stop would.
    _tmrWorkout->onComplete = [this] {
        if (_active) endWorkout();
    };
}

// Defined here because the header only forward-declares platform::Timer, and unique_ptr needs the
// complete type to delete it.
WorkoutManager::~WorkoutManager() = default;

WorkoutManager& WorkoutManager::getInst() { return AppContext::current().instance<WorkoutManager>(); }

// The last set takes whatever the integer divisions leave, so the five always add up to the total:
// 50 gives 8, 8, 12, 7 and 15.
std::vector<int> WorkoutManager::splitSets(int total) {
    const int p = std::max(total, 0);
    return {p / 6, p / 6, p / 4, p / 7, p - 2 * (p / 6) - p / 4 - p / 7};
}

std::optional<std::vector<int>> WorkoutManager::startNewWorkout() {
    UserPrefsInfo& info = _context.instance<UserPrefsInfo>();
    _restStartTime = -1;
    _tmrWorkout->reset();
    // A limit of 0 (a damaged stored length) means no limit.
    _tmrWorkout->setRepeatCount(int(std::min<long long>(std::max(info.getWorkoutTimeInMins(), 0) * 60LL, INT_MAX)));
    _tmrWorkout->start();
    _workoutPushups = 0;
    _isDynamic = info.getMode() == 0;
    const WorkoutRecord record = info.getCurrWorkout().value_or(WorkoutRecord{});
    if (!info.getCurrWorkout()) platform::debugLog("WorkoutManager: a workout started without a current workout");
    _workoutID = record.id;
    _targetPushups = record.pushups;
    _currSet = _currRep = 0;
    _active = true;
    ++_generation;
    if (_isDynamic) {
        _arrSets.clear();
        return std::nullopt;
    }
    _arrSets = splitSets(_targetPushups);
    return _arrSets;
}

void WorkoutManager::pauseWorkout(bool value) {
    if (value) _tmrWorkout->stop();
    else if (_active) _tmrWorkout->start();
}

// Reads the timer alone, so it is true whenever the timer stands still, not just after
// pauseWorkout(true).
bool WorkoutManager::workoutPaused() const { return !_tmrWorkout->running(); }

int WorkoutManager::getTickCount() const { return _tmrWorkout->currentCount(); }

void WorkoutManager::didPushup() {
    if (!_active) return;
    ++_currRep;
    ++_workoutPushups;
    if (_isDynamic || isResting() || _currSet >= TOTAL_SETS) return;
    // At least the set's size, so touches that slipped in during a rest cannot skip the set's end.
    if (_currRep < _arrSets[size_t(_currSet)]) return;
    // Touches beyond the set's size stay in _workoutPushups but are not carried into the next set.
    // Touches made from here on, during the rest, do count towards it.
    _currRep = 0;
    ++_currSet;
    if (_currSet >= TOTAL_SETS) endWorkout();
    else startRest();
}

void WorkoutManager::startRest() {
    // Copied once per rest, so changing the preference does not alter a rest already running.
    _restTimeSelected = _context.instance<UserPrefsInfo>().getRestTime();
    _restStartTime = getTickCount();
    dispatchEventWith(WORKOUT_REST_EVENT);
}

void WorkoutManager::onTick() {
    const int count = getTickCount();
    const unsigned generation = _generation;
    if (isResting()) {
        // Wide enough for any stored rest length.
        const long long elapsed = count - _restStartTime, rest = _restTimeSelected;
        // With a rest of 45, the half event goes out at 22 seconds, the one-second event at 44 and
        // the next set at 45. With a rest of 2, both early marks fall on second 1 and only the
        // half event is sent.
        if (elapsed >= rest) {
            startNewExercise();
            dispatchEventWith(WORKOUT_NEXT_EXERCISE_EVENT, false, true);
        } else if (elapsed == rest / 2) {
            dispatchEventWith(WORKOUT_HALF_REST_EVENT, false, true);
        } else if (elapsed == rest - 1) {
            dispatchEventWith(WORKOUT_1_SEC_REST_EVENT, false, true);
        }
    }
    if (generation == _generation) dispatchEventWith(WORKOUT_TIMER_TICK_EVENT, false, count);
}

// Freestyle counts up; a programmed set counts down, so 5 done of 12 gives 7. Touches during a
// rest can exceed the coming set, hence the floor of 0.
int WorkoutManager::getPushups() const {
    if (_isDynamic) return _workoutPushups;
    if (_currSet >= int(_arrSets.size())) return 0;
    return std::max(_arrSets[size_t(_currSet)] - _currRep, 0);
}

int WorkoutManager::getTotalRepsInCurrSet() const {
    return _currSet < int(_arrSets.size()) ? _arrSets[size_t(_currSet)] : 0;
}

// Meaningful only while isResting(), since otherwise the start is the -1 marker. A rest of 60
// begun at tick 100 has 45 left at tick 115.
int WorkoutManager::getRestTime() const {
    const long long left = _restTimeSelected - (getTickCount() - (long long)_restStartTime);
    return int(std::clamp<long long>(left, INT_MIN, INT_MAX));
}

// A fraction, not a percentage: 30 of 50 gives 0.6, and extra push-ups take it above 1.
double WorkoutManager::getWorkoutCompletedPercent() const {
    return _targetPushups > 0 ? double(_workoutPushups) / _targetPushups : 0.0;
}

void WorkoutManager::endWorkout() {
    if (!_active) {
        platform::debugLog("WorkoutManager: endWorkout without a running workout; ignored");
        return;
    }
    // Cleared first, so a listener that calls endWorkout again cannot register the workout twice.
    _active = false;
    ++_generation;
    _tmrWorkout->reset();
    _restStartTime = -1;
    const int64_t now = _context.platform().clock().epochMillis();
    WorkoutHistory& history = _context.instance<WorkoutHistory>();
    history.registerWorkout(_isDynamic ? WorkoutRecord::DYNAMIC_FLAG : _workoutID, _workoutPushups, now);
    _lastRecord.reset();
    _maxBeforeRecalc.reset();
    // Looked up by date, clamped as registerWorkout clamps it, because the id may have been
    // changed to freestyle there.
    for (auto it = history.records().rbegin(); it != history.records().rend(); ++it)
        if (it->isDone() && *it->date == std::clamp<int64_t>(now, 1, WorkoutRecord::MAX_DATE)) {
            _lastRecord = *it;
            break;
        }
    if (!_isDynamic) {
        UserPrefs& prefs = _context.instance<UserPrefs>();
        // Comes after the history is written; if the run ends in between, reconcileNextWorkout
        // moves the id forward at the next start.
        prefs.setInt(UserPrefs::PROPERTY_CURR_WORKOUT_ID, prefs.getInt(UserPrefs::PROPERTY_CURR_WORKOUT_ID) + 1LL);
        const long long done = prefs.getInt(UserPrefs::PROPERTY_WORKOUTS_SINCE_LAST_RECALC) + 1LL;
        if (done % 3 == 0) {
            prefs.setProperty(UserPrefs::PROPERTY_WORKOUTS_SINCE_LAST_RECALC, "0");
            _maxBeforeRecalc = prefs.getInt(UserPrefs::PROPERTY_LAST_MAX_PUSHUPS);
            const long long max = *_maxBeforeRecalc + 1LL;
            prefs.setInt(UserPrefs::PROPERTY_LAST_MAX_PUSHUPS, max);
            recalculateFutureWorkouts();
        } else {
            prefs.setInt(UserPrefs::PROPERTY_WORKOUTS_SINCE_LAST_RECALC, done);
        }
    }
    dispatchEventWith(WORKOUT_FINISHED_EVENT);
}

void WorkoutManager::recalculateFutureWorkouts() {
    const int m = std::max(_context.instance<UserPrefs>().getInt(UserPrefs::PROPERTY_LAST_MAX_PUSHUPS), 8);
    WorkoutHistory& history = _context.instance<WorkoutHistory>();
    history.deleteFutureWorkouts();
    // Taken after the old plan is dropped, so its ids are used again: with 0 to 2 done, the new
    // plan starts at 3. A maximum of 20 plans 21, 20, 21, 22, 21, 22 and 23.
    const long long first = history.getNewWorkoutID();
    const long long offsets[7] = {1, 0, 1, 2, 1, 2, 3};
    // Clamped so that absurd stored numbers cannot overflow.
    auto clamp = [](long long v) { return int(std::min<long long>(v, INT_MAX)); };
    for (int i = 0; i < 7; ++i) history.registerWorkout(clamp(first + i), clamp(m + offsets[i]), std::nullopt);
}

int WorkoutManager::correctionLimit() const {
    return _isDynamic ? 999 : std::max(2 * _targetPushups, 0);
}

bool WorkoutManager::correctLastWorkout(int pushups) {
    // Refused during a workout because the mode, target and count then belong to the running one,
    // not to _lastRecord.
    if (!_lastRecord || _active) return false;
    pushups = std::clamp(pushups, 0, correctionLimit());
    if (!_context.instance<WorkoutHistory>().rewriteDonePushups(*_lastRecord, pushups)) return false;
    _lastRecord->pushups = pushups;
    _workoutPushups = pushups;
    // The saved maximum is kept, so correcting twice from 20 gives 21 both times.
    if (_maxBeforeRecalc) {
        // Redone from the maximum before it, with the same rule endWorkout applied: the plan grows with
        // the number of programmed workouts, so the corrected count gives the plan counting it would have.
        UserPrefs& prefs = _context.instance<UserPrefs>();
        prefs.setInt(UserPrefs::PROPERTY_LAST_MAX_PUSHUPS, *_maxBeforeRecalc + 1LL);
        recalculateFutureWorkouts();
    }
    return true;
}
