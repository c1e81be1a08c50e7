#pragma once
#include <optional>
#include <string>

class AppContext;
namespace platform {
class KeyValueStore;
}

// The app's settings and progress flags: texts under fixed keys in the durable store "UserPrefs".
// Every write is flushed at once. Creation writes the default of every key that is absent.
class UserPrefs {
public:
    // The platform store the preferences live in.
    static constexpr const char* STORE = "UserPrefs";
    static constexpr const char* PROPERTY_LANGUAGE = "Language";
    static constexpr const char* PROPERTY_TRAINER_VOICE = "TrainerVoice";
    static constexpr const char* PROPERTY_RUN_COUNT = "RunCount";
    static constexpr const char* PROPERTY_RATED = "Rated";
    static constexpr const char* PROPERTY_SETUP_DONE = "setupDone";
    static constexpr const char* PROPERTY_OFFERED_REMINDERS = "offeredReminders";
    static constexpr const char* PROPERTY_LAST_TRAINER = "lastTrainer";
    static constexpr const char* PROPERTY_REST_TIME = "REST_TIME";
    static constexpr const char* PROPERTY_LAST_MAX_PUSHUPS = "maxPushups";
    static constexpr const char* PROPERTY_CURR_WORKOUT_ID = "PROPERTY_CURR_WORKOUT";
    static constexpr const char* PROPERTY_WORKOUTS_SINCE_LAST_RECALC = "numWorkoutsLastRecalc";
    static constexpr const char* PROPERTY_HELP_SELFIE = "helpSelfie";
    static constexpr const char* PROPERTY_HELP_FREESTYLE = "helpFreestyle";
    static constexpr const char* PROPERTY_FIRST_TIME_SELFIE = "firstTimeSelfie";
    static constexpr const char* PROPERTY_WIZARD_DAYS = "WIZARD_DAYS";
    static constexpr const char* PROPERTY_WORKOUT_TIME = "WORKOUT_TIME";
    static constexpr const char* PROPERTY_WIZARD_REMINDER_TIME = "REMINDER_TIME";
    static constexpr const char* PROPERTY_WIZARD_REMINDER_TYPE = "REMINDER_TYPE";
    static constexpr const char* PROPERTY_VOICE_REMINDER = "VOICE_REMINDER";

    static constexpr int DEFAULT_WORKOUT_TIME = 10;
    static constexpr int DEFAULT_REMINDER_TIME = 990;

    struct Default {
        const char* key;
        const char* value;
    };
    // Every key with its default, in the order the defaults are written.
    static const Default DEFAULTS[19];

    explicit UserPrefs(AppContext& context);
    static UserPrefs& getInst();

    std::optional<std::string> getProperty(const std::string& property) const;
    void setProperty(const std::string& property, const std::string& value);
    // Writes values whose earlier save failed (a full disk); nothing when all are saved.
    void retrySave();
    // The stored text as a number cut to an integer; absent, empty or not a number reads as 0.
    int getInt(const std::string& property) const;
    void setInt(const std::string& property, long long value);

    // True only for the exact text "1".
    static bool isProperty(const std::string& property);
    static int getRunCount();

    // Numeric reading of a stored text: surrounding white space allowed, anything else gives 0.
    static int toInt(const std::optional<std::string>& text);

private:
    platform::KeyValueStore& _store;
};
