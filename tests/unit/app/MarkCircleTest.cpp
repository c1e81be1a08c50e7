/*
 * Checks a circle that counts from "0" up to a score within one second, beeps as the number
 * changes and then calls back once. The fixture loads the locales before it makes the circle,
 * because labels can be locale keys. Tests start a count with setText(), move time on with
 * advance(), and read the two text fields, the recorded sounds and their own callback counters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "GUI/LocaleTextField.h"
#include "GUI/MarkCircle.h"
#include "GUIKitFixture.h"
#include "Services/Sounder.h"
#include "engine/Juggler.h"

namespace {
struct MarkCircleTest : GUIKitFixture {
    MarkCircleTest() {
        std::ofstream(install.path() / Sounder::BEEP_SOUND) << "";
        loadLocales();
        circle = std::make_shared<MarkCircle>();
    }
    std::shared_ptr<MarkCircle> circle;
    int beeps() const { return audio->count(Sounder::BEEP_SOUND); }
};
} // namespace

TEST_F(MarkCircleTest, NumberAndLabelInTheirBoxes) {
    const auto& score = *circle->scoreText();
    const auto& label = *circle->labelText();
    EXPECT_EQ(score.text(), "0");
    EXPECT_EQ(score.fontSize(), Standards::FONT_SIZE_XX_LARGE());
    EXPECT_EQ(label.fontSize(), Standards::FONT_SIZE_LARGE());
    EXPECT_EQ(score.color(), 0x334858u);
    EXPECT_EQ(label.color(), 0x334858u);
    EXPECT_NEAR(score.boxWidth(), 960.0f / 5, 1.0);
    EXPECT_NEAR(score.boxHeight(), 540.0f / 5, 1.0);
    EXPECT_NEAR(label.boxWidth(), 1.4f * score.boxWidth(), 1.0); // whole pixels
    // Centred under the number.
    EXPECT_NEAR(label.x() + label.boxWidth() / 2, score.boxWidth() / 2, 1.0);
    EXPECT_FLOAT_EQ(label.y(), score.boxHeight());
    EXPECT_EQ(label.vAlign(), engine::VAlign::Top);
}

TEST_F(MarkCircleTest, CountsUpInOneSecondWithABeepPerNewNumber) {
    struct Case {
        int score;
        std::string suffix, prefix, end;
        int beeps;
    };
    // At 60 frames a second, 47 and 7 are slow enough for every number to be shown and to beep.
    // 300 moves on about 5 per frame, so it gives 60 beeps, and 0 never changes and gives none.
    for (const Case& c : {Case{47, "%", "", "47%", 47}, Case{7, "", "", "7", 7}, Case{0, "", "", "0", 0},
                          Case{300, "", "+", "+300", 60}}) {
        SCOPED_TRACE(c.score);
        // Sounds add up over the cases: without this, the second case would read 54 beeps, not 7.
        audio->plays.clear();
        int calls = 0;
        circle->setText("NEXT", c.score, c.suffix, c.prefix, [&] { ++calls; });
        EXPECT_EQ(circle->labelText()->text(), "Next");
        EXPECT_EQ(circle->scoreText()->text(), "0");
        std::set<std::string> seen;
        // 59 frames stop just short of the full second; the 2/60 s added after the checks carries
        // the count past its end.
        for (int frame = 0; frame < 59; ++frame) {
            advance(1.0 / 60);
            seen.insert(circle->scoreText()->text());
        }
        // Only whole numbers on the way, never past the score, and not finished yet.
        for (const auto& text : seen) {
            // Digits alone also means that prefix and suffix stay away until the end: "+" appears
            // with "+300", not before.
            ASSERT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
            EXPECT_LE(std::stoi(text), c.score);
        }
        EXPECT_EQ(calls, 0);
        advance(2.0 / 60);
        EXPECT_EQ(circle->scoreText()->text(), c.end);
        EXPECT_EQ(calls, 1);
        // Many numbers in one second: one beep per shown change, at most one a frame.
        EXPECT_EQ(beeps(), c.beeps);
        advance(1);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(MarkCircleTest, LabelAsKeyOrFinishedTextFollowsTheLanguage) {
    circle->setText(" Push-ups", 3);
    EXPECT_EQ(circle->labelText()->text(), " Push-ups");
    circle->setText("NEXT", 3);
    Localer::getInstance().setLocale("de_DE");
    EXPECT_EQ(circle->labelText()->text(), "Weiter");
}

TEST_F(MarkCircleTest, ANewCountEndsTheRunningOne) {
    int first = 0, second = 0;
    circle->setText("NEXT", 100, "", "", [&] { ++first; });
    advance(0.5);
    circle->setText("NEXT", 20, "%", "", [&] { ++second; });
    EXPECT_EQ(circle->scoreText()->text(), "0");
    // Time now stands at 2 s, past the end of both counts (1 s and 1.5 s), so a first count still
    // running would have called back.
    advance(1.5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(circle->scoreText()->text(), "20%");
}

TEST_F(MarkCircleTest, ACircleGoneWhileCountingCallsNothing) {
    int calls = 0;
    circle->setText("NEXT", 50, "", "", [&] { ++calls; });
    // Holding the text field keeps it alive after the reset, so the count has to stop because the
    // circle itself is gone.
    auto score = circle->scoreText(); // someone may still hold a part of it
    advance(0.3);
    circle.reset();
    advance(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(DisplayHub::juggler().numObjects(), 0);
}
