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

TEST_F(PushupCounterTest, StartsAtZeroInDarkDigitsInsideAWhiteRim) {
    PushupCounter counter;
    const auto& text = *counter.textField();
    EXPECT_EQ(text.text(), "0");
    EXPECT_EQ(counter.getNumPushups(), 0);
    EXPECT_EQ(text.color(), PushupCounter::DEFAULT_COLOR);
    EXPECT_EQ(text.outlineColor(), 0xFFFFFFu);
    EXPECT_GE(text.outlineWidth(), 6);
    EXPECT_EQ(text.glowColor(), 0xFFFF00u); // until the workout gives it the trainer's colour
    EXPECT_EQ(text.fontSize(), 2 * Standards::FONT_SIZE_XX_LARGE());
    EXPECT_FLOAT_EQ(text.boxWidth(), 1100);
    // Centred on the sixth of the screen height it is laid out in, and tall enough that the digits are not cut.
    EXPECT_FLOAT_EQ(text.y() + text.boxHeight() / 2, 550.0f / 12);
    EXPECT_GE(text.boxHeight(), float(text.fontSize()));
    EXPECT_FLOAT_EQ(counter.height(), 550.0f / 6); // callers place it by its box
    EXPECT_FLOAT_EQ(counter.width(), 1100);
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
