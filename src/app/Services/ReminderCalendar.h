#pragma once
#include <array>
#include <cstdint>
#include <string>

// The reminder choice as an iCalendar file (RFC 5545): one repeating event at the chosen local time,
// with an alarm at its start, so the user's own calendar reminds even when the app is closed. The
// event keeps one UID, so importing a newer file replaces the older one instead of adding a second.
class ReminderCalendar {
public:
    static constexpr const char* UID = "workout-reminder@tapdown";
    static constexpr const char* FILE_STEM = "Tapdown-reminders";

    struct Choice {
        int type = -1;                  // UserPrefsInfo::REMINDERS_OFF, _DAYS or _EVERY
        int gap = 2;                    // every N days (1 to 14)
        std::array<bool, 7> weekdays{}; // Monday first
        int minutes = 990;              // after local midnight
    };

    // The stored choice of the settings model.
    static Choice stored();
    // False for "no reminders" or a weekday choice without any day.
    static bool hasEvents(const Choice& choice);
    // The file's text (CRLF lines, folded at 75 octets). The first event is the first occurrence on
    // or after today's local date; `zone` is an IANA name, or empty for floating local times.
    static std::string build(const Choice& choice, const std::string& title, const std::string& body,
                             int64_t nowSeconds, const std::string& zone);
    // Backslash, semicolon, comma and line breaks escaped as a TEXT value needs.
    static std::string escapeText(const std::string& text);
    // Long lines folded, never inside a UTF-8 sequence.
    static std::string fold(const std::string& line);
};
