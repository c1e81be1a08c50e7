/*
 * Checks usage reporting at two levels. The fixture tests call Analyticer and ReportSettings and
 * read what reached the recording backend. The LocalEventLog tests drive the file backend directly
 * with a virtual clock, then read its lines back as JSON. Both depend on order: the first report
 * also starts the service, and its availability at that moment decides for the later ones.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "Preferences/UserPrefsInfo.h"
#include "Services/Analyticer.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Localization/Localer.h"
#include "platform/LocalEventLogAnalytics.h"
#include "platform/Log.h"
#include "support/TestPlatform.h"

namespace {
struct AnalyticerTest : ::testing::Test, AppFixtureBase {
    // Joins kind, category and action of each report, so that one comparison covers content and
    // order. A start or screen report has no category and reads "start:/..." or "screen:/...".
    std::vector<std::string> all() {
        std::vector<std::string> out;
        for (const auto& r : test.analytics().reports) out.push_back(r.kind + ":" + r.category + "/" + r.action);
        return out;
    }
};
} // namespace

TEST_F(AnalyticerTest, StartsTheServiceAndReportsAppStartOnFirstUse) {
    Analyticer::getInst().trackEvent("General", "Activated", 1);
    Analyticer::getInst().trackEvent("SETTINGS", "REST_TIME");
    Analyticer::getInst().trackScreen("main");
    EXPECT_EQ(all(), (std::vector<std::string>{"start:/UA-00000000-0", "screen:/App Start", "event:General/Activated",
                                               "event:SETTINGS/REST_TIME", "screen:/main"}));
    // Index 2 is the first event, after the start and the "App Start" screen that the first use
    // adds. An event tracked without a number must have no value rather than 0.
    EXPECT_EQ(test.analytics().reports[2].value, 1.0);
    EXPECT_FALSE(test.analytics().reports[3].value.has_value());
}

TEST_F(AnalyticerTest, WithoutTheServiceNothingIsSentNorQueued) {
    test.analytics().available = false;
    platform::LogCapture log;
    Analyticer::getInst().trackEvent("General", "Activated", 1);
    Analyticer::getInst().trackScreen("main");
    // The service comes back before the third report, which still must not get through: being
    // unavailable at first use holds from then on, and the two earlier reports are not sent late.
    test.analytics().available = true;
    Analyticer::getInst().trackScreen("history");
    EXPECT_TRUE(test.analytics().reports.empty());
    EXPECT_TRUE(log.contains("Analytics works only on iOS or Android"));
}

// For REMINDERS_EVERY the first entry is the number itself, so "3" gives REMINDERS_3. For
// REMINDERS_DAYS the positions holding "1" are strung together: entries 0, 2 and 6 give 026, while
// "0" and "" both count as off. A list shorter than seven is accepted.
TEST_F(AnalyticerTest, SettingsReportNamesTheRemindersThenTheLocale) {
    struct Case {
        int type;
        std::vector<std::string> days;
        const char* action;
    };
    const Case cases[] = {
        {UserPrefsInfo::REMINDERS_EVERY, {"3", "", "", "", "", "", ""}, "SETTINGS/REMINDERS_3"},
        {UserPrefsInfo::REMINDERS_EVERY, {"5", "", "", "", "", "", ""}, "SETTINGS/REMINDERS_5"},
        {UserPrefsInfo::REMINDERS_OFF, std::vector<std::string>(7), "SETTINGS/REMINDERS_"},
        {UserPrefsInfo::REMINDERS_DAYS, {"1", "", "1", "0", "", "", "1"}, "SETTINGS/REMINDERS_026"},
        {UserPrefsInfo::REMINDERS_DAYS, {"1"}, "SETTINGS/REMINDERS_0"},
    };
    Localer::getInstance().setLocale("de_DE");
    for (const auto& c : cases) {
        UserPrefsInfo::getInst().setReminders(c.type, c.days);
        // Drops the reports of the case before, so that exactly two events are expected each time.
        test.analytics().reports.clear();
        AuxiliaryFuncs::ReportSettings();
        EXPECT_EQ(test.analytics().events(), (std::vector<std::string>{c.action, "SETTINGS/de_DE"}));
    }
}

TEST(LocalEventLogTest, WritesNothingWithoutALogFile) {
    platform::VirtualClock clock;
    platform::LocalEventLogAnalytics backend(clock);
    EXPECT_FALSE(backend.isAvailable());
    backend.event("a", "b", 1); // harmless
}

TEST(LocalEventLogTest, OneJsonObjectPerReport) {
    TempDir dir;
    const auto file = dir.path() / "events.jsonl";
    platform::VirtualClock clock;
    {
        // The backend lives in an inner scope, so it is gone before the file is read.
        platform::LocalEventLogAnalytics backend(clock, file);
        ASSERT_TRUE(backend.isAvailable());
        backend.start("UA-1");
        backend.screenView("App Start");
        clock.advanceBy(1.25);
        backend.event("WORKOUT", "SetNum ", 2);
        // The byte ff is not valid UTF-8. The line must still come out as JSON that parses, or the
        // reading loop below would throw.
        backend.event("Share", "bad \xff text", std::nullopt);
        backend.event("X", "fraction", 0.5);
    }
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"time":"2026-01-01T12:00:00.000Z","start":"UA-1"})"));
    EXPECT_EQ(lines[1]["screen"], "App Start");
    EXPECT_EQ(lines[2], nlohmann::json::parse(
                            R"({"time":"2026-01-01T12:00:01.250Z","category":"WORKOUT","action":"SetNum ","value":2})"));
    // The comparison above takes 2 and 2.0 as equal, so the integer form needs a check of its own.
    EXPECT_TRUE(lines[2]["value"].is_number_integer());
    EXPECT_FALSE(lines[3].contains("value"));
    EXPECT_EQ(lines[4]["value"], 0.5);
}

TEST(LocalEventLogTest, AFailedWriteIsLoggedOnceAndEndsTheLog) {
    platform::VirtualClock clock;
    platform::LogCapture log;
    // On Linux, opening this device succeeds and each write fails for lack of space, so the
    // failure comes at the first event. The second event must add no further log line.
    platform::LocalEventLogAnalytics backend(clock, "/dev/full"); // takes nothing
    backend.event("a", "b", 1);
    backend.event("a", "c", 2);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"analytics log: a write failed; not logging any more this run"});
}
