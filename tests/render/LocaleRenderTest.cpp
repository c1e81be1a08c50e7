/*
 * Checks texts that join a number to a word, in languages whose wording changes with the number or
 * the word order. One test fills a single stage, plan squares above and reminder intervals below,
 * and collects each text field in one list as it goes. After one drawing, the whole list is
 * checked for fit and missing glyphs, and a few entries are compared with their exact wording.
 * Those entries are found by position, so the order in which fields are added matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GUI/DisplayHub.h"
#include "GUI/SpecialTextField.h"
#include "GUI/WorkoutSquare.h"
#include "GUI/WorkoutsPanel.h"
#include "Localization/Localer.h"
#include "Localization/TextKeys.h"
#include "Utils/Standards.h"
#include "engine/Juggler.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "support/TestPlatform.h"

namespace {
struct Size {
    int width, height;
};

void PrintTo(const Size& size, std::ostream* os) {
    *os << size.width << "x" << size.height;
}

// Texts that put numbers next to words, in the shipped locale files and fonts, drawn by the software renderer.
struct LocaleRenderTest : ::testing::TestWithParam<Size>, AppFixtureBase {
    std::shared_ptr<engine::Stage> stage;

    void SetUp() override {
        const Size size = GetParam();
        Standards::init(size.width, size.height);
        stage = std::make_shared<engine::Stage>(float(size.width), float(size.height), 0xFFFFFF);
        DisplayHub::setStage(stage);
        bool ready = false;
        // Finishes through the callback, so time is stepped for up to 120 frames, two seconds,
        // until it fires. Only the platform clock is moved here, as nothing on the stage needs
        // animating yet.
        Localer::Init([&] { ready = true; });
        for (int i = 0; i < 120 && !ready; ++i)
            test.advance(1.0 / 60);
        ASSERT_TRUE(ready);
    }
    std::unique_ptr<engine::Renderer> drawAndSave(const std::string& name) {
        const Size size = GetParam();
        auto renderer = engine::Renderer::createSoftware(size.width, size.height);
        if (!renderer) return nullptr;
        renderer->renderStage(*stage);
        const auto dir = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "render";
        std::filesystem::create_directories(dir);
        const auto file = dir / (name + "_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png");
        EXPECT_TRUE(renderer->saveStagePng(*stage, file));
        return renderer;
    }
    static void expectFits(engine::TextField& field) {
        EXPECT_TRUE(field.layoutResult().fits) << "\"" << field.text() << "\"";
        EXPECT_EQ(field.layoutResult().missingGlyphs, 0u) << "\"" << field.text() << "\"";
    }
};
} // namespace

TEST_P(LocaleRenderTest, PlanSquaresAndReminderIntervals) {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    std::vector<std::shared_ptr<SpecialTextField>> fields;

    // The plan row in Japanese and in Chinese, one above the other, in the top half.
    const char* planLocales[] = {"ja_JP", "zh_CN"};
    for (size_t row = 0; row < 2; ++row) {
        // Chosen before the panel is built and filled, so that its squares take their wording from
        // this locale.
        Localer::getInstance().setLocale(planLocales[row]);
        auto panel = std::make_shared<WorkoutsPanel>();
        stage->addChild(panel);
        panel->setPosition(w * 0.05f, h * (0.03f + 0.25f * float(row)));
        const int reps[] = {6, 7, 7, 8};
        for (int k = 0; k < WorkoutsPanel::NUM_SQUARES; ++k) {
            auto& square = *panel->arrWorkouts()[size_t(k)];
            // The first square of a row gets day 3 with 6 repetitions, the last gets day 6 with 8.
            square.setText(k + 3, reps[k]);
            square.setColor(k == 0 ? WorkoutSquare::C_CURRENT : WorkoutSquare::C_FUTURE);
            // Day first, then repetitions: the checks by index at the end count on this order.
            fields.push_back(square.txtDay());
            fields.push_back(square.txtReps());
        }
    }

    // The reminders interval as the reminders screen reads it ("Every" before the interval button),
    // for 1, 2 and 5 days, one language to a row, in the bottom half.
    const char* intervalLocales[] = {"en_US", "cs_CZ", "pl_PL", "ru_RU"};
    const int intervals[] = {1, 2, 5};
    // Cells are slightly smaller than their spacing of 0.3 of the width and 0.1 of the height, so
    // neighbours do not overlap. At 960x540 a cell is 268.8 by 43.2, with a font size of 19.
    const float cellW = w * 0.28f, cellH = h * 0.08f;
    for (size_t row = 0; row < 4; ++row) {
        auto& localer = Localer::getInstance();
        localer.setLocale(intervalLocales[row]);
        for (size_t col = 0; col < 3; ++col) {
            const std::string text =
                localer.getStr(TextKeys::EVERY) + " " + localer.getCountStr(TextKeys::DAYS, intervals[col]);
            auto field = std::make_shared<SpecialTextField>(cellW, cellH, text, Standards::TXT_FONT_FAMILY(),
                                                            int(cellH * 0.45f), 0x334858);
            field->setAutoScale(true);
            field->setPosition(w * 0.05f + float(col) * w * 0.3f, h * 0.55f + float(row) * h * 0.1f);
            stage->addChild(field);
            fields.push_back(field);
        }
    }

    // Has to precede the checks below, which read the layout that drawing brings about.
    ASSERT_TRUE(drawAndSave("locale_numbers"));
    for (auto& field : fields)
        expectFits(*field);
    // Two fields per square and four squares per row put the second row's first day text at index
    // 8.
    EXPECT_EQ(fields[0]->text(), "3日目");
    EXPECT_EQ(fields[1]->text(), "6回");
    EXPECT_EQ(fields[8]->text(), "第3天");
    // Two rows of four squares with two fields each come first. After them the index is 16 + row *
    // 3 + column, so +4 is Czech for 2 days, +8 Polish for 5 and +11 Russian for 5. The counts 1,
    // 2 and 5 are chosen well for Slavic languages, which use a different form of the noun for
    // each.
    const size_t intervalsAt = 16;
    EXPECT_EQ(fields[intervalsAt + 0]->text(), "Every 1 Day");
    EXPECT_EQ(fields[intervalsAt + 4]->text(), "Jednou za 2 dny");
    EXPECT_EQ(fields[intervalsAt + 8]->text(), "Co 5 dni");
    EXPECT_EQ(fields[intervalsAt + 11]->text(), "Раз в 5 дней");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LocaleRenderTest, ::testing::Values(Size{960, 540}, Size{2048, 1152}),
                         [](const auto& info) {
                             // The letter x keeps the name valid for GoogleTest, which rejects
                             // most punctuation: 960x540.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
