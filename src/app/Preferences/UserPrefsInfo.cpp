/*
 * Keeps the reminder and workout settings in typed members, loaded from UserPrefs once at
 * construction, and writes reminder changes back through it. A later change made directly in
 * UserPrefs does not reach these members; the trainer voice is the exception, read anew at each
 * call. setReminders updates members and store first and calls the scheduler last, so the callback
 * finds the new values in both.
 */
#include "Preferences/UserPrefsInfo.h"

#include "AppContext.h"
#include "Preferences/UserPrefs.h"
#include "Services/Analyticer.h"
#include "platform/Log.h"

namespace {

// Empty pieces are kept so that positions hold: "1,,1" gives three entries and "1," gives two. An
// empty text would give one empty entry, not none.
std::vector<std::string> splitDays(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

// Undoes splitDays as long as no entry holds a comma. An empty list gives an empty text, which the
// constructor later reads as seven empty days.
std::string joinDays(const std::vector<std::string>& days) {
    std::string out;
    for (size_t i = 0; i < days.size(); ++i) out += (i ? "," : "") + days[i];
    return out;
}

// Reads an integer and stores it back in its clean form; a text that did not read as written is
// named in the log before it is replaced.
int readAndStoreBack(UserPrefs& prefs, const char* key) {
    const auto text = prefs.getProperty(key);
    const int value = UserPrefs::toInt(text);
    // Compared character by character, so " 10" and "10.0" are logged too, although both read as
    // 10.
    if (text != std::to_string(value))
        platform::debugLog(std::string("UserPrefsInfo: ") + key + " held \"" + text.value_or("") + "\"; stored " +
                           std::to_string(value));
    prefs.setInt(key, value);
    return value;
}

} // namespace

UserPrefsInfo::UserPrefsInfo(AppContext&) : _reminderDays(7) {
    UserPrefs& prefs = UserPrefs::getInst();
    const std::string days = prefs.getProperty(UserPrefs::PROPERTY_WIZARD_DAYS).value_or("");
    // The seven empty entries from the initializer stay only if nothing is stored; otherwise the
    // text sets the count, and the default "2" gives a single entry.
    if (!days.empty()) _reminderDays = splitDays(days);
    _workoutTimeInMins = readAndStoreBack(prefs, UserPrefs::PROPERTY_WORKOUT_TIME);
    _reminderType = prefs.getInt(UserPrefs::PROPERTY_WIZARD_REMINDER_TYPE);
    _workoutReminderTime = readAndStoreBack(prefs, UserPrefs::PROPERTY_WIZARD_REMINDER_TIME);
}

UserPrefsInfo& UserPrefsInfo::getInst() { return AppContext::current().instance<UserPrefsInfo>(); }

int UserPrefsInfo::getReminderDay(size_t index) const {
    return index < _reminderDays.size() ? UserPrefs::toInt(_reminderDays[index]) : 0;
}

// Does not call the scheduler itself; setReminders does that once, after all its values are
// stored.
void UserPrefsInfo::setWorkoutReminderTime(int minutes) {
    _workoutReminderTime = minutes;
    UserPrefs::getInst().setInt(UserPrefs::PROPERTY_WIZARD_REMINDER_TIME, minutes);
}

bool UserPrefsInfo::isTrainerVoice() const {
    return UserPrefs::getInst().getProperty(UserPrefs::PROPERTY_TRAINER_VOICE) == "true";
}

void UserPrefsInfo::setReminders(int type, const std::vector<std::string>& value, int time) {
    _reminderDays = value;
    if (time != -1) {
        setWorkoutReminderTime(time);
        Analyticer::getInst().trackEvent("REMINDERS", "TIME_" + std::to_string(time));
    }
    _reminderType = type;
    UserPrefs::getInst().setInt(UserPrefs::PROPERTY_WIZARD_REMINDER_TYPE, type);
    UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_WIZARD_DAYS, joinDays(_reminderDays));
    if (_scheduler) _scheduler();
    else platform::debugLog("UserPrefsInfo: no reminder scheduler set; reminders not rescheduled");
}
