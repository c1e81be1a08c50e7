#include <gtest/gtest.h>

#include "GUI/PushupCounter.h"
#include "Utils/Standards.h"
#include "engine/TextField.h"
#include "support/TestPlatform.h"

namespace {
struct PushupCounterTest : ::testing::Test, AppFixtureBase {
    PushupCounterTest() { Standards::init(1100, 550); }
};
} // namespace

TEST_F(PushupCounterTest, StartsAtZeroInGlowingWhiteDigits) {
    PushupCounter counter;
    const auto& text = *counter.textField();
    EXPECT_EQ(text.text(), "0");
    EXPECT_EQ(counter.getNumPushups(), 0);
    EXPECT_EQ(text.color(), 0xFFFFFFu);
    EXPECT_EQ(text.glowColor(), 0xFFFF00u);
    EXPECT_EQ(text.fontSize(), 2 * Standards::FONT_SIZE_XX_LARGE());
    EXPECT_FLOAT_EQ(text.boxWidth(), 1100);
    EXPECT_FLOAT_EQ(text.boxHeight(), 550.0f / 6);
}

TEST_F(PushupCounterTest, ShowsTheValueItWasGiven) {
    PushupCounter counter;
    for (int value : {12, 0, 105}) {
        counter.updatePushups(value);
        EXPECT_EQ(counter.getNumPushups(), value);
        EXPECT_EQ(counter.textField()->text(), std::to_string(value));
    }
    counter.setColor(0x000000);
    EXPECT_EQ(counter.textField()->color(), 0x000000u);
}
