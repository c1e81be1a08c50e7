/*
 * Checks the layout numbers and the font family that Standards gives for a stage size. init
 * derives the numbers from the stage, and the locale setters change only the family, which a later
 * init keeps. The values belong to the current app context, so a new context starts at zero until
 * init is called in it.
 */
#include <gtest/gtest.h>

#include "Utils/Standards.h"
#include "support/TestPlatform.h"

namespace {
struct StandardsTest : ::testing::Test, AppFixtureBase {};

struct Metrics {
    double stageW, stageH;
    double width, height, margin;
    int font, medium, large, yLarge, xLarge, xxLarge;
};
} // namespace

TEST_F(StandardsTest, WorkedValuesFromTheStage) {
    // In these rows the margin is 7/640 of the landscape width: 960 gives 10.5. The larger fonts
    // are 1.5, 2.5, 4, 5 and 7 times the whole-number base font, rounded down, so 17 gives 25, 42,
    // 68, 85 and 119.
    const Metrics cases[] = {
        {2048, 1536, 2048, 1536, 22.4, 37, 55, 92, 148, 185, 259},
        {960, 540, 960, 540, 10.5, 17, 25, 42, 68, 85, 119},
        {800, 480, 800, 480, 8.75, 14, 21, 35, 56, 70, 98},
        // A stage reported in portrait is laid out in landscape.
        {540, 960, 960, 540, 10.5, 17, 25, 42, 68, 85, 119},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stageW) + "x" + std::to_string(c.stageH));
        Standards::init(c.stageW, c.stageH);
        EXPECT_EQ(Standards::WIDTH(), c.width);
        EXPECT_EQ(Standards::HEIGHT(), c.height);
        EXPECT_DOUBLE_EQ(Standards::MARGIN(), c.margin);
        EXPECT_DOUBLE_EQ(Standards::DOUBLE_MARGIN(), 2 * c.margin);
        EXPECT_DOUBLE_EQ(Standards::TRIPLE_MARGIN(), 3 * c.margin);
        EXPECT_EQ(Standards::FONT_SIZE(), c.font);
        EXPECT_EQ(Standards::FONT_SIZE_MEDIUM(), c.medium);
        EXPECT_EQ(Standards::FONT_SIZE_LARGE(), c.large);
        EXPECT_EQ(Standards::FONT_SIZE_Y_LARGE(), c.yLarge);
        EXPECT_EQ(Standards::FONT_SIZE_X_LARGE(), c.xLarge);
        EXPECT_EQ(Standards::FONT_SIZE_XX_LARGE(), c.xxLarge);
    }
}

TEST_F(StandardsTest, FamilyIsLatinUntilALocaleIsAppliedAndSurvivesAResize) {
    EXPECT_EQ(Standards::WIDTH(), 0);
    Standards::init(960, 540);
    EXPECT_EQ(Standards::TXT_FONT_FAMILY(), "Lato-Regular");
    Standards::setHebFont();
    EXPECT_EQ(Standards::TXT_FONT_FAMILY(), "arial");
    Standards::init(1280, 720);
    EXPECT_EQ(Standards::TXT_FONT_FAMILY(), "arial");
    Standards::setZhongFont();
    EXPECT_EQ(Standards::TXT_FONT_FAMILY(), "kaiu");
    Standards::setEngFont();
    EXPECT_EQ(Standards::TXT_FONT_FAMILY(), "Lato-Regular");
}

TEST_F(StandardsTest, EachContextHasItsOwnMetrics) {
    Standards::init(2048, 1152);
    {
        // The inner context becomes the current one; when the block ends it is destroyed before
        // its platform, and the outer metrics are in force again.
        TestPlatform other;
        AppContext inner(other.platform());
        EXPECT_EQ(Standards::WIDTH(), 0);
    }
    EXPECT_EQ(Standards::WIDTH(), 2048);
}
