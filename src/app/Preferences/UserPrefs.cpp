/*
 * Stores settings as text and converts them to and from integers on the way. The constructor fills
 * absent keys from the default table, so later reads of those keys normally find a value. Integer
 * writes pass through setInt into setProperty, and integer reads pass through toInt, which yields
 * 0 for unreadable text instead of failing.
 */
#include "Preferences/UserPrefs.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <climits>
#include <cmath>

#include "AppContext.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"

// The texts "10" and "990" repeat DEFAULT_WORKOUT_TIME and DEFAULT_REMINDER_TIME from the header,
// so change them together.
const UserPrefs::Default UserPrefs::DEFAULTS[19] = {
    {PROPERTY_LANGUAGE, "en_US"},
    {PROPERTY_TRAINER_VOICE, "true"},
    {PROPERTY_RUN_COUNT, "0"},
    {PROPERTY_RATED, "0"},
    {PROPERTY_SETUP_DONE, "0"},
    {PROPERTY_OFFERED_REMINDERS, "0"},
    {PROPERTY_LAST_TRAINER, "Ezo"},
    {PROPERTY_REST_TIME, "15"},
    {PROPERTY_LAST_MAX_PUSHUPS, "0"},
    {PROPERTY_CURR_WORKOUT_ID, "0"},
    {PROPERTY_WORKOUTS_SINCE_LAST_RECALC, "0"},
    {PROPERTY_HELP_SELFIE, "0"},
    {PROPERTY_HELP_FREESTYLE, "0"},
    {PROPERTY_FIRST_TIME_SELFIE, "1"},
    {PROPERTY_WIZARD_DAYS, "2"},
    {PROPERTY_WORKOUT_TIME, "10"},
    {PROPERTY_WIZARD_REMINDER_TIME, "990"},
    {PROPERTY_WIZARD_REMINDER_TYPE, "-1"},
    {PROPERTY_VOICE_REMINDER, "1"},
};

UserPrefs::UserPrefs(AppContext& context) : _store(context.platform().store(STORE)) {
    // A first run stores all defaults in one durable write, not one each.
    std::vector<std::pair<std::string, std::string>> missing;
    for (const auto& d : DEFAULTS)
        if (!_store.get(d.key)) missing.emplace_back(d.key, d.value);
    if (!missing.empty() && !_store.setMany(missing)) platform::debugLog("UserPrefs: could not save the defaults");
}

UserPrefs& UserPrefs::getInst() { return AppContext::current().instance<UserPrefs>(); }

std::optional<std::string> UserPrefs::getProperty(const std::string& property) const { return _store.get(property); }

void UserPrefs::setProperty(const std::string& property, const std::string& value) {
    // The store keeps the value in memory when the flush fails and has logged why; nothing to retry.
    if (!_store.set(property, value)) platform::debugLog("UserPrefs: could not save " + property);
}

void UserPrefs::retrySave() {
    (void)_store.retryFlush(); // a failure was logged by the write
}

int UserPrefs::getInt(const std::string& property) const { return toInt(getProperty(property)); }

void UserPrefs::setInt(const std::string& property, long long value) {
    // Clamped before it becomes text, so 3000000000 is stored as 2147483647 and getInt reads back
    // the same number.
    setProperty(property, std::to_string(std::clamp<long long>(value, INT_MIN, INT_MAX)));
}

// A flag stored as "true", like the trainer voice default, reads as false here;
// UserPrefsInfo::isTrainerVoice compares with that word instead.
bool UserPrefs::isProperty(const std::string& property) { return getInst().getProperty(property) == "1"; }

int UserPrefs::getRunCount() { return getInst().getInt(PROPERTY_RUN_COUNT); }

int UserPrefs::toInt(const std::optional<std::string>& text) {
    if (!text) return 0;
    const char* ws = " \t\r\n\f\v";
    const size_t first = text->find_first_not_of(ws);
    if (first == std::string::npos) return 0;
    const size_t last = text->find_last_not_of(ws);
    const char* begin = text->data() + first;
    const char* end = text->data() + last + 1;
    // from_chars takes no leading plus, so one is skipped: "+5" reads as 5. In "+-5" the plus
    // stays and the text is refused.
    if (*begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
    double value = 0;
#if defined(__EMSCRIPTEN__)
    // Its C++ library has no from_chars for floating point: strtod, refused what from_chars refuses.
    const std::string digits(begin, end);
    // strtod would accept hexadecimal, inner leading space and a second plus, so these are turned
    // away first.
    if (digits.find_first_of("xX \t\r\n\f\v") != std::string::npos || digits[0] == '+') return 0;
    char* stop = nullptr;
    value = std::strtod(digits.c_str(), &stop);
    if (stop != digits.c_str() + digits.size() || !std::isfinite(value)) return 0;
#else
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be consumed, so "12abc" gives 0 and not 12; "inf" and "nan" parse but
    // are not finite.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return 0;
#endif
    // Cuts toward zero, "-2.9" to -2, and clamps before the cast, because converting an
    // out-of-range double to int is undefined.
    return int(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}
