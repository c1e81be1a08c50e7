#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ListPicker.h"
#include "engine/Stage.h"
#include "engine/TouchProcessor.h"

using namespace engine;

namespace {
struct ListPickerTest : ::testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(960, 540);
    TouchProcessor touches{stage};
    std::vector<int> chosen;

    std::shared_ptr<ListPicker> open(int entries, int selected) {
        std::vector<std::string> items;
        for (int i = 1; i <= entries; ++i)
            items.push_back(std::to_string(i * 5));
        return stage->addChild(
            std::make_shared<ListPicker>(960, 540, items, selected, "OK", [this](int i) { chosen.push_back(i); }));
    }
    void tap(const DisplayObject& target) {
        const Rect b = target.getBounds(nullptr);
        const float x = b.x + b.width / 2, y = b.y + b.height / 2;
        touches.beginTouch(7, x, y);
        touches.endTouch(7, x, y);
    }
};
} // namespace

TEST_F(ListPickerTest, TouchesSelectAnEntryAndTheButtonReportsIt) {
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
    picker->select(5);
    EXPECT_EQ(picker->selectedIndex(), -1);
    picker->confirm();
    picker->confirm(); // once only
    EXPECT_EQ(chosen, (std::vector<int>{-1}));
}

TEST_F(ListPickerTest, AllEntriesFitInsideTheScreenAndNothingBehindTakesTouches) {
    bool behind = false;
    stage->addEventListener(Event::TOUCH, [&](Event& e) {
        if (e.target() == stage.get()) behind = true;
    });
    auto picker = open(18, 0);
    const Rect screen{0, 0, 960, 540};
    for (int i = 0; i < 18; ++i) {
        const Rect b = picker->entryAt(i)->getBounds(nullptr);
        EXPECT_TRUE(screen.contains({b.x, b.y}) && screen.contains({b.right() - 1, b.bottom() - 1})) << i;
        if (i == 0) continue;
        EXPECT_TRUE(b.intersection(picker->entryAt(i - 1)->getBounds(nullptr)).empty()) << i;
    }
    touches.beginTouch(1, 5, 5); // on the dim layer
    touches.endTouch(1, 5, 5);
    EXPECT_FALSE(behind);
    EXPECT_EQ(picker->selectedIndex(), 0);
}
