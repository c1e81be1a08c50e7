/*
 * Checks the helpers that size and place display objects, and those that open the links to other
 * apps. The fixture sets a screen of 1000 by 500, and the expected sizes and positions follow from
 * it. The link test swaps in a fake device and compares the opened links with the reported events.
 */
#include <gtest/gtest.h>

#include "Utils/AuxiliaryFuncs.h"
#include "Utils/Standards.h"
#include "engine/Quad.h"
#include "support/FakeDevice.h"
#include "support/TestPlatform.h"

namespace {
struct AuxiliaryFuncsDisplayTest : ::testing::Test, AppFixtureBase {
    // Runs after the base classes are built, so the app context is there and this screen size is
    // the one the tests see.
    AuxiliaryFuncsDisplayTest() { Standards::init(1000, 500); }
};
} // namespace

TEST_F(AuxiliaryFuncsDisplayTest, SizingOneSideKeepsTheAspectRatio) {
    engine::Quad byWidth(200, 100);
    AuxiliaryFuncs::setWidth(byWidth, 400);
    EXPECT_FLOAT_EQ(byWidth.width(), 400);
    EXPECT_FLOAT_EQ(byWidth.height(), 200);

    engine::Quad byHeight(200, 100);
    AuxiliaryFuncs::setHeight(byHeight, 50);
    EXPECT_FLOAT_EQ(byHeight.width(), 100);
    EXPECT_FLOAT_EQ(byHeight.height(), 50);
}

TEST_F(AuxiliaryFuncsDisplayTest, CenterXPlacesInTheMiddleOfTheScreen) {
    engine::Quad quad(300, 10);
    AuxiliaryFuncs::centerX(quad);
    // (1000 - 300) / 2 = 350.
    EXPECT_FLOAT_EQ(quad.x(), 350);
}

TEST_F(AuxiliaryFuncsDisplayTest, CoverFitFillsTheScreenAndOverflowsOneWay) {
    // The screen is 1000 × 500 (2 : 1).
    struct Case {
        float w, h, width, height;
    };
    // The larger of the two scales wins. For 400 x 300 these are 1000 / 400 = 2.5 and 500 / 300 =
    // 1.67, so 2.5 gives 1000 x 750.
    const Case cases[] = {
        {400, 300, 1000, 750}, // narrower than the screen: width fits, overflows vertically
        {900, 300, 1500, 500}, // wider: height fits, overflows horizontally
        {200, 100, 1000, 500}, // same aspect
    };
    for (const auto& c : cases) {
        engine::Quad quad(c.w, c.h);
        AuxiliaryFuncs::fitToScreenNative(quad);
        EXPECT_FLOAT_EQ(quad.width(), c.width) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(quad.height(), c.height) << c.w << "x" << c.h;
    }
}

TEST_F(AuxiliaryFuncsDisplayTest, OtherAppsOpenTheirLinkAndReportTheApp) {
    auto device = std::make_unique<FakeDevice>();
    // The platform takes ownership of the device, so a plain pointer is kept for reading its
    // links.
    FakeDevice* d = device.get();
    test.platform().setDevice(std::move(device));
    // The position decides the app: situps, squats, plank, pullups. An empty entry keeps its
    // place, so pullups still opens the fourth link, and an app without a link is not reported
    // either.
    AuxiliaryFuncs::links().otherApps = {"https://s.test/1", "https://s.test/2", "", "https://s.test/4"};
    EXPECT_TRUE(AuxiliaryFuncs::hasOtherApps());
    AuxiliaryFuncs::goToSitups();
    AuxiliaryFuncs::goToSquats();
    AuxiliaryFuncs::goToPlank(); // no link configured: nothing
    AuxiliaryFuncs::goToPullups();
    AuxiliaryFuncs::goToOtherApp(5); // no such app: nothing
    EXPECT_EQ(d->links, (std::vector<std::string>{"https://s.test/1", "https://s.test/2", "https://s.test/4"}));
    EXPECT_EQ(test.analytics().events(),
              (std::vector<std::string>{"OTHER_APPS/SITUPS", "OTHER_APPS/SQUATS", "OTHER_APPS/PULLUPS"}));
    AuxiliaryFuncs::links().otherApps = {};
    EXPECT_FALSE(AuxiliaryFuncs::hasOtherApps());
}
