/*
 * Checks which notifications are scheduled from the stored reminder choice, with what fields, and
 * what is reported when the app is opened from one. Each run gets a new recorder as its
 * notification service and a new app context over it. Tests store a choice and set the clock with
 * choose(), call setNotifications(), and read the recorder. Expected times are worked out on the
 * local calendar and, around clock changes, also as fixed UTC moments.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "Localization/LocaleManager.h"
#include "Localization/Localer.h"
#include "Services/Notificationer.h"
#include "platform/Log.h"
#include "platform/NotificationRecorder.h"
#include "support/ScopedTimeZone.h"
#include "support/TestPlatform.h"

namespace {

using platform::NotificationRecorder;
using platform::ScheduledNotification;

// A date and time on the local clock; it becomes a moment only through localSeconds(), in the zone
// set at that time.
struct Local {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0;
};

int64_t localSeconds(int year, int month, int day, int hour, int minute) {
    return ScopedTimeZone::localSeconds(year, month, day, hour, minute);
}
int64_t localSeconds(const Local& l) { return localSeconds(l.year, l.month, l.day, l.hour, l.minute); }

// timegm() reads the fields as UTC whatever zone is set, which keeps these expected values
// independent of the local conversion under test. tm counts years from 1900 and months from 0.
int64_t utcSeconds(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = hour, t.tm_min = minute;
    return int64_t(timegm(&t));
}

std::tm localTm(int64_t seconds) {
    const time_t t = time_t(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// The number of a local calendar date, counting days, whatever the zone.
int64_t civilDay(const std::tm& local) {
    // Treating the local date as a UTC midnight makes neighbouring dates differ by exactly 1, even
    // where a local day has 23 or 25 hours.
    return utcSeconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0) / 86400;
}

// Turns tm_wday, where Sunday is 0, into days from Monday: Sunday gives (0 + 6) % 7 = 6 and
// Thursday (4 + 6) % 7 = 3.
int localWeekday(int64_t seconds) { return (localTm(seconds).tm_wday + 6) % 7; }

struct NotificationerTest : ::testing::Test {
    // One hour east of UTC without daylight saving, so a mix-up with UTC shows.
    ScopedTimeZone zone{"CET-1"};
    TestPlatform test;
    // Owned by the platform; fresh() replaces it, so a pointer kept from before that call must not
    // be used.
    NotificationRecorder* recorder = nullptr;
    std::unique_ptr<AppContext> context;

    NotificationerTest() { fresh(); }
    // A new run: a fresh app context over a fresh notification service.
    void fresh(bool available = true) {
        // The old context goes first, while the service it was built over still exists.
        context.reset();
        auto owned = std::make_unique<NotificationRecorder>(available);
        recorder = owned.get();
        test.platform().setNotifications(std::move(owned));
        context = std::make_unique<AppContext>(test.platform());
    }
    // Stores a reminder choice as an earlier run would have, at local `now`.
    void choose(int type, const std::string& days, int time, int64_t nowSeconds) {
        // Type -3 repeats after the number of days in the first field, -2 uses seven fields
        // starting with Monday, and -1 is off. The time is in minutes after midnight: 990 is
        // 16:30.
        auto& prefs = UserPrefs::getInst();
        prefs.setProperty(UserPrefs::PROPERTY_WIZARD_REMINDER_TYPE, std::to_string(type));
        prefs.setProperty(UserPrefs::PROPERTY_WIZARD_DAYS, days);
        prefs.setProperty(UserPrefs::PROPERTY_WIZARD_REMINDER_TIME, std::to_string(time));
        test.clock().setEpochMillis(nowSeconds * 1000);
    }
    // Workout reminders are numbered from 112 up; this leaves out the four re-engagement
    // notifications, whose ids are 22 to 55.
    std::vector<ScheduledNotification> reminders() const {
        std::vector<ScheduledNotification> out;
        for (const auto& n : recorder->scheduled())
            if (n.id >= 112) out.push_back(n);
        return out;
    }
};

TEST_F(NotificationerTest, WorkoutRemindersFollowTheChosenKind) {
    struct Case {
        const char* name;
        const char* tz; // nullptr: the fixture's zone
        int type;
        const char* days;
        int time;
        Local now;
        size_t count;
        Local first;
        int stepDays; // 0: weekdays
        bool skippedToday;
        // Reminders (by position) and their moment in UTC, worked out by hand.
        std::vector<std::pair<size_t, int64_t>> utc = {};
    };
    // The counts come from a window of 100 days, offsets 0 to 99 from today. Every 3 days gives
    // offsets 0, 3, ... 99, which is 34 reminders, or 33 when today's time has passed; every 14
    // days gives 0 to 98, which is 8. A reminder due exactly now counts as passed, hence 99 for
    // the daily one at 09:00.
    const Case cases[] = {
        {"every 3 days at 08:00, rebuilt at 09:00", nullptr, -3, "3,,,,,,", 480, {2026, 1, 1, 9, 0}, 33,
         {2026, 1, 4, 8, 0}, 3, true},
        {"every day, still ahead today", nullptr, -3, "1,,,,,,", 990, {2026, 1, 1, 9, 0}, 100, {2026, 1, 1, 16, 30}, 1,
         false},
        {"every day, rebuilt at the very millisecond of today's", nullptr, -3, "1,,,,,,", 540, {2026, 1, 1, 9, 0}, 99,
         {2026, 1, 2, 9, 0}, 1, true},
        {"every 14 days at 23:45", nullptr, -3, "14,,,,,,", 1425, {2026, 1, 1, 9, 0}, 8, {2026, 1, 1, 23, 45}, 14,
         false},
        {"a stored gap of 0 reads as every day", nullptr, -3, "0,,,,,,", 990, {2026, 1, 1, 9, 0}, 100,
         {2026, 1, 1, 16, 30}, 1, false},
        {"a stored gap of 20 reads as every 14 days", nullptr, -3, "20", 990, {2026, 1, 1, 9, 0}, 8,
         {2026, 1, 1, 16, 30}, 14, false},
        // 2026-01-01 is a Thursday: 100 days hold 14 Mondays and 15 Thursdays.
        {"Monday and Thursday", nullptr, -2, "1,,,1,,,", 990, {2026, 1, 1, 9, 0}, 29, {2026, 1, 1, 16, 30}, 0, false},
        {"Monday and Thursday, today's time passed", nullptr, -2, "1,,,1,,,", 990, {2026, 1, 1, 17, 0}, 28,
         {2026, 1, 5, 16, 30}, 0, true},
        {"off", nullptr, -1, ",,,,,,", 990, {2026, 1, 1, 9, 0}, 0, {}, 0, false},
        // Daylight saving: the reminder stays at its hour on the clock, so it moves in UTC.
        {"Berlin, every day at 18:00 across the change to summer time", "Europe/Berlin", -3, "1,,,,,,", 1080,
         {2026, 3, 27, 9, 0}, 100, {2026, 3, 27, 18, 0}, 1, false,
         {{0, utcSeconds(2026, 3, 27, 17, 0)}, {1, utcSeconds(2026, 3, 28, 17, 0)}, {2, utcSeconds(2026, 3, 29, 16, 0)},
          {3, utcSeconds(2026, 3, 30, 16, 0)}}},
        {"Berlin, every 3 days at 18:00 across the change to winter time", "Europe/Berlin", -3, "3,,,,,,", 1080,
         {2026, 10, 20, 9, 0}, 34, {2026, 10, 20, 18, 0}, 3, false,
         {{1, utcSeconds(2026, 10, 23, 16, 0)}, {2, utcSeconds(2026, 10, 26, 17, 0)}}},
        {"New York, Monday and Thursday at 07:30 across the change to summer time", "America/New_York", -2, "1,,,1,,,",
         450, {2026, 3, 5, 6, 0}, 29, {2026, 3, 5, 7, 30}, 0, false,
         {{0, utcSeconds(2026, 3, 5, 12, 30)}, {1, utcSeconds(2026, 3, 9, 11, 30)}}},
        {"New York, every day at 21:00 across the change to winter time", "America/New_York", -3, "1,,,,,,", 1260,
         {2026, 10, 30, 9, 0}, 100, {2026, 10, 30, 21, 0}, 1, false,
         {{1, utcSeconds(2026, 11, 1, 1, 0)}, {2, utcSeconds(2026, 11, 2, 2, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one case and has to be set before localSeconds() below, which converts in the
        // zone then in force.
        std::optional<ScopedTimeZone> zone;
        if (c.tz) zone.emplace(c.tz);
        const int64_t now = localSeconds(c.now);
        // A new run for each case starts the ids at 112 and the commit count at 0 again; within
        // one run the ids would go on rising.
        fresh();
        choose(c.type, c.days, c.time, now);
        platform::LogCapture log;
        Notificationer::setNotifications();

        const auto list = reminders();
        // Stops the test on a wrong count, as the checks below index into the list.
        ASSERT_EQ(list.size(), c.count);
        // The 4 are the re-engagement notifications, which are scheduled even when workout
        // reminders are off.
        EXPECT_EQ(recorder->scheduled().size(), c.count + 4);
        EXPECT_EQ(recorder->commits, 1);
        EXPECT_EQ(log.contains("NOTIFICATION FAILED. IN THE PAST! "), c.skippedToday);
        for (size_t i = 0; i < list.size(); ++i) {
            SCOPED_TRACE("reminder " + std::to_string(i));
            EXPECT_EQ(list[i].id, int(112 + i));
            EXPECT_EQ(list[i].extra, "regular");
            EXPECT_EQ(list[i].picture, "notifReg.jpg");
            EXPECT_GT(list[i].fireTime, now);
            // Read back on the local clock: the chosen time of day, on the expected calendar day.
            const std::tm local = localTm(list[i].fireTime);
            EXPECT_EQ(local.tm_hour * 60 + local.tm_min, c.time);
            EXPECT_EQ(local.tm_sec, 0);
            if (c.stepDays) {
                // Counts calendar days, not seconds: with a first reminder on 4 January and a step
                // of 3, number 2 must fall on 4 + 2 * 3 = 10 January.
                EXPECT_EQ(civilDay(local), civilDay(localTm(localSeconds(c.first))) + int64_t(i) * c.stepDays);
            } else {
                // Both weekday cases choose Monday (0) and Thursday (3), so the days are fixed
                // here.
                EXPECT_TRUE(localWeekday(list[i].fireTime) == 0 || localWeekday(list[i].fireTime) == 3);
            }
        }
        // The "off" case leaves the list empty, and front() on an empty vector is undefined.
        if (!list.empty()) {
            EXPECT_EQ(list.front().fireTime, localSeconds(c.first));
        }
        // For example, 18:00 in Berlin is 17:00 UTC on 28 March 2026 and 16:00 UTC a day later.
        // Adding 24 hours each time would put the reminder at 19:00 on the clock.
        for (const auto& [index, utc] : c.utc) {
            ASSERT_LT(index, list.size());
            EXPECT_EQ(list[index].fireTime, utc) << "reminder " << index;
        }
    }
}

TEST_F(NotificationerTest, ReengagementNotificationsAndTheirFields) {
    const int64_t now = localSeconds(2026, 3, 2, 10, 0);
    // Type -1 turns the workout reminders off, so the schedule holds just the four notifications
    // checked here.
    choose(-1, ",,,,,,", 990, now);
    UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_VOICE_REMINDER, "0");
    Notificationer::setNotifications();
    const auto all = recorder->scheduled();
    ASSERT_EQ(all.size(), 4u);
    // The delays are seconds from now: 604800 is 7 days of 86400, and "a month" is four weeks,
    // 2419200 seconds or 28 days.
    const struct {
        int id;
        int64_t after;
        const char* picture;
        const char* extra;
    } expected[] = {{22, 604800, "notif1w.jpg", "1 week"},
                    {33, 1209600, "notif2w.jpg", "2 weeks"},
                    {44, 1814400, "notif3w.jpg", "3 weeks"},
                    {55, 2419200, "notif4w.jpg", "a month"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(all[i].id, expected[i].id);
        EXPECT_EQ(all[i].fireTime, now + expected[i].after);
        EXPECT_EQ(all[i].picture, expected[i].picture);
        EXPECT_EQ(all[i].extra, expected[i].extra);
        EXPECT_EQ(all[i].title, "Tapdown");
        EXPECT_EQ(all[i].action, "Let's Push Up! :-)");
        EXPECT_EQ(all[i].number, 1);
        EXPECT_EQ(all[i].sound, ""); // "VOICE_REMINDER" off leaves the system's sound
    }
    EXPECT_EQ(recorder->registrations, 1);
}

TEST_F(NotificationerTest, ASecondRebuildReplacesTheScheduleAndItsIdsContinue) {
    choose(-3, "14,,,,,,", 990, localSeconds(2026, 1, 1, 9, 0));
    Notificationer::setNotifications();
    Notificationer::setNotifications();
    const auto list = reminders();
    // Each rebuild makes 8 reminders. The first used ids 112 to 119 and the second 120 to 127;
    // finding 8 and not 16 shows that the first set was cancelled.
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list.front().id, 120);
    EXPECT_EQ(list.back().id, 127);
    // The voice reminder setting is untouched here, so the app's own sound is used, unlike in the
    // test above that turns it off.
    EXPECT_EQ(list.front().sound, "wave.wav");
    EXPECT_EQ(recorder->cancels, 2);
}

TEST_F(NotificationerTest, WithoutAServiceNothingIsRegisteredOrScheduled) {
    fresh(false);
    choose(-3, "1,,,,,,", 990, localSeconds(2026, 1, 1, 9, 0));
    Notificationer::setNotifications();
    EXPECT_EQ(recorder->registrations, 0);
    EXPECT_EQ(recorder->commits, 0);
    EXPECT_TRUE(recorder->scheduled().empty());
}

TEST_F(NotificationerTest, AFailedRegistrationStillSchedules) {
    recorder->failRegistration = true;
    choose(-1, ",,,,,,", 990, localSeconds(2026, 1, 1, 9, 0));
    Notificationer::setNotifications();
    EXPECT_EQ(recorder->registrations, 1);
    EXPECT_EQ(recorder->scheduled().size(), 4u);
}

TEST_F(NotificationerTest, OpeningFromANotificationIsReportedForKnownExtrasOnly) {
    struct Case {
        const char* extra;
        const char* language;
        std::vector<std::string> events;
    };
    const Case cases[] = {{"2 weeks", "de_DE", {"Notifications/2 weeks"}},
                          {"regular", "ja_JP", {"Notifications/regular"}},
                          {"rm -rf", "de_DE", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        fresh();
        UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_LANGUAGE, c.language);
        // Drops whatever starting the new context reported, so that the comparison sees the
        // opening alone.
        test.analytics().reports.clear();
        // The opening is recorded before this run first asks for the Notificationer. The expected
        // event carries the extra unchanged in every language, and an unknown extra gives no
        // event.
        recorder->open(c.extra);
        Notificationer::getInst();
        EXPECT_EQ(test.analytics().events(), c.events);
    }
}

} // namespace

// The notification server lays right-to-left text out itself: a Hebrew reminder goes out as it reads.
TEST_F(NotificationerTest, AHebrewReminderGoesOutInReadingOrder) {
    bool ready = false;
    Localer::Init([&] { ready = true; });
    // Waits for the locales for at most 240 frames, or 4 seconds, so a load that never finishes
    // fails the test and does not hang it.
    for (int i = 0; i < 240 && !ready; ++i)
        test.advance(1.0 / 60);
    ASSERT_TRUE(ready);
    Localer::getInstance().setLocale("he_IL");
    // The manager gives the text in reading order, while getStr() gives it reversed for the
    // screen. The two must differ, or the check on the bodies could not tell which one was sent.
    const std::string reading = Localer::getInstance().manager()->getString(Localer::BUNDLE_NAME, "REMINDER_MSG");
    ASSERT_FALSE(reading.empty());
    ASSERT_NE(Localer::getInstance().getStr("REMINDER_MSG"), reading); // shown reversed on screen
    choose(-3, "2,,,,,,", 990, localSeconds(2026, 3, 2, 10, 0));
    Notificationer::setNotifications();
    ASSERT_FALSE(recorder->scheduled().empty());
    // Covers the re-engagement notifications as well as the workout reminders, since both carry
    // this message.
    for (const auto& n : recorder->scheduled()) {
        EXPECT_EQ(n.body, reading) << n.id;
        EXPECT_EQ(n.title, "Tapdown");
    }
}
