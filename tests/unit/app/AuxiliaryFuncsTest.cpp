/*
 * Checks helpers that need no screen size: fitting into a box, time texts, angle conversion and
 * the choice of the review link. The first three are plain calculations compared with tables,
 * while the last uses a fake device to see what was opened.
 */
#include <gtest/gtest.h>

#include "Utils/AuxiliaryFuncs.h"
#include "support/FakeDevice.h"
#include "support/TestPlatform.h"

namespace {
struct AuxiliaryFuncsTest : ::testing::Test, AppFixtureBase {};
} // namespace

TEST_F(AuxiliaryFuncsTest, ContainFitKeepsTheAspectRatio) {
    struct Case {
        double w, h, boxW, boxH, width, height;
    };
    // The smaller scale wins: 16 x 9 in 90 x 90 allows 5.625 or 10, and 9 * 5.625 = 50.625. A zero
    // width gives 0 x 0, not a shape with height only.
    const Case cases[] = {
        {16, 9, 90, 90, 90, 50.625},
        {9, 16, 90, 90, 50.625, 90},
        {100, 100, 300, 200, 200, 200},
        {400, 100, 200, 200, 200, 50},
        {0, 100, 200, 200, 0, 0},
    };
    for (const auto& c : cases) {
        const auto size = AuxiliaryFuncs::getFitCustomSize(c.w, c.h, c.boxW, c.boxH);
        EXPECT_DOUBLE_EQ(size.width, c.width) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(size.height, c.height) << c.w << "x" << c.h;
    }
}

TEST_F(AuxiliaryFuncsTest, TimeTexts) {
    // With the flag set, the number is minutes since midnight: 990 = 16 * 60 + 30. Minutes are
    // padded to two digits, hours are not. Without it the number is printed as it is, negative
    // ones too.
    const std::tuple<int, bool, const char*> cases[] = {
        {990, true, "16:30"}, {420, true, "7:00"}, {425, true, "7:05"}, {0, true, "0:00"},
        {1439, true, "23:59"}, {425, false, "425"}, {-3, false, "-3"},
    };
    for (const auto& [time, real, text] : cases) EXPECT_EQ(AuxiliaryFuncs::getWorkoutTimeStr(time, real), text);
}

TEST_F(AuxiliaryFuncsTest, DegreesToRadians) {
    // The expected value uses the same rounded factor. Pi itself differs by more than this
    // comparison allows.
    EXPECT_DOUBLE_EQ(AuxiliaryFuncs::getRadiansByDegrees(180), 180 * 0.0174532925);
}

TEST_F(AuxiliaryFuncsTest, ReviewOpensThePlayStorePage) {
    auto device = std::make_unique<FakeDevice>();
    FakeDevice* d = device.get();
    test.platform().setDevice(std::move(device));
    EXPECT_EQ(AuxiliaryFuncs::getStoreID(), AuxiliaryFuncs::APP_STORE_PLAY);
    AuxiliaryFuncs::links().playReview = "";
    // A link for another store must not stand in for the missing one, so reviewLink stays empty.
    AuxiliaryFuncs::links().amazonReview = "https://amazon.test/review";
    EXPECT_EQ(AuxiliaryFuncs::reviewLink(), "");
    AuxiliaryFuncs::goToReview(); // none configured for this store: nothing
    EXPECT_TRUE(d->links.empty());
    AuxiliaryFuncs::links().playReview = "https://play.test/review";
    AuxiliaryFuncs::goToReview();
    EXPECT_EQ(d->links, (std::vector<std::string>{"https://play.test/review"}));
}
