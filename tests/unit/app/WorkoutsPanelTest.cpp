/*
 * Checks what the row of four workout squares shows: titles, repetition boxes, colours, fonts and
 * placement, in several languages. The fixture writes the locale files and runs frames until
 * Localer is ready, because the squares take their words from the active locale. The row test
 * stores a current workout id in UserPrefs, fills a panel with a list of records and reads the
 * texts back from its squares. The language tests skip the panel: they switch the locale and call
 * setText on a single square.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "Exercising/WorkoutRecord.h"
#include "GUI/SpecialTextField.h"
#include "GUI/WorkoutSquare.h"
#include "GUI/WorkoutsPanel.h"
#include "Localization/Localer.h"
#include "Preferences/UserPrefs.h"
#include "unit/app/GUIKitFixture.h"

namespace {

struct WorkoutsPanelTest : GUIKitFixture {
    void SetUp() override {
        writeLocale("en_US", "DAY=Day\nREPS=Reps\nFREESTYLE=Freestyle\n");
        writeLocale("he_IL", "DAY=יום\nREPS=חזרות\nFREESTYLE=אימון חופשי\n");
        // Languages that place the day number inside the word, as shipped.
        for (const char* code : {"ja_JP", "zh_CN", "zh_TW", "tr_TR", "cs_CZ"}) {
            const auto shipped = std::filesystem::path(TAPDOWN_SOURCE_DIR) / "locale" / code / "LocalizedStrings.txt";
            std::ifstream in(shipped);
            writeLocale(code, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        bool ready = false;
        // Readiness arrives through a callback, so frames have to run meanwhile. The loop gives up
        // after 600 steps of 1/60, ten seconds of simulated time, and the assertion below then
        // keeps the test body from running.
        Localer::Init([&] { ready = true; });
        for (int i = 0; i < 600 && !ready; ++i)
            advance(1.0 / 60);
        ASSERT_TRUE(ready);
    }
};

// One shared completion time; a record without a time counts as still to do.
constexpr int64_t kDone = 1700000000000;

// A calibrated plan of seven, with `done` of them done and a freestyle workout after the first.
std::vector<WorkoutRecord> plan(int done) {
    const int counts[] = {6, 7, 7, 8, 9, 9, 10};
    std::vector<WorkoutRecord> list;
    for (int id = 0; id < 7; ++id) {
        // The extra record makes list position and id differ: in plan(3) the workout with id 3
        // sits at index 4. With done at 0 or 1 no freestyle record is added.
        if (id == 1 && done > 1) list.emplace_back(WorkoutRecord::DYNAMIC_FLAG, kDone, 25);
        list.emplace_back(id, id < done ? std::optional<int64_t>(kDone) : std::nullopt, counts[id]);
    }
    return list;
}

struct RowCase {
    const char* what;
    std::vector<WorkoutRecord> list;
    int currentId;
    std::vector<std::pair<std::string, std::string>> expected; // title, box of squares 0..3
};

TEST_F(WorkoutsPanelTest, RowStartsAtTheCurrentWorkoutAndNumbersFromOne) {
    // Titles follow the id, not the position: id 3 gives "Day 4" with counts[3] = 8, and in the
    // re-planned list id 13 is the second record yet reads "Day 14".
    const std::vector<RowCase> cases = {
        {"fresh plan",
         plan(0),
         0,
         {{"Day 1", "6 Reps"}, {"Day 2", "7 Reps"}, {"Day 3", "7 Reps"}, {"Day 4", "8 Reps"}}},
        {"after done and freestyle",
         plan(3),
         3,
         {{"Day 4", "8 Reps"}, {"Day 5", "9 Reps"}, {"Day 6", "9 Reps"}, {"Day 7", "10 Reps"}}},
        {"two left", plan(5), 5, {{"Day 6", "9 Reps"}, {"Day 7", "10 Reps"}, {"", ""}, {"", ""}}},
        {"current matches nothing", plan(0), 42, {{"", ""}, {"", ""}, {"", ""}, {"", ""}}},
        {"re-planned ids go on",
         {{12, kDone, 14},
          {13, std::nullopt, 15},
          {14, std::nullopt, 15},
          {15, std::nullopt, 16},
          {16, std::nullopt, 17}},
         13,
         {{"Day 14", "15 Reps"}, {"Day 15", "15 Reps"}, {"Day 16", "16 Reps"}, {"Day 17", "17 Reps"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The panel takes the current workout from the preferences: the same plan(0) fills the row
        // with id 0 and leaves it blank with id 42.
        UserPrefs::getInst().setInt(UserPrefs::PROPERTY_CURR_WORKOUT_ID, c.currentId);
        WorkoutsPanel panel;
        panel.init(plan(7)); // a previous filling must not show through
        panel.init(c.list);
        for (size_t k = 0; k < 4; ++k) {
            const auto& square = *panel.arrWorkouts()[k];
            EXPECT_EQ(square.txtDay()->text(), c.expected[k].first) << "square " << k;
            EXPECT_EQ(square.txtReps()->text(), c.expected[k].second) << "square " << k;
            // Colour goes by place in the row, so square 0 keeps the current colour even when its
            // texts are empty.
            EXPECT_EQ(square.color(), k == 0 ? WorkoutSquare::C_CURRENT : WorkoutSquare::C_FUTURE) << "square " << k;
        }
    }
}

TEST_F(WorkoutsPanelTest, AFreestyleRecordIsTitledFreestyle) {
    WorkoutSquare square("sq");
    // Day 0 selects the freestyle title; planned workouts are numbered from 1, so the two cannot
    // collide.
    square.setText(0, 20);
    EXPECT_EQ(square.txtDay()->text(), "Freestyle");
    EXPECT_EQ(square.txtReps()->text(), "20 Reps");
}

TEST_F(WorkoutsPanelTest, HebrewReadsRightToLeftWithNumbersKeptWhole) {
    WorkoutSquare square("sq");
    square.setText(12, 15);
    EXPECT_EQ(square.txtDay()->fontName(), WorkoutSquare::FONT);
    Localer::getInstance().setLocale("he_IL");
    // The same values are set again, so the locale is the one thing that differs from the first
    // call.
    square.setText(12, 15);
    // Reversed words for the left-to-right renderer; the number keeps its digit order, on the left.
    EXPECT_EQ(square.txtDay()->text(), "12 " + Localer::reverseText("יום"));
    // Read from the right, the box gives the number and then the word, while the title gives the
    // word and then the number.
    EXPECT_EQ(square.txtReps()->text(), Localer::reverseText("חזרות") + " 15");
    EXPECT_EQ(square.txtDay()->fontName(), WorkoutSquare::HEB_FONT);
    EXPECT_EQ(square.txtReps()->fontName(), WorkoutSquare::HEB_FONT);
}

TEST_F(WorkoutsPanelTest, EachLanguagePlacesTheDayNumberAndCountsTheReps) {
    // Each entry holds locale, day, reps, expected title and expected box.
    const std::tuple<const char*, int, int, const char*, const char*> cases[] = {
        {"en_US", 3, 12, "Day 3", "12 Reps"},    {"ja_JP", 3, 12, "3日目", "12回"},
        {"zh_CN", 3, 12, "第3天", "12 次"},      {"zh_TW", 14, 1, "第14天", "1 下"},
        {"tr_TR", 3, 12, "3. Gün", "12 tekrar"}, {"cs_CZ", 3, 12, "Den 3", "12 opak."},
    };
    // One square serves all the locales, so each setText must fully replace the previous
    // language's texts.
    WorkoutSquare square("sq");
    for (const auto& [locale, day, reps, title, box] : cases) {
        Localer::getInstance().setLocale(locale);
        square.setText(day, reps);
        EXPECT_EQ(square.txtDay()->text(), title) << locale;
        EXPECT_EQ(square.txtReps()->text(), box) << locale;
    }
}

TEST_F(WorkoutsPanelTest, SquaresAreAnEighthOfTheScreenSpacedByATenth) {
    WorkoutsPanel panel;
    // w is 120, so the squares start at 0, 132, 264 and 396 with gaps of 12. The panel is never
    // filled here: size, place and names must be set by construction alone.
    const float w = 960.0f / 8;
    for (size_t k = 0; k < 4; ++k) {
        const auto& square = *panel.arrWorkouts()[k];
        EXPECT_FLOAT_EQ(square.width(), w);
        EXPECT_NEAR(square.x(), float(k) * w * 1.1f, 0.01);
        EXPECT_EQ(square.name(), "workoutSquare" + std::to_string(k));
    }
}

} // namespace
