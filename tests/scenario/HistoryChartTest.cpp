/*
 * Boots the whole app on a history file written beforehand and checks what the history screen
 * makes of it: the chart's bars, the list that corrects or deletes workouts, and the layout.
 * ChartApp writes that file and the preferences, boots and touches its way to the screen, so a
 * test asserts its booted flag before using anything else. Expected bars come from barOf, which
 * repeats the formula seeded writes the file with. One test uses FinishApp instead and corrects a
 * workout from the finish screen. Results are read back from the display objects, the static
 * WorkoutHistory and the file on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Exercising/WorkoutHistory.h"
#include "Exercising/WorkoutManager.h"
#include "GUI/CountPicker.h"
#include "GUI/GUIButton.h"
#include "GUI/HistoryChart.h"
#include "GUI/HistoryList.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MarkCircle.h"
#include "GUI/MsgBox.h"
#include "GUI/SpecialTextField.h"
#include "GUI/SquareButton.h"
#include "Screens/HistoryScreen.h"
#include "Screens/ScreenManager.h"
#include "Screens/WorkoutFinishScreen.h"
#include "Utils/Standards.h"
#include "engine/ListPicker.h"
#include "engine/PagedList.h"
#include "engine/Quad.h"
#include "platform/Log.h"
#include "support/AppHarness.h"
#include "support/FinishApp.h"
#include "support/TempDir.h"

namespace {

constexpr int64_t kNow = 1767268800000; // the test clock's start
constexpr int64_t kHour = 3600000;

// `n` done workouts an hour apart, every third freestyle, push-ups 5 + i % 17; then a plan of 21, 20.
std::string seeded(int n) {
    // A line is id%date%push-ups. Freestyle workouts get -1 and use up no id, so n = 5 gives the
    // ids 0, 1, -1, 2, 3 and the plan takes 4 and 5. Plan lines carry the date 0.
    std::string out;
    int id = 0;
    for (int i = 0; i < n; ++i) {
        const bool freestyle = i % 3 == 2;
        out += std::to_string(freestyle ? -1 : id++) + "%" + std::to_string(kNow - int64_t(n - i) * kHour) + "%" +
               std::to_string(5 + i % 17) + "\n";
    }
    out += std::to_string(id) + "%0%21\n" + std::to_string(id + 1) + "%0%20\n";
    return out;
}

// Must stay in step with seeded: workout 5 has 5 + 5 = 10 push-ups and, as 5 % 3 is 2, is
// freestyle.
HistoryChart::Bar barOf(int i) {
    return {5 + i % 17, i % 3 != 2};
}

struct ChartApp {
    // Declared before the harness and so destroyed after it: the folder outlasts the app that
    // works in it.
    TempDir storage;
    platform::LogCapture log;
    std::unique_ptr<AppHarness> h;
    bool booted = false;

    ChartApp(const std::string& history, const std::string& language = "en_US", int width = 960, int height = 540) {
        const nlohmann::json prefs{{"setupDone", "1"},
                                   {"RunCount", "2"},
                                   {"offeredReminders", "1"},
                                   {"maxPushups", "19"},
                                   {"Language", language}};
        // Each temporary stream closes at the end of its statement, so both files are complete on
        // disk before the harness starts.
        std::ofstream(storage.path() / "UserPrefs.json") << prefs.dump();
        std::ofstream(storage.path() / "WorkoutHistory.his") << history;
        AppHarness::Options options;
        options.storage = storage.path();
        options.width = width;
        options.height = height;
        options.language = language;
        h = std::make_unique<AppHarness>(options);
        // A constructor cannot use the ASSERT macros, which return, so success is gathered in a
        // flag. The && below skips the touch when the boot has failed.
        booted = h->boot();
        h->advance(1.5);
        booted = booted && h->touchNamed("btnHistory");
        // Long enough for the bars to finish growing; the first test expects their scale to be 1
        // by then.
        h->advance(1.2);
    }
    std::shared_ptr<HistoryScreen> screen() const {
        return std::dynamic_pointer_cast<HistoryScreen>(ScreenManager::getScreen(ScreenManager::STATS_SCREEN));
    }
    std::vector<HistoryChart::Bar> shownBars(int page) const {
        std::vector<HistoryChart::Bar> out;
        for (const auto& q : screen()->chart->barsOn(page))
            out.push_back({0, q->color() == HistoryChart::PLANNED_COLOR});
        return out;
    }
    // Drags from the centre of `over` by dx in two equal moves, negative to the left, then lets
    // half a second pass so the page has settled before it is read.
    void swipe(const engine::DisplayObject& over, float dx) {
        const auto b = over.getBounds(nullptr);
        const float x = b.x + b.width / 2, y = b.y + b.height / 2;
        h->down(x, y);
        h->move(x + dx / 2, y);
        h->move(x + dx, y);
        h->up(x + dx, y);
        h->advance(0.5);
    }
    std::vector<std::string> befores() const {
        std::vector<std::string> out;
        // Searching from position 0 matches the prefix at the start of a name only. The directory
        // comes in no fixed order, so the tests compare just the count.
        for (const auto& e : std::filesystem::directory_iterator(storage.path()))
            if (e.path().filename().string().rfind(WorkoutHistory::BEFORE_PREFIX, 0) == 0)
                out.push_back(e.path().filename().string());
        return out;
    }
};

} // namespace

TEST(HistoryChartTest, OneBarPerDoneWorkoutInPagesOfThirtyNewestFirst) {
    // No page, a single bar, one short of a full page, one over it, and many: 400 gives 14 pages,
    // the last with 10 bars.
    for (const int n : {0, 1, 29, 31, 400}) {
        SCOPED_TRACE(n);
        ChartApp app(seeded(n));
        ASSERT_TRUE(app.booted);
        auto chart = app.screen()->chart;
        // Rounds up: 31 workouts give 60 / 30 = 2 pages, and 0 give 29 / 30 = 0.
        const int pages = (n + HistoryChart::PER_PAGE - 1) / HistoryChart::PER_PAGE;
        ASSERT_EQ(int(chart->pages().size()), pages);
        if (n == 0) {
            // An empty chart has no list at all, so the checks further down, which use it, must be
            // skipped.
            EXPECT_FALSE(chart->list());
            EXPECT_TRUE(app.h->showsText("No workouts yet. Start your first one!"));
            EXPECT_FALSE(app.h->find("chartLegend0"));
            continue;
        }
        // Page p holds workouts [n - 30(p+1), n - 30p), oldest first; the last page the oldest few.
        for (int p = 0; p < pages; ++p) {
            // With 31 workouts page 0 covers 1 to 30; on page 1 the end is 1 and the start is held
            // at 0 instead of -29.
            const int end = n - p * HistoryChart::PER_PAGE, start = std::max(0, end - HistoryChart::PER_PAGE);
            std::vector<HistoryChart::Bar> expected;
            for (int i = start; i < end; ++i)
                expected.push_back(barOf(i));
            ASSERT_EQ(chart->pages()[size_t(p)], expected) << "page " << p;
            // Drawn: one quad each, in the kind's colour, newest at the right, taller for more push-ups.
            const auto quads = chart->barsOn(p);
            ASSERT_EQ(quads.size(), expected.size());
            for (size_t i = 0; i < quads.size(); ++i) {
                EXPECT_EQ(quads[i]->color(),
                          expected[i].planned ? HistoryChart::PLANNED_COLOR : HistoryChart::FREESTYLE_COLOR);
                // A rise between neighbours is a single push-up here, and even that must show in
                // the height. Where the count wraps from 21 to 5 nothing is compared.
                if (i > 0 && expected[i].pushups > expected[i - 1].pushups) {
                    EXPECT_GT(quads[i]->height(), quads[i - 1]->height());
                }
            }
        }
        // The bars have grown in; the next planned total is marked.
        EXPECT_FLOAT_EQ(chart->barsOn(0).front()->parent()->scaleY(), 1.0f);
        // The first of the two plan lines, not the 20 after it.
        EXPECT_EQ(HistoryChart::nextPlanned(WorkoutHistory::getInst().records()), 21);
        EXPECT_TRUE(app.h->showsText("21"));
        EXPECT_TRUE(app.h->showsText("Planned workout"));
        EXPECT_TRUE(app.h->showsText("Freestyle"));
        EXPECT_TRUE(app.h->showsText("Next planned"));

        // A swipe to the left shows older workouts, one to the right newer; the screen's own pages stay.
        app.swipe(*chart->list(), -300);
        // With one page the swipe has nowhere to go and stays on 0; with 31 or 400 workouts it
        // moves on by exactly one.
        EXPECT_EQ(chart->list()->currentPage(), std::min(1, pages - 1));
        app.swipe(*chart->list(), 300);
        EXPECT_EQ(chart->list()->currentPage(), 0);
        EXPECT_EQ(app.screen()->pages->currentPage(), 0);
    }
}

TEST(HistoryChartTest, HebrewPutsTheNewestBarOnTheLeft) {
    for (const char* language : {"en_US", "he_IL"}) {
        SCOPED_TRACE(language);
        ChartApp app(seeded(5), language);
        ASSERT_TRUE(app.booted);
        const auto quads = app.screen()->chart->barsOn(0); // from the left
        ASSERT_EQ(quads.size(), 5u);
        // The newest (i = 4, 9 push-ups, planned) at the right in English, at the left in Hebrew.
        const auto& newest = std::string(language) == "he_IL" ? quads.front() : quads.back();
        // The counts run from 5 to 9, so the newest bar is also the tallest, which ties the end
        // picked above to the data.
        EXPECT_EQ(newest->height(), std::max(quads.front()->height(), quads.back()->height()));
        const float chartX = app.screen()->chart->getBounds(nullptr).x;
        // Measured from the chart's own left edge so it can be held against the page width: the
        // newest bar must start in the outer quarter on its side.
        const float newestX = newest->getBounds(nullptr).x - chartX;
        if (std::string(language) == "he_IL")
            EXPECT_LT(newestX, app.screen()->chart->list()->pageWidth() / 4);
        else
            EXPECT_GT(newestX, app.screen()->chart->list()->pageWidth() * 3 / 4);
    }
}

TEST(HistoryChartTest, TheListCorrectsOrDeletesAWorkoutAfterAskingAndKeepsTheFileBefore) {
    ChartApp app("0%" + std::to_string(kNow - 3 * kHour) + "%10\n-1%" + std::to_string(kNow - 2 * kHour) + "%8\n1%" +
                 std::to_string(kNow - kHour) + "%12\n2%0%21\n");
    ASSERT_TRUE(app.booted);
    auto screen = app.screen();
    // The second page: the list, newest first.
    app.swipe(*screen->pages, -400);
    ASSERT_EQ(screen->pages->currentPage(), 1);
    // Three rows for four lines in the file: the planned workout is not listed.
    ASSERT_EQ(screen->list->rows().size(), 3u);
    EXPECT_EQ(screen->list->rows()[0].pushups, 12);
    EXPECT_EQ(screen->list->rows()[1].id, -1);

    // Correcting the freestyle one to 130: first its range, then the number.
    ASSERT_TRUE(app.h->touchNamed("listCount1"));
    app.h->advance(0.2);
    auto picker = std::dynamic_pointer_cast<engine::ListPicker>(app.h->find(CountPicker::NAME));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->entries().size(), 20u); // 0–49 … 950–999
    EXPECT_EQ(picker->selectedIndex(), 0);    // 8 is in 0–49
    // The ranges are 50 wide, so index 2 is 100–149, and index 30 in the list that follows is 130.
    picker->select(2);
    picker->confirm();
    app.h->advance(0.2);
    // The list of numbers goes by the same name as the ranges, so it is looked up again after the
    // confirm.
    picker = std::dynamic_pointer_cast<engine::ListPicker>(app.h->find(CountPicker::NAME));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->entries().front(), "100");
    picker->select(30);
    picker->confirm();
    app.h->advance(1.5);
    const std::string corrected = "0%" + std::to_string(kNow - 3 * kHour) + "%10\n-1%" +
                                  std::to_string(kNow - 2 * kHour) + "%130\n1%" + std::to_string(kNow - kHour) +
                                  "%12\n2%0%21\n";
    EXPECT_EQ(app.h->historyFile(), corrected);
    // 10 + 130 + 12 = 152; before the correction it was 30.
    EXPECT_EQ(screen->pushupsTotal->scoreText()->text(), "152");
    EXPECT_EQ(app.befores().size(), 1u);

    // Deleting asks; No keeps it, Yes removes it from the file, order kept.
    for (const bool yes : {false, true}) {
        // No has to come first, while row 0 is still the workout with 12 push-ups.
        ASSERT_TRUE(app.h->touchNamed("listDelete0"));
        app.h->advance(0.2);
        ASSERT_TRUE(MsgBox::visible());
        // The message gives local time, so the expected text is built with localtime_r and fits
        // whatever time zone the test runs in. The record's milliseconds are brought down to
        // seconds first.
        EXPECT_TRUE(app.h->showsText("Delete the workout of " + [] {
            std::time_t t = std::time_t((kNow - kHour) / 1000);
            std::tm local{};
            localtime_r(&t, &local);
            char out[32];
            std::strftime(out, sizeof out, "%Y-%m-%d %H:%M", &local);
            return std::string(out);
        }() + " with 12 push-ups from your history?"));
        const auto button = (yes ? MsgBox::getInst().btnYes() : MsgBox::getInst().btnNo())->getBounds(nullptr);
        app.h->touch(button.x + button.width / 2, button.y + button.height / 2);
        app.h->advance(1.5);
        EXPECT_FALSE(MsgBox::visible());
        if (!yes) {
            EXPECT_EQ(app.h->historyFile(), corrected);
        }
    }
    // Only the deleted line goes: the plan keeps id 2 although 1 is now free.
    EXPECT_EQ(app.h->historyFile(), "0%" + std::to_string(kNow - 3 * kHour) + "%10\n-1%" +
                                        std::to_string(kNow - 2 * kHour) + "%130\n2%0%21\n");
    EXPECT_EQ(screen->list->rows().size(), 2u);
    EXPECT_EQ(screen->workoutsTotal->scoreText()->text(), "2");
    // One from the correction and one from the deletion; the No has added none.
    EXPECT_EQ(app.befores().size(), 2u);
}

TEST(HistoryChartTest, TheFinishScreensPushupCircleCorrectsTheWorkoutJustRecorded) {
    struct Case {
        int mode, planned, done, pick; // pick: the index in the single list or, over 60 entries, in the range's
        int range;                     // -1: a single list
        int corrected;
        // 18 of 20 planned is 90%, 5 of 25 is 20%. It is empty for mode 0, where the percentage is
        // not checked.
        const char* percent;
    } cases[] = {{1, 20, 12, 18, -1, 18, "90%"}, {1, 25, 25, 5, -1, 5, "20%"}, {0, 20, 7, 17, 2, 117, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corrected);
        FinishApp app(FinishApp::Setup{});
        ASSERT_TRUE(app.booted);
        app.finish(c.mode, c.planned, c.done);
        // Drops what finishing the workout reported, so the search below sees the correction's
        // events only.
        app.h->analytics().reports.clear();
        auto screen = app.screen();
        ASSERT_TRUE(app.h->touchNamed("pushCirc"));
        app.h->advance(0.2);
        auto picker = std::dynamic_pointer_cast<engine::ListPicker>(app.h->find(CountPicker::NAME));
        ASSERT_TRUE(picker);
        if (c.range >= 0) {
            EXPECT_EQ(picker->entries().size(), 20u); // 0 to 999
            picker->select(c.range);
            picker->confirm();
            app.h->advance(0.2);
            picker = std::dynamic_pointer_cast<engine::ListPicker>(app.h->find(CountPicker::NAME));
            ASSERT_TRUE(picker);
        } else {
            // The list runs from 0 to twice the plan: 41 entries for 20, 51 for 25. Index and
            // count are therefore the same number.
            EXPECT_EQ(int(picker->entries().size()), 2 * c.planned + 1);
            EXPECT_EQ(picker->selectedIndex(), c.done);
        }
        picker->select(c.pick);
        picker->confirm();
        app.h->advance(1.5);
        EXPECT_EQ(screen->pushCirc()->scoreText()->text(), std::to_string(c.corrected));
        if (c.mode == 1) {
            EXPECT_EQ(screen->compCirc()->scoreText()->text(), c.percent);
        }
        const auto events = app.h->analytics().events();
        EXPECT_NE(std::find(events.begin(), events.end(),
                            "WORKOUT_FINISH/CORRECTED: " + std::to_string(c.done) + "->" + std::to_string(c.corrected)),
                  events.end());
        // The history's newest done line carries the corrected count.
        const auto& records = WorkoutHistory::getInst().records();
        // Searching from the back and asking isDone passes over plan records that stand after the
        // done ones.
        auto last = std::find_if(records.rbegin(), records.rend(), [](const auto& r) { return r.isDone(); });
        ASSERT_NE(last, records.rend());
        EXPECT_EQ(last->pushups, c.corrected);
        // The leading % and the line end make the whole field match, so 18 is not found inside
        // 118.
        EXPECT_NE(app.h->historyFile().find("%" + std::to_string(c.corrected) + "\n"), std::string::npos);
    }
}

TEST(HistoryChartTest, TheChartStandsBesideTheFiguresAtEveryShape) {
    // Two 16:9 sizes, a narrower 4:3 and a wider 7:3.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{960, 540}, {960, 720}, {1260, 540}, {2048, 1152}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ChartApp app(seeded(40), "de_DE", w, h);
        ASSERT_TRUE(app.booted);
        auto screen = app.screen();
        // Kept for a person to look at.
        EXPECT_TRUE(app.h->screenshot(std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "render" /
                                      ("history-shape_" + std::to_string(w) + "x" + std::to_string(h) + ".png")));
        const auto chart = screen->chart->getBounds(nullptr);
        // One unit of slack for rounding, here and at the bottom edge.
        EXPECT_LE(chart.right(), float(Standards::WIDTH()) + 1);
        for (const auto& figure :
             {screen->workouts30, screen->workoutsTotal, screen->pushups30, screen->pushupsTotal}) {
            // Both texts are cast to one base type because an initializer list needs a single
            // type. Each is measured by itself, so a long German label counts too.
            for (const auto& part : {std::static_pointer_cast<engine::DisplayObject>(figure->scoreText()),
                                     std::static_pointer_cast<engine::DisplayObject>(figure->labelText())}) {
                const auto b = part->getBounds(nullptr);
                EXPECT_LE(b.right(), chart.x) << figure->name();
            }
        }
        EXPECT_LE(screen->quadHoriz->getBounds(nullptr).right(), chart.x);
        EXPECT_LE(chart.bottom(), screen->phrase->getBounds(nullptr).y + 1);
    }
}
