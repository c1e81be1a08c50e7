/*
 * Opens a picker on a stage and drives it with touches sent through the touch processor, as well
 * as by direct calls. Selecting and confirming are kept apart: a tap on an entry changes the
 * selection, and only the button reports it through the callback and closes the picker. Other
 * tests check the layout of the entries, the colours that follow the selection, and the single
 * type size used for all labels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ListPicker.h"
#include "engine/Quad.h"
#include "engine/Stage.h"
#include "engine/TextField.h"
#include "engine/TouchProcessor.h"

using namespace engine;

namespace {
// The stage has to be declared before the touch processor, which is built from it; members are
// initialised in the order they are declared.
struct ListPickerTest : ::testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(960, 540);
    TouchProcessor touches{stage};
    std::vector<int> chosen;

    // Labels are multiples of five, so 18 entries read 5 to 90, while the callback records
    // indexes. Entry 10 is labelled 55 but reported as 10.
    std::shared_ptr<ListPicker> open(int entries, int selected) {
        std::vector<std::string> items;
        for (int i = 1; i <= entries; ++i)
            items.push_back(std::to_string(i * 5));
        return stage->addChild(
            std::make_shared<ListPicker>(960, 540, items, selected, "OK", [this](int i) { chosen.push_back(i); }));
    }
    // Touches the middle of the target's bounds rather than calling the picker, so the point has
    // to hit the target for the tap to count. Both calls carry the same touch id, which makes them
    // one touch.
    void tap(const DisplayObject& target) {
        const Rect b = target.getBounds(nullptr);
        const float x = b.x + b.width / 2, y = b.y + b.height / 2;
        touches.beginTouch(7, x, y);
        touches.endTouch(7, x, y);
    }
};
} // namespace

TEST_F(ListPickerTest, TouchesSelectAnEntryAndTheButtonReportsIt) {
    // This reference keeps the picker alive after it has left the stage, so its state can still be
    // read below.
    auto picker = open(18, 2);
    EXPECT_EQ(picker->selectedIndex(), 2);
    tap(*picker->entryAt(10));
    EXPECT_EQ(picker->selectedIndex(), 10);
    EXPECT_TRUE(chosen.empty());
    tap(*picker->confirmButton());
    EXPECT_EQ(chosen, (std::vector<int>{10}));
    EXPECT_FALSE(picker->parent()); // closed
    EXPECT_TRUE(picker->closed());
}

TEST_F(ListPickerTest, NoPreselectionReportsMinusOneAndBadIndexesAreIgnored) {
    auto picker = open(5, 7); // out of range: none
    EXPECT_EQ(picker->selectedIndex(), -1);
    picker->select(-3);
    // The first index past the end, since five entries run from 0 to 4.
    picker->select(5);
    EXPECT_EQ(picker->selectedIndex(), -1);
    picker->confirm();
    picker->confirm(); // once only
    EXPECT_EQ(chosen, (std::vector<int>{-1}));
}

TEST_F(ListPickerTest, AllEntriesFitInsideTheScreenAndNothingBehindTakesTouches) {
    bool behind = false;
    // Touches on the picker may also reach this listener on their way up, so only those aimed at
    // the stage itself count as having gone through.
    stage->addEventListener(Event::TOUCH, [&](Event& e) {
        if (e.target() == stage.get()) behind = true;
    });
    auto picker = open(18, 0);
    const Rect screen{0, 0, 960, 540};
    for (int i = 0; i < 18; ++i) {
        const Rect b = picker->entryAt(i)->getBounds(nullptr);
        // The far corner is taken one pixel in, so an entry that ends exactly at 960 or 540 still
        // counts as inside.
        EXPECT_TRUE(screen.contains({b.x, b.y}) && screen.contains({b.right() - 1, b.bottom() - 1})) << i;
        if (i == 0) continue;
        EXPECT_TRUE(b.intersection(picker->entryAt(i - 1)->getBounds(nullptr)).empty()) << i;
    }
    touches.beginTouch(1, 5, 5); // on the dim layer
    touches.endTouch(1, 5, 5);
    EXPECT_FALSE(behind);
    EXPECT_EQ(picker->selectedIndex(), 0);
}

TEST_F(ListPickerTest, DrawsInTheColoursOfTheStyleItIsGiven) {
    ListPicker::Style style;
    style.textColor = 0x112233;
    style.selectedColor = 0x445566;
    style.selectedTextColor = 0x778899;
    style.panelColor = 0xFAFAFA;
    auto picker = stage->addChild(std::make_shared<ListPicker>(960, 540, std::vector<std::string>{"a", "b"}, 0, "OK",
                                                               [](int) {}, style));
    // Relies on a cell holding its background as child 0 and its label as child 1. The cell is
    // fetched anew on each call, so the colours after the tap are the current ones.
    const auto colours = [&](int i) {
        auto cell = picker->entryAt(i);
        auto back = std::dynamic_pointer_cast<Quad>(cell->getChildAt(0));
        auto text = std::dynamic_pointer_cast<TextField>(cell->getChildAt(1));
        return std::pair{back->color(), text->color()};
    };
    EXPECT_EQ(colours(0), (std::pair{style.selectedColor, style.selectedTextColor}));
    EXPECT_EQ(colours(1), (std::pair{style.panelColor, style.textColor}));
    tap(*picker->entryAt(1));
    EXPECT_EQ(colours(0), (std::pair{style.panelColor, style.textColor}));
    EXPECT_EQ(colours(1), (std::pair{style.selectedColor, style.selectedTextColor}));
}

TEST_F(ListPickerTest, EveryEntryIsSetInOneTypeSizeThatTheWidestFits) {
    // The reminder times: a one-digit hour is narrower than a two-digit one but must not come out larger.
    std::vector<std::string> times;
    // Half-hour steps give 48 labels from 0:00 to 23:30. Minutes below ten get a leading zero, so
    // 540 becomes 9:00 and 570 becomes 9:30.
    for (int m = 0; m < 24 * 60; m += 30)
        times.push_back(std::to_string(m / 60) + ":" + (m % 60 < 10 ? "0" : "") + std::to_string(m % 60));
    auto picker = stage->addChild(std::make_shared<ListPicker>(960, 540, times, 0, "OK", [](int) {}));
    std::vector<int> sizes;
    for (int i = 0; i < int(times.size()); ++i) {
        auto cell = picker->entryAt(i);
        ASSERT_TRUE(cell);
        auto text = std::dynamic_pointer_cast<TextField>(cell->getChildAt(cell->numChildren() - 1));
        ASSERT_TRUE(text);
        sizes.push_back(text->renderedFontSize());
        // Half a pixel of slack allows for rounding in the measured width.
        EXPECT_LE(text->textBounds().width, text->boxWidth() + 0.5f) << times[size_t(i)];
    }
    // Equal extremes mean one size for all. The check after it keeps that size from being reached
    // by shrinking the text to almost nothing.
    EXPECT_EQ(*std::min_element(sizes.begin(), sizes.end()), *std::max_element(sizes.begin(), sizes.end()));
    EXPECT_GT(sizes.front(), 8);
}
