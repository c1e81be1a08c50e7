#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "Utils/LocaleManager.h"
#include "Utils/Localer.h"
#include "Utils/Notificationer.h"
#include "platform/Log.h"
#include "platform/NotificationRecorder.h"
#include "support/TestPlatform.h"

namespace {

using platform::NotificationRecorder;
using platform::ScheduledNotification;

// Local time one hour east of UTC without daylight saving, so a mix-up with UTC shows.
struct ScopedTimeZone {
    std::string previous;
    bool had;
    explicit ScopedTimeZone(const char* tz) : had(std::getenv("TZ") != nullptr) {
        if (had) previous = std::getenv("TZ");
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (had)
            setenv("TZ", previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

int64_t localSeconds(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = hour, t.tm_min = minute;
    t.tm_isdst = -1;
    return int64_t(mktime(&t));
}

int localWeekday(int64_t seconds) {
    const time_t t = time_t(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return (local.tm_wday + 6) % 7;
}

struct NotificationerTest : ::testing::Test {
    ScopedTimeZone zone{"CET-1"};
    TestPlatform test;
    NotificationRecorder* recorder = nullptr;
    std::unique_ptr<AppContext> context;

    NotificationerTest() { fresh(); }
    // A new run: a fresh app context over a fresh notification service.
    void fresh(bool available = true) {
        context.reset();
        auto owned = std::make_unique<NotificationRecorder>(available);
        recorder = owned.get();
        test.platform().setNotifications(std::move(owned));
        context = std::make_unique<AppContext>(test.platform());
    }
    // Stores a reminder choice as an earlier run would have, at local `now`.
    void choose(int type, const std::string& days, int time, int64_t nowSeconds) {
        auto& prefs = UserPrefs::getInst();
        prefs.setProperty(UserPrefs::PROPERTY_WIZARD_REMINDER_TYPE, std::to_string(type));
        prefs.setProperty(UserPrefs::PROPERTY_WIZARD_DAYS, days);
        prefs.setProperty(UserPrefs::PROPERTY_WIZARD_REMINDER_TIME, std::to_string(time));
        test.clock().setEpochMillis(nowSeconds * 1000);
    }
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
        int type;
        const char* days;
        int time;
        int64_t now;
        size_t count;
        int64_t first;
        int64_t step; // 0: weekdays
        bool skippedToday;
    };
    const int64_t day = 86400;
    const Case cases[] = {
        {"every 3 days at 08:00, rebuilt at 09:00", -3, "3,,,,,,", 480, localSeconds(2026, 1, 1, 9, 0), 33,
         localSeconds(2026, 1, 4, 8, 0), 3 * day, true},
        {"every day, still ahead today", -3, "1,,,,,,", 990, localSeconds(2026, 1, 1, 9, 0), 100,
         localSeconds(2026, 1, 1, 16, 30), day, false},
        {"every 14 days at 23:45", -3, "14,,,,,,", 1425, localSeconds(2026, 1, 1, 9, 0), 8,
         localSeconds(2026, 1, 1, 23, 45), 14 * day, false},
        {"a stored gap of 0 reads as every day", -3, "0,,,,,,", 990, localSeconds(2026, 1, 1, 9, 0), 100,
         localSeconds(2026, 1, 1, 16, 30), day, false},
        {"a stored gap of 20 reads as every 14 days", -3, "20", 990, localSeconds(2026, 1, 1, 9, 0), 8,
         localSeconds(2026, 1, 1, 16, 30), 14 * day, false},
        // 2026-01-01 is a Thursday: 100 days hold 14 Mondays and 15 Thursdays.
        {"Monday and Thursday", -2, "1,,,1,,,", 990, localSeconds(2026, 1, 1, 9, 0), 29,
         localSeconds(2026, 1, 1, 16, 30), 0, false},
        {"Monday and Thursday, today's time passed", -2, "1,,,1,,,", 990, localSeconds(2026, 1, 1, 17, 0), 28,
         localSeconds(2026, 1, 5, 16, 30), 0, true},
        {"off", -1, ",,,,,,", 990, localSeconds(2026, 1, 1, 9, 0), 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        choose(c.type, c.days, c.time, c.now);
        platform::LogCapture log;
        Notificationer::setNotifications();

        const auto list = reminders();
        ASSERT_EQ(list.size(), c.count);
        EXPECT_EQ(recorder->scheduled().size(), c.count + 4);
        EXPECT_EQ(recorder->commits, 1);
        EXPECT_EQ(log.contains("NOTIFICATION FAILED. IN THE PAST! "), c.skippedToday);
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].id, int(112 + i));
            EXPECT_EQ(list[i].extra, "regular");
            EXPECT_EQ(list[i].picture, "notifReg.jpg");
            EXPECT_GT(list[i].fireTime, c.now);
            if (c.step) {
                EXPECT_EQ(list[i].fireTime, c.first + int64_t(i) * c.step);
            } else {
                EXPECT_TRUE(localWeekday(list[i].fireTime) == 0 || localWeekday(list[i].fireTime) == 3);
            }
        }
        if (!list.empty()) {
            EXPECT_EQ(list.front().fireTime, c.first);
        }
    }
}

TEST_F(NotificationerTest, ReengagementNotificationsAndTheirFields) {
    const int64_t now = localSeconds(2026, 3, 2, 10, 0);
    choose(-1, ",,,,,,", 990, now);
    UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_VOICE_REMINDER, "0");
    Notificationer::setNotifications();
    const auto all = recorder->scheduled();
    ASSERT_EQ(all.size(), 4u);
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
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list.front().id, 120);
    EXPECT_EQ(list.back().id, 127);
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
        test.analytics().reports.clear();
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
    for (int i = 0; i < 240 && !ready; ++i)
        test.advance(1.0 / 60);
    ASSERT_TRUE(ready);
    Localer::getInstance().setLocale("he_IL");
    const std::string reading = Localer::getInstance().manager()->getString(Localer::BUNDLE_NAME, "REMINDER_MSG");
    ASSERT_FALSE(reading.empty());
    ASSERT_NE(Localer::getInstance().getStr("REMINDER_MSG"), reading); // shown reversed on screen
    choose(-3, "2,,,,,,", 990, localSeconds(2026, 3, 2, 10, 0));
    Notificationer::setNotifications();
    ASSERT_FALSE(recorder->scheduled().empty());
    for (const auto& n : recorder->scheduled()) {
        EXPECT_EQ(n.body, reading) << n.id;
        EXPECT_EQ(n.title, "Tapdown");
    }
}
