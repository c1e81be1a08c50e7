#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Exercising/WorkoutRecord.h"

class AppContext;

// The typed settings the workout and the reminders need. The reminder choice and the workout length
// are persisted in UserPrefs; mode, trainer, current workout and rest time live in memory and carry
// the choices made on the way to a workout.
class UserPrefsInfo {
public:
    static constexpr int REMINDERS_OFF = -1;
    static constexpr int REMINDERS_DAYS = -2;
    static constexpr int REMINDERS_EVERY = -3;
    static constexpr int DEFAULT_REMINDER_TYPE = REMINDERS_OFF;

    explicit UserPrefsInfo(AppContext& context);
    static UserPrefsInfo& getInst();

    // Stores the days, the type and (unless `time` is -1) the time, then reschedules the reminders.
    void setReminders(int type, const std::vector<std::string>& value, int time = -1);
    const std::vector<std::string>& getReminders() const { return _reminderDays; }
    // An entry by value: "1" is 1, an empty or missing entry 0.
    int getReminderDay(size_t index) const;
    int getReminderType() const { return _reminderType; }
    int getWorkoutReminderTime() const { return _workoutReminderTime; }
    void setWorkoutReminderTime(int minutes);
    int getWorkoutTimeInMins() const { return _workoutTimeInMins; }
    bool isTrainerVoice() const;

    const std::string& getSelectedTrainer() const { return _selectedTrainer; }
    void setSelectedTrainer(const std::string& trainer) { _selectedTrainer = trainer; }
    const std::optional<WorkoutRecord>& getCurrWorkout() const { return _currWorkout; }
    void setCurrWorkout(const WorkoutRecord& record) { _currWorkout = record; }
    int getRestTime() const { return _restTime; }
    void setRestTime(int seconds) { _restTime = seconds; }
    int getMode() const { return _mode; }
    void setMode(int mode) { _mode = mode; }

    // Rebuilds the reminder schedule after every reminder change; set by whoever owns the scheduler.
    void setReminderScheduler(std::function<void()> scheduler) { _scheduler = std::move(scheduler); }

private:
    std::vector<std::string> _reminderDays;
    int _reminderType = DEFAULT_REMINDER_TYPE;
    int _workoutReminderTime = 0;
    int _workoutTimeInMins = 0;
    std::string _selectedTrainer;
    std::optional<WorkoutRecord> _currWorkout;
    int _restTime = 0;
    int _mode = 0;
    std::function<void()> _scheduler;
};
