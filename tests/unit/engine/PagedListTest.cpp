/*
 * Drives a paged list with touches and a juggler, then checks its page, the offset of its content
 * and the page changes it reports. Moving a touch shifts the content directly; after the touch
 * ends, the juggler has to be stepped for the content to settle on a page, so offsets are compared
 * with whole pages only after those frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Juggler.h"
#include "engine/PagedList.h"
#include "engine/Quad.h"
#include "engine/Stage.h"
#include "engine/TouchProcessor.h"

using namespace engine;

namespace {
struct PagedListTest : ::testing::Test {
    Juggler juggler;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(800, 480);
    TouchProcessor touches{stage};
    std::shared_ptr<PagedList> list;
    std::vector<int> reported;

    void build(int pages) {
        // The list covers x 100 to 300 and y 50 to 150, so touches at y 100 run along its middle.
        // The listener goes on after the items, so reported holds only later changes.
        list = stage->addChild(std::make_shared<PagedList>(200, 100, juggler));
        list->setPosition(100, 50);
        for (int i = 0; i < pages; ++i)
            list->addItem(std::make_shared<Quad>(10, 10, 0x111111 * uint32_t(i + 1)));
        list->addEventListener(PagedList::PAGE_CHANGE, [this](Event& e) { reported.push_back(e.dataAs<int>(-1)); });
    }
    // A horizontal swipe across the list's middle, in steps, then a second of frames.
    void swipe(float fromX, float toX) {
        touches.beginTouch(1, fromX, 100);
        for (int i = 1; i <= 4; ++i)
            touches.moveTouch(1, fromX + (toX - fromX) * float(i) / 4, 100);
        touches.endTouch(1, toX, 100);
        for (int i = 0; i < 60; ++i)
            juggler.advanceTime(1.0 / 60);
    }
    // Item 0's parent is the strip that moves, so this needs at least one item in the list.
    float contentX() const { return list->itemAt(0)->parent()->x(); }
};
} // namespace

TEST_F(PagedListTest, ItemsFillOnePageEachSideBySide) {
    build(3);
    EXPECT_EQ(list->numPages(), 3);
    EXPECT_EQ(list->currentPage(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(list->itemAt(i)->x(), float(i) * 200);
        EXPECT_FLOAT_EQ(list->itemAt(i)->width(), 200);
        EXPECT_FLOAT_EQ(list->itemAt(i)->height(), 100);
    }
    EXPECT_FLOAT_EQ(list->getBounds(nullptr).width, 200); // clipped to one page
}

TEST_F(PagedListTest, SwipesTurnWholePagesAndSnap) {
    build(3);
    struct Step {
        float from, to;
        int page;
    };
    const Step steps[] = {
        {250, 150, 1}, // left by half a page: next page
        {250, 235, 1}, // a small drag snaps back
        {280, 80, 2},  // even a long swipe turns one page
        {200, 100, 2}, // past the last page: stays
        {120, 290, 1}, // right: back one
    };
    // The cases share one list, so each starts on the page the one before it reached.
    for (const auto& s : steps) {
        swipe(s.from, s.to);
        EXPECT_EQ(list->currentPage(), s.page) << s.from << "->" << s.to;
        EXPECT_FLOAT_EQ(contentX(), -200.0f * float(s.page)) << s.from << "->" << s.to;
    }
    // Drags that snap back or push past the last page report nothing.
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 1}));
}

TEST_F(PagedListTest, PagesFollowTheFingerWhileDragging) {
    build(2);
    touches.beginTouch(1, 250, 100);
    touches.moveTouch(1, 210, 100);
    EXPECT_FLOAT_EQ(contentX(), -40);
    // Undamped, the 60 px drag from 250 would put the content at 60. The point is also outside the
    // list, whose right edge is at 300, and still moves it.
    touches.moveTouch(1, 310, 100); // beyond the first page: damped
    EXPECT_GT(contentX(), 0);
    EXPECT_LT(contentX(), 60);
    touches.endTouch(1, 310, 100);
}

TEST_F(PagedListTest, OnePageDoesNotMoveAndNoneReportsMinusOne) {
    build(1);
    swipe(280, 80);
    EXPECT_EQ(list->currentPage(), 0);
    EXPECT_FLOAT_EQ(contentX(), 0);
    EXPECT_TRUE(reported.empty());
    list->removeItems();
    EXPECT_EQ(list->currentPage(), -1);
    swipe(280, 80); // nothing to swipe: no trouble
}

TEST_F(PagedListTest, ScrollToPageClampsAndReports) {
    build(4);
    // A duration of 0 jumps at once, with no juggler step; page 9 is clamped to 3, hence 3 * -200.
    list->scrollToPage(9, 0);
    EXPECT_EQ(list->currentPage(), 3);
    EXPECT_FLOAT_EQ(contentX(), -600);
    list->scrollToPage(1);
    for (int i = 0; i < 30; ++i)
        juggler.advanceTime(1.0 / 60);
    EXPECT_FLOAT_EQ(contentX(), -200);
    EXPECT_EQ(reported, (std::vector<int>{3, 1}));
}
