/*
 * Checks the words and numbers the history screen shows for a given set of done workouts, and what
 * its share and back buttons do. A test lists workouts as Done values; historyOf turns them into
 * the history file and nextPlanned into the matching preference. HistoryApp then boots the app on
 * both, with a fake share service in place, and opens the screen by touch. Dates are set relative
 * to the test clock's start, so the two-week and 30-day windows do not depend on the real date.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GUI/LocaleTextField.h"
#include "GUI/MarkCircle.h"
#include "GUI/MsgBox.h"
#include "GUI/SpecialTextField.h"
#include "GUI/SquareButton.h"
#include "Screens/HistoryScreen.h"
#include "Screens/ScreenManager.h"
#include "engine/Quad.h"
#include "platform/Log.h"
#include "platform/ShareServiceFake.h"
#include "support/AppHarness.h"
#include "support/TempDir.h"

namespace {

constexpr int64_t kNow = 1767268800000; // the test clock's start: 2026-01-01 12:00 UTC
constexpr int64_t kDay = 86400000;

struct Done {
    int id; // -1 freestyle
    // Whole days before the clock's start, to which historyOf adds one hour: 0 means an hour ago.
    int daysAgo;
    int pushups;
};

// Done records in time order, then a plan of three ahead (which never counts).
std::string historyOf(std::vector<Done> done) {
    // Sorts its own copy, the most days ago first. Workouts of the same day may come out in any
    // order, as std::sort is not stable.
    std::sort(done.begin(), done.end(), [](const Done& a, const Done& b) { return a.daysAgo > b.daysAgo; });
    std::string out;
    int next = 0;
    for (const auto& d : done) {
        // The extra hour keeps a workout of today in the past and sets days apart at the window's
        // edge: 29 becomes 29 days and 1 hour, inside 30 days, while 30 falls just outside.
        out += std::to_string(d.id) + "%" + std::to_string(kNow - int64_t(d.daysAgo) * kDay - 3600000) + "%" +
               std::to_string(d.pushups) + "\n";
        // Freestyle workouts leave the plan's ids alone. After the planned ids 0, 1 and 2 the plan
        // is 3, 4, 5 with 50, 51 and 52 push-ups.
        if (d.id >= 0) next = d.id + 1;
    }
    for (int i = 0; i < 3; ++i)
        out += std::to_string(next + i) + "%0%" + std::to_string(50 + i) + "\n";
    return out;
}

// Must agree with the first plan id in historyOf, which takes the latest planned id, not the
// highest. The two match as long as ids rise with time; with no planned workout both give 0.
int nextPlanned(const std::vector<Done>& done) {
    int next = 0;
    for (const auto& d : done)
        if (d.id >= 0) next = std::max(next, d.id + 1);
    return next;
}

struct HistoryApp {
    TempDir storage;
    platform::LogCapture log;
    std::unique_ptr<AppHarness> h;
    // Not owned: the platform holds the fake, so the pointer must not be used once the harness is
    // gone.
    platform::ShareServiceFake* share = nullptr;
    bool booted = false;

    explicit HistoryApp(const std::vector<Done>& done, const std::string& language = "en_US") {
        nlohmann::json prefs{{"setupDone", "1"},        {"RunCount", "1"},
                             {"offeredReminders", "1"}, {"PROPERTY_CURR_WORKOUT", std::to_string(nextPlanned(done))},
                             {"maxPushups", "10"},      {"Language", language}};
        std::ofstream(storage.path() / "UserPrefs.json") << prefs.dump();
        std::ofstream(storage.path() / "WorkoutHistory.his") << historyOf(done);
        AppHarness::Options options;
        options.storage = storage.path();
        options.width = 960;
        options.height = 540;
        h = std::make_unique<AppHarness>(options);
        auto fake = std::make_unique<platform::ShareServiceFake>();
        // Taken before the move, which leaves `fake` null. The service is set before the boot, so
        // the app has the fake from its start.
        share = fake.get();
        h->test().platform().setShare(std::move(fake));
        booted = h->boot();
        h->advance(1.5);
        booted = booted && h->touchNamed("btnHistory");
        h->advance(1.2); // the count-up and the lines take a second
    }
    std::shared_ptr<HistoryScreen> screen() const {
        return std::dynamic_pointer_cast<HistoryScreen>(ScreenManager::getScreen(ScreenManager::STATS_SCREEN));
    }
    // Each figure as number and label, such as "4 Workouts": first the workouts of 30 days and in
    // total, then the push-ups likewise.
    std::vector<std::string> figures() const {
        auto s = screen();
        std::vector<std::string> out;
        for (const auto& f : {s->workouts30, s->workoutsTotal, s->pushups30, s->pushupsTotal})
            out.push_back(f->scoreText()->text() + " " + f->labelText()->text());
        return out;
    }
};

} // namespace

TEST(HistoryScreenTest, TheVerdictFollowsTheLastTwoWeeks) {
    std::vector<Done> older;
    // From 20 to 47 days ago: all outside the two weeks, though the first four are still within 30
    // days.
    for (int i = 0; i < 10; ++i)
        older.push_back({-1, 20 + 3 * i, 10});
    // Every other day from 13 days ago, so seven workouts end at 1 day ago. An eighth would land
    // at -1, in the future.
    const auto within = [](int n, bool freestyle) {
        std::vector<Done> out;
        for (int i = 0; i < n; ++i)
            out.push_back({freestyle ? -1 : i, 13 - 2 * i, 5});
        return out;
    };
    auto oneAndMany = older;
    oneAndMany.push_back({-1, 0, 5});
    // The wording changes at 2, 4 and 6 workouts, and both counts of each step are tried. Having
    // no workouts at all reads differently from having none lately.
    const struct {
        const char* name;
        std::vector<Done> done;
        const char* verdict;
    } cases[] = {
        {"none", {}, "No workouts yet. Start your first one!"},
        {"one, many older", oneAndMany, "Less than 2 workouts in 2 weeks. Train at least once a week!"},
        {"all older", older, "Less than 2 workouts in 2 weeks. Train at least once a week!"},
        {"two", within(2, false), "You did 2 workouts in the last 2 weeks. Not bad!"},
        {"three freestyle", within(3, true), "You did 3 workouts in the last 2 weeks. Not bad!"},
        {"four", within(4, false), "You did 4 workouts in the last 2 weeks. Good job!"},
        {"five", within(5, true), "You did 5 workouts in the last 2 weeks. Good job!"},
        {"six", within(6, false), "You did 6 workouts in the last 2 weeks. Fantastic!"},
        {"seven", within(7, true), "You did 7 workouts in the last 2 weeks. Fantastic!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryApp app(c.done);
        ASSERT_TRUE(app.booted);
        EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::STATS_SCREEN);
        EXPECT_EQ(app.screen()->phrase->txtField->text(), c.verdict);
    }
}

TEST(HistoryScreenTest, FiguresCountDoneWorkoutsOfEitherKindAndNeverPlannedOnes) {
    // Within 30 days: one at 29 days ago (the window's last day), two more freestyle and one
    // programmed; older: at 30 and 40 days (outside). Three planned ones follow.
    HistoryApp app({{0, 40, 30}, {1, 30, 20}, {-1, 29, 7}, {-1, 10, 10}, {2, 3, 12}, {-1, 0, 15}});
    ASSERT_TRUE(app.booted);
    // 7 + 10 + 12 + 15 = 44 within the window; the 30 and 20 from before it make 94.
    EXPECT_EQ(app.figures(), (std::vector<std::string>{"4 Workouts", "6 Workouts", "44 Push Ups", "94 Push Ups"}));
    EXPECT_EQ(app.h->find("txt30Days") ? std::dynamic_pointer_cast<LocaleTextField>(app.h->find("txt30Days"))->text()
                                       : "",
              "30 Days");
    EXPECT_EQ(std::dynamic_pointer_cast<LocaleTextField>(app.h->find("txtTotal"))->text(), "Total");
    // The lines have slid into place.
    EXPECT_FLOAT_EQ(app.screen()->quadHoriz->x(), app.screen()->horizXTarget);
    EXPECT_FLOAT_EQ(app.screen()->quadVerti->y(), app.screen()->vertiYTarget);
}

TEST(HistoryScreenTest, PushupTotalsPastTheRangeOfAnIntShowEveryDigit) {
    // 2,148 workouts of the most push-ups a record holds: 2,148,000,000, above 2^31 - 1.
    std::vector<Done> done;
    // With i % 20 no workout is older than 19 days, so the 30-day figure passes the limit as well
    // as the total. One workout fewer would stay below it, at 2,147,000,000.
    for (int i = 0; i < 2148; ++i)
        done.push_back({-1, i % 20, 1'000'000});
    HistoryApp app(done);
    ASSERT_TRUE(app.booted);
    EXPECT_EQ(app.figures(), (std::vector<std::string>{"2148 Workouts", "2148 Workouts", "2148000000 Push Ups",
                                                       "2148000000 Push Ups"}));
}

TEST(HistoryScreenTest, SharingTheTotalsOrSayingThereIsNothingToShare) {
    for (const bool any : {true, false}) {
        SCOPED_TRACE(any ? "with workouts" : "without");
        HistoryApp app(any ? std::vector<Done>{{0, 2, 12}, {-1, 1, 8}} : std::vector<Done>{});
        ASSERT_TRUE(app.booted);
        // Clears the reports of boot and navigation, so that the events read below stem from the
        // touch on the share button.
        app.h->analytics().reports.clear();
        ASSERT_TRUE(app.h->touchNamed("btnShare"));
        app.h->advance(0.1);
        const auto events = app.h->analytics().events();
        if (any) {
            // Has to stop the test here, since front() on an empty list is undefined.
            ASSERT_FALSE(app.share->records.empty());
            const auto& sheet = app.share->records.front();
            EXPECT_EQ(sheet.subject, "My Workouts Summary");
            // 12 + 8 = 20 push-ups, the freestyle ones included.
            EXPECT_NE(sheet.text.find("I performed 2 workouts and did 20 overall push ups with Tapdown!"),
                      std::string::npos)
                << sheet.text;
            EXPECT_NE(std::find(events.begin(), events.end(), "Share/OTHERS_Workout"), events.end());
        } else {
            // With nothing to share a message takes the place of the share sheet, and no event is
            // reported.
            EXPECT_TRUE(app.share->records.empty());
            EXPECT_TRUE(MsgBox::visible());
            EXPECT_TRUE(app.h->showsText("No workouts to share. You need to workout first."));
            EXPECT_TRUE(events.empty());
        }
    }
}

TEST(HistoryScreenTest, TheBackKeyAndTheBackButtonReturnToMain) {
    for (const bool key : {true, false}) {
        SCOPED_TRACE(key ? "back key" : "bar button");
        HistoryApp app({});
        ASSERT_TRUE(app.booted);
        if (key)
            app.h->back();
        else
            ASSERT_TRUE(app.h->touchNamed("btnNext"));
        app.h->advance(0.1);
        EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::MAIN_SCREEN);
    }
}
