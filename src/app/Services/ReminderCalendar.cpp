/*
 * Turns a reminder choice into the text of an iCalendar file. The choice comes from the settings
 * model through stored, hasEvents tells whether it repeats at all, and build joins an optional
 * time zone block, one repeating event and its alarm. Free text goes through escapeText before
 * fold, because folding has to count the backslashes that escaping adds. Nothing is kept between
 * calls, and the current time and the zone name are passed in.
 */
#include "Services/ReminderCalendar.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "Preferences/UserPrefsInfo.h"
#include "platform/LocalCalendar.h"
#include "platform/TimeZone.h"

namespace {

// Ten years of offset changes: far beyond any import, and calendars take the zone's rules by name.
constexpr int64_t kZoneYears = 10;

std::tm localTm(int64_t seconds) {
    const time_t t = time_t(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// A tm counts years from 1900 and months from 0, hence the two additions. The trailing Z marks
// UTC; without it the value is a local time.
std::string stamp(const std::tm& t, bool utc) {
    char text[96];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d%s", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, utc ? "Z" : "");
    return text;
}

std::string offsetText(int seconds) {
    // The sign is written separately, so the division works on the absolute value: -12600 seconds
    // gives 210 minutes and then "-0330". Seconds beyond a whole minute are dropped.
    const int minutes = std::abs(seconds) / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%c%02d%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

// Local wall-clock time of `at` under `offset` seconds east of UTC.
std::tm wallClock(int64_t at, int offset) {
    // Shifting the instant and reading it as UTC gives the wall time for any offset, whatever rule
    // the system applies at that moment.
    const time_t shifted = time_t(at + offset);
    std::tm t{};
    gmtime_r(&shifted, &t);
    return t;
}

void observance(std::string& out, bool daylight, const std::tm& start, int from, int to, const std::string& name) {
    const char* kind = daylight ? "DAYLIGHT" : "STANDARD";
    out += std::string("BEGIN:") + kind + "\r\n";
    out += "DTSTART:" + stamp(start, false) + "\r\n";
    out += "TZOFFSETFROM:" + offsetText(from) + "\r\n";
    out += "TZOFFSETTO:" + offsetText(to) + "\r\n";
    if (!name.empty()) out += ReminderCalendar::fold("TZNAME:" + ReminderCalendar::escapeText(name)) + "\r\n";
    out += std::string("END:") + kind + "\r\n";
}

std::string timeZoneBlock(const std::string& zone, int64_t from) {
    // Counting 366 days for each year rounds the span up, so leap days cannot shorten it.
    const auto rules = platform::localZoneRules(from, from + kZoneYears * 366 * 86400);
    std::string out = "BEGIN:VTIMEZONE\r\n" + ReminderCalendar::fold("TZID:" + zone) + "\r\n";
    std::tm start = wallClock(from, rules.offset);
    // The opening observance starts at midnight, because the first event may lie earlier today
    // than the current time. Its two offsets are equal, as nothing changes there.
    start.tm_hour = start.tm_min = start.tm_sec = 0;
    observance(out, rules.daylight, start, rules.offset, rules.offset, rules.name);
    // The format wants the start of a change in the wall time valid before it: a move from +0100
    // to +0200 at 01:00 UTC is written as 02:00.
    for (const auto& t : rules.transitions)
        observance(out, t.daylightAfter, wallClock(t.at, t.offsetBefore), t.offsetBefore, t.offsetAfter, t.nameAfter);
    return out + "END:VTIMEZONE\r\n";
}

// Monday comes first, in the same order as Choice::weekdays.
const char* const kDayCodes[7] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

} // namespace

ReminderCalendar::Choice ReminderCalendar::stored() {
    const auto& info = UserPrefsInfo::getInst();
    Choice choice;
    choice.type = info.getReminderType();
    choice.minutes = info.getWorkoutReminderTime();
    // Slot 0 is the gap for one reminder type and the Monday flag for the other. Both fields are
    // filled here whatever the type, and build reads the one that fits it.
    choice.gap = std::clamp(info.getReminderDay(0), 1, 14);
    for (size_t day = 0; day < 7; ++day)
        choice.weekdays[day] = info.getReminderDay(day) == 1;
    return choice;
}

bool ReminderCalendar::hasEvents(const Choice& choice) {
    if (choice.type == UserPrefsInfo::REMINDERS_EVERY) return true;
    if (choice.type == UserPrefsInfo::REMINDERS_DAYS)
        return std::any_of(choice.weekdays.begin(), choice.weekdays.end(), [](bool on) { return on; });
    return false;
}

std::string ReminderCalendar::escapeText(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The backslash is escaped as well, so that an original one cannot be taken for the start
        // of an escape. "a,b" becomes "a\,b".
        if (c == '\\' || c == ';' || c == ',') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            // The carriage return is dropped, so a CRLF pair becomes a single escaped line break.
            out += "\\n";
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

std::string ReminderCalendar::fold(const std::string& line) {
    std::string out;
    size_t lineOctets = 0;
    for (size_t i = 0; i < line.size();) {
        size_t length = 1; // the whole UTF-8 sequence stays on one line
        // Bytes of the form 10xxxxxx continue a UTF-8 sequence, and the mask 0xC0 picks out those
        // two top bits.
        while (i + length < line.size() && (static_cast<unsigned char>(line[i + length]) & 0xC0) == 0x80)
            ++length;
        // The space that opens a continuation line counts towards its 75 octets, so the count
        // restarts at 1. A line of 100 ASCII characters becomes 75 octets, then a space and the
        // other 25.
        if (lineOctets + length > 75) {
            out += "\r\n ";
            lineOctets = 1;
        }
        out.append(line, i, length);
        lineOctets += length;
        i += length;
    }
    return out;
}

std::string ReminderCalendar::build(const Choice& choice, const std::string& title, const std::string& body,
                                    int64_t nowSeconds, const std::string& zone) {
    // The first occurrence: today's local date, or for weekdays the first chosen day from today on. The
    // day is found at noon, clear of any change of offset; the time stays the wall time chosen.
    int ahead = 0;
    std::string rule;
    if (choice.type == UserPrefsInfo::REMINDERS_DAYS) {
        // Six steps reach all seven weekdays, so the search ends even when no day is chosen. On a
        // Wednesday with only Monday chosen, ahead becomes 5. The 720 minutes are noon.
        while (ahead < 6 && !choice.weekdays[size_t(platform::LocalCalendar::weekday(
                                platform::LocalCalendar::atMinutes(nowSeconds * 1000, ahead, 720)))])
            ++ahead;
        // Call build for weekdays only when hasEvents is true, because with no day chosen the
        // BYDAY list would be empty.
        rule = "RRULE:FREQ=WEEKLY;BYDAY=";
        for (size_t day = 0, n = 0; day < 7; ++day)
            if (choice.weekdays[day]) rule += std::string(n++ ? "," : "") + kDayCodes[day];
    } else {
        // Every type other than weekdays takes this branch, so build itself does not turn down a
        // choice without reminders.
        rule = "RRULE:FREQ=DAILY;INTERVAL=" + std::to_string(std::clamp(choice.gap, 1, 14));
    }
    // Only the date is taken from the noon value; the chosen time then replaces the hour and
    // minute, so 990 gives 16:30.
    std::tm first = localTm(platform::LocalCalendar::atMinutes(nowSeconds * 1000, ahead, 720) / 1000);
    first.tm_hour = choice.minutes / 60;
    first.tm_min = choice.minutes % 60;
    first.tm_sec = 0;

    std::tm utcNow{};
    const time_t now = time_t(nowSeconds);
    gmtime_r(&now, &utcNow);

    std::string out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tapdown//Workout reminders//EN\r\n"
                      "CALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\n";
    // The TZID on DTSTART below refers to this block, so both depend on the same test for an empty
    // zone.
    if (!zone.empty()) out += timeZoneBlock(zone, nowSeconds);
    out += "BEGIN:VEVENT\r\n";
    out += std::string("UID:") + UID + "\r\n";
    out += "DTSTAMP:" + stamp(utcNow, true) + "\r\n";
    // A later file must win over an earlier one with the same UID.
    out += "SEQUENCE:" + std::to_string(std::max<int64_t>(0, nowSeconds / 60)) + "\r\n";
    out += fold((zone.empty() ? "DTSTART:" : "DTSTART;TZID=" + zone + ":") + stamp(first, false)) + "\r\n";
    out += "DURATION:PT15M\r\n";
    out += rule + "\r\n";
    out += fold("SUMMARY:" + escapeText(title)) + "\r\n";
    out += fold("DESCRIPTION:" + escapeText(body)) + "\r\n";
    out += "TRANSP:TRANSPARENT\r\n";
    out += "BEGIN:VALARM\r\nACTION:DISPLAY\r\n";
    out += fold("DESCRIPTION:" + escapeText(body)) + "\r\n";
    out += "TRIGGER:PT0S\r\nEND:VALARM\r\n";
    out += "END:VEVENT\r\nEND:VCALENDAR\r\n";
    return out;
}
