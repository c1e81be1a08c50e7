/*
 * Draws a row of set numbers and moves a coloured strip beneath them as sets are completed. The
 * constructor creates all columns once; init fills in the numbers and returns the strip to its
 * start, and setProgress then slides it up to the current set. _prevSet links the calls: it
 * remembers which number to recolour when the set changes.
 */
#include "GUI/SetsPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "GUI/DisplayHub.h"
#include "GUI/PictureCache.h"
#include "GUI/SpecialTextField.h"
#include "Utils/Standards.h"
#include "engine/Image.h"
#include "engine/Juggler.h"
#include "engine/Quad.h"

namespace {
constexpr double kSlideSeconds = 0.5;
constexpr uint32_t kNumberColor = 0x000000;
constexpr uint32_t kDoneColor = 0xFFFFFF;
} // namespace

float SetsPanel::bottom() {
    const float h = float(Standards::HEIGHT());
    // The same row and line heights as in the constructor, so change them together. A screen
    // height of 1280 gives 128 + 4 = 132.
    return std::round(h / 10) + std::max(1.0f, std::round(h / 360));
}

SetsPanel::SetsPanel() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    const float rowH = std::round(h / 10);
    // Added first, so the numbers and check marks lie over it.
    _strip = addChild(std::make_shared<engine::Quad>(w, rowH, STRIP_COLOR));
    _strip->setName("setsStrip");
    _strip->setX(-w);
    _line = addChild(std::make_shared<engine::Quad>(w, std::max(1.0f, std::round(h / 360)), LINE_COLOR));
    _line->setY(rowH);

    const float colW = w / NUM_COLUMNS;
    auto check = PictureCache::get(CHECK_MARK);
    for (int i = 0; i < NUM_COLUMNS; ++i) {
        // The number takes the left part of its column, the check mark sits right beside it.
        auto number = std::make_shared<SpecialTextField>(colW * 0.55f, rowH, "", Standards::TXT_FONT_FAMILY(),
                                                         Standards::FONT_SIZE_LARGE(), kNumberColor);
        number->setName("setNumber" + std::to_string(i));
        number->setHAlign(engine::HAlign::Right);
        number->setVAlign(engine::VAlign::Center);
        number->setAutoScale(true);
        number->setPosition(std::round(columnX(i)), 0);
        addChild(number);
        _numbers.push_back(number);
        if (check && check->height() > 0) {
            auto image = std::make_shared<engine::Image>(check);
            // Half the row high and placed a quarter down, which centres it: in a row of 128 it is
            // 64 high at y 32.
            image->setScale(rowH * 0.5f / check->height());
            image->setPosition(std::round(columnX(i) + colW * 0.6f), std::round(rowH * 0.25f));
            addChild(image);
            _checks.push_back(image);
        }
    }
    setTouchable(false);
}

float SetsPanel::columnX(int index) const { return float(Standards::WIDTH()) / NUM_COLUMNS * float(index); }

void SetsPanel::init(const std::vector<int>& arrSets) {
    for (int i = 0; i < NUM_COLUMNS; ++i) {
        // Columns without a set go blank, and sets past the last column are not shown.
        const bool has = size_t(i) < arrSets.size();
        _numbers[size_t(i)]->setText(has ? std::to_string(arrSets[size_t(i)]) : "");
        _numbers[size_t(i)]->setColor(kNumberColor);
    }
    // A slide still running would pull the strip away from its start again.
    DisplayHub::juggler().removeTweens(_strip.get());
    _strip->setX(-float(Standards::WIDTH()));
    _prevSet = 0;
}

void SetsPanel::setProgress(int setNum) {
    if (setNum < 0 || setNum >= NUM_COLUMNS) return;
    auto& juggler = DisplayHub::juggler();
    juggler.removeTweens(_strip.get());
    // The strip's right edge meets column setNum's left edge.
    juggler.tween(_strip, kSlideSeconds, {.x = columnX(setNum) - float(Standards::WIDTH()), .transition = "easeIn"});
    // Only the set just left is recoloured: going from 1 to 2 whitens number 1. Repeating the same
    // set changes no colour.
    if (setNum != _prevSet) {
        _numbers[size_t(_prevSet)]->setColor(kDoneColor);
        _prevSet = setNum;
    }
}
