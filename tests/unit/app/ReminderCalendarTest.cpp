/*
 * Checks the iCalendar text that ReminderCalendar builds, and the time zone data it relies on,
 * against fixed dates in 2027. Most tests pin the process zone first, turn a local wall time into
 * epoch seconds, and pass that as the current moment to build. The text that comes back is
 * searched directly or through a small helper that unfolds it and returns one value. The last test
 * compares nothing itself: it stores each choice in the preferences, lets the app schedule its
 * notifications on a recorder, and writes those fire times beside the calendar file made from the
 * same preferences.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "Services/Notificationer.h"
#include "Services/ReminderCalendar.h"
#include "platform/NotificationRecorder.h"
#include "platform/TimeZone.h"
#include "support/ScopedTimeZone.h"
#include "support/TestPlatform.h"

namespace {

int64_t localSeconds(int year, int month, int day, int hour, int minute) {
    return ScopedTimeZone::localSeconds(year, month, day, hour, minute);
}

// The time of day is in minutes after midnight, so every(3, 480) means each third day at 08:00.
// The gap is passed on as given, even out of range, because clamping it is part of what build is
// tested for.
ReminderCalendar::Choice every(int gap, int minutes) {
    ReminderCalendar::Choice c;
    c.type = UserPrefsInfo::REMINDERS_EVERY;
    c.gap = gap;
    c.minutes = minutes;
    return c;
}

// Days count from Monday as 0, so {0, 3} is Monday and Thursday. Each value indexes the weekday
// flags directly and must stay within 0 to 6.
ReminderCalendar::Choice weekdays(std::initializer_list<int> days, int minutes) {
    ReminderCalendar::Choice c;
    c.type = UserPrefsInfo::REMINDERS_DAYS;
    for (int d : days)
        c.weekdays[size_t(d)] = true;
    c.minutes = minutes;
    return c;
}

// The value of the first line that starts with `name` (after unfolding).
std::string property(const std::string& ics, const std::string& name) {
    // A folded line continues after CRLF and one space. Adding 2 here and 1 in the loop header
    // steps over those three characters.
    std::string unfolded;
    for (size_t i = 0; i < ics.size(); ++i) {
        if (ics.compare(i, 3, "\r\n ") == 0) {
            i += 2;
            continue;
        }
        unfolded += ics[i];
    }
    const auto at = unfolded.find("\r\n" + name);
    if (at == std::string::npos) return "<none>";
    // The name passed in includes the colon and any parameters, so only the 2 bytes of CRLF and
    // the name itself are skipped.
    const auto start = at + 2 + name.size();
    return unfolded.substr(start, unfolded.find("\r\n", start) - start);
}

} // namespace

TEST(ReminderCalendarTest, TextValuesAreEscapedAndLongLinesFoldBetweenCharacters) {
    // Comma, semicolon and backslash gain a backslash, a line feed becomes the two characters \n,
    // and a carriage return is dropped.
    EXPECT_EQ(ReminderCalendar::escapeText("a,b;c\\d\ne\r"), "a\\,b\\;c\\\\d\\ne");
    // The prefix and the x's take 12 + 40 = 52 bytes, and Hebrew letters take two bytes each. A
    // cut at exactly 75 bytes would fall 23 bytes into the Hebrew text, in the middle of a letter,
    // so the fold has to come earlier.
    const std::string hebrew = "DESCRIPTION:" + std::string(40, 'x') + "הגיע הזמן להתאמן! הגיע הזמן להתאמן!";
    const std::string folded = ReminderCalendar::fold(hebrew);
    size_t start = 0;
    for (size_t end; (end = folded.find("\r\n", start)) != std::string::npos; start = end + 2) {
        // From the second line on, start points at the leading space, so that space counts towards
        // the 75 bytes too.
        EXPECT_LE(end - start, 75u);
        // A continuation never starts inside a UTF-8 sequence.
        EXPECT_NE(static_cast<unsigned char>(folded[end + 3]) & 0xC0, 0x80);
    }
    std::string unfolded = folded;
    for (size_t at; (at = unfolded.find("\r\n ")) != std::string::npos;)
        unfolded.erase(at, 3);
    EXPECT_EQ(unfolded, hebrew);
}

TEST(ReminderCalendarTest, TheEventRepeatsAsChosenFromItsFirstDayAtTheLocalTime) {
    // The zone must be set before localSeconds runs, as the same wall time is a different epoch
    // second in another zone.
    ScopedTimeZone zone("Europe/Berlin");
    const int64_t fridayNine = localSeconds(2027, 1, 1, 9, 0); // 1 January 2027 is a Friday
    struct Case {
        const char* name;
        ReminderCalendar::Choice choice;
        const char* start;
        const char* rule;
    };
    // Now is Friday 09:00. A daily rule starts today even when its time has passed, as 08:00 has;
    // a weekday rule starts on the first chosen day, so Monday and Thursday begin on 4 January.
    // The gap of 40 is brought down to 14.
    const Case cases[] = {
        {"every 3 days at 8:00, today's time gone", every(3, 480), "20270101T080000", "FREQ=DAILY;INTERVAL=3"},
        {"every day", every(1, 1425), "20270101T234500", "FREQ=DAILY;INTERVAL=1"},
        {"a stored gap out of range", every(40, 990), "20270101T163000", "FREQ=DAILY;INTERVAL=14"},
        {"Monday and Thursday", weekdays({0, 3}, 990), "20270104T163000", "FREQ=WEEKLY;BYDAY=MO,TH"},
        {"Friday is today", weekdays({4}, 600), "20270101T100000", "FREQ=WEEKLY;BYDAY=FR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ics =
            ReminderCalendar::build(c.choice, "Tapdown", "Time to train", fridayNine, "Europe/Berlin");
        EXPECT_EQ(property(ics, "DTSTART;TZID=Europe/Berlin:"), c.start);
        EXPECT_EQ(property(ics, "RRULE:"), c.rule);
        // The UID doesn't depend on the choice. In iCalendar it identifies the event, so files
        // made from different choices describe the same one.
        EXPECT_EQ(property(ics, "UID:"), ReminderCalendar::UID);
        EXPECT_EQ(property(ics, "TRIGGER:"), "PT0S");
        // 09:00 in Berlin is 08:00 UTC in winter; the stamp is in UTC while DTSTART stays local.
        EXPECT_EQ(property(ics, "DTSTAMP:"), "20270101T080000Z");
        EXPECT_NE(ics.find("BEGIN:VALARM"), std::string::npos);
    }
}

TEST(ReminderCalendarTest, TheZoneCarriesItsOffsetChangesAndAnUnknownZoneGivesFloatingTimes) {
    ScopedTimeZone zone("Europe/Berlin");
    const int64_t now = localSeconds(2027, 1, 1, 9, 0);
    // 366 days from 1 January reach the changes of March and October 2027 but not that of March
    // 2028, hence exactly two transitions.
    const auto rules = platform::localZoneRules(now, now + 366 * 86400);
    ASSERT_EQ(rules.transitions.size(), 2u);
    EXPECT_EQ(rules.offset, 3600);
    EXPECT_EQ(rules.transitions[0].offsetAfter, 7200); // 28 March 2027, 01:00 UTC
    EXPECT_EQ(rules.transitions[0].at, 1806195600);
    EXPECT_TRUE(rules.transitions[0].daylightAfter);

    const std::string ics = ReminderCalendar::build(every(2, 990), "Tapdown", "x", now, "Europe/Berlin");
    // Each change is written as wall time under the offset it ends: 01:00 UTC is 02:00 at +0100 in
    // March, and 03:00 at +0200 in October.
    EXPECT_NE(ics.find("BEGIN:DAYLIGHT\r\nDTSTART:20270328T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200"),
              std::string::npos);
    EXPECT_NE(ics.find("BEGIN:STANDARD\r\nDTSTART:20271031T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100"),
              std::string::npos);

    const std::string floating = ReminderCalendar::build(every(2, 990), "Tapdown", "x", now, "");
    // A floating start has neither a TZID nor a trailing Z, so a calendar reads it as wall time
    // wherever it is opened.
    EXPECT_EQ(floating.find("VTIMEZONE"), std::string::npos);
    EXPECT_EQ(property(floating, "DTSTART:"), "20270101T163000");
}

// A leading colon is dropped and a path under the zoneinfo folder is cut to the part after it.
// CET-1 is a valid TZ value, but a POSIX offset rule and not a zone name.
TEST(ReminderCalendarTest, TheZoneNameComesFromTzOnlyWhenItIsAName) {
    const struct {
        const char* tz;
        const char* name;
    } cases[] = {{"Europe/Berlin", "Europe/Berlin"},
                 {":America/New_York", "America/New_York"},
                 {"/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo"},
                 {"CET-1", ""},
                 {"../../etc/passwd", ""},
                 {"UTC", "UTC"}};
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.tz);
        EXPECT_EQ(platform::localTimeZoneName(), c.name) << c.tz;
    }
}

// Writes each case's calendar file beside the app's own schedule for it (the workout reminders'
// fire times), for tests/tools/check_calendar.py to expand with a real iCalendar library. The
// folder comes from TAPDOWN_CALENDAR_CASES; without it the case only checks that it can be written.
TEST(ReminderCalendarCases, CalendarFilesBesideTheAppsOwnSchedule) {
    const char* dir = std::getenv("TAPDOWN_CALENDAR_CASES");
    const std::filesystem::path out = dir ? dir : std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "calendar-cases";
    std::filesystem::create_directories(out);
    struct Case {
        const char* name;
        const char* zone;
        int type;
        // Seven slots between commas. The every-N-days cases keep the gap in the first one; the
        // weekday cases put a 1 in the slot of each chosen day, Monday first.
        const char* days;
        int minutes;
        int year, month, day, hour, minute; // now, local
    };
    const Case cases[] = {
        {"every-3-days-0800", "Europe/Berlin", -3, "3,,,,,,", 480, 2027, 1, 4, 9, 0},
        {"mon-thu-1630", "America/New_York", -2, "1,,,1,,,", 990, 2027, 1, 4, 12, 0},
        {"berlin-every-day-across-dst", "Europe/Berlin", -3, "1,,,,,,", 1080, 2027, 2, 20, 7, 30},
        // Not at 02:00-03:00, which the autumn change makes happen twice: the file means the first of them, as
        // the app does, but calendar libraries differ there.
        {"berlin-every-2-days-autumn", "Europe/Berlin", -3, "2,,,,,,", 360, 2027, 9, 1, 1, 0},
        {"new-york-weekdays-both-changes", "America/New_York", -2, "1,1,1,1,1,,", 135, 2027, 2, 1, 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTimeZone zone(c.zone);
        TestPlatform test;
        auto owned = std::make_unique<platform::NotificationRecorder>(true);
        // The platform takes ownership below, so this pointer is good only while test lives.
        auto* recorder = owned.get();
        test.platform().setNotifications(std::move(owned));
        AppContext context(test.platform());
        auto& prefs = UserPrefs::getInst();
        prefs.setProperty(UserPrefs::PROPERTY_WIZARD_REMINDER_TYPE, std::to_string(c.type));
        prefs.setProperty(UserPrefs::PROPERTY_WIZARD_DAYS, c.days);
        prefs.setProperty(UserPrefs::PROPERTY_WIZARD_REMINDER_TIME, std::to_string(c.minutes));
        const int64_t now = localSeconds(c.year, c.month, c.day, c.hour, c.minute);
        // The clock counts milliseconds, the rest of the case seconds. It is set before scheduling
        // so that the fire times start from the case's own moment.
        test.clock().setEpochMillis(now * 1000);
        Notificationer::setNotifications();

        // The format is a zone line, a now line, then one fire time in epoch seconds per line.
        std::ofstream schedule(out / (std::string(c.name) + ".schedule"));
        schedule << "zone " << c.zone << "\nnow " << now << "\n";
        for (const auto& n : recorder->scheduled())
            if (n.extra == Notificationer::EXTRA_REGULAR) schedule << n.fireTime << "\n";
        // stored() reads back the preferences set above, so both files describe the same choice.
        // Binary mode keeps the CRLF line ends as built.
        std::ofstream(out / (std::string(c.name) + ".ics"), std::ios::binary) << ReminderCalendar::build(
            ReminderCalendar::stored(), Notificationer::TITLE, "Time to train", now, platform::localTimeZoneName());
        EXPECT_TRUE(schedule.good());
    }
}
