/*
 * Draws a bordered cell of two parts from four plain quads and two text fields, with all sizes
 * worked out once in the constructor from the screen width. Each border is a coloured quad with a
 * smaller white one over it, so setColor recolours just the two outer quads. setText and clearText
 * change the texts and leave the layout alone.
 */
#include "GUI/WorkoutSquare.h"

#include <algorithm>
#include <cmath>

#include "GUI/SpecialTextField.h"
#include "Localization/Localer.h"
#include "Localization/TextKeys.h"
#include "Utils/Standards.h"
#include "engine/Quad.h"

namespace {
constexpr float kStripShare = 0.25f; // strip height / square width
constexpr float kFrameShare = 1.0f / 40;
constexpr float kTextShare = 0.8f;

// For a height of 40 the field is 32 high with a font size of 28. Touches are turned off so that
// the text does not take them.
std::shared_ptr<SpecialTextField> makeText(float width, float height, const std::string& name) {
    auto field = std::make_shared<SpecialTextField>(width * kTextShare, height * kTextShare, "", WorkoutSquare::FONT,
                                                    int(height * 0.7f), WorkoutSquare::TEXT_COLOR);
    field->setHAlign(engine::HAlign::Center);
    field->setVAlign(engine::VAlign::Center);
    field->setAutoScale(true);
    field->setTouchable(false);
    field->setName(name);
    return field;
}
} // namespace

WorkoutSquare::WorkoutSquare(const std::string& name) {
    setName(name);
    // On a screen 1280 wide: width 160, strip 40, box 80, frame 4. The box starts at 36, so the
    // whole square is 116 high.
    const float w = std::round(float(Standards::WIDTH() / 8));
    const float stripH = std::round(w * kStripShare);
    const float boxH = 2 * stripH;
    // A narrow square would round to a frame of 0 and lose its border, hence the minimum of 1.
    const float frame = std::max(1.0f, std::round(w * kFrameShare));

    // Frame, then the white inside; the box overlaps the strip by one frame so the line between is single.
    _stripFrame = addChild(std::make_shared<engine::Quad>(w, stripH, _color));
    auto stripInside = addChild(std::make_shared<engine::Quad>(w - 2 * frame, stripH - 2 * frame, 0xFFFFFF));
    stripInside->setPosition(frame, frame);
    const float boxY = stripH - frame;
    _boxFrame = addChild(std::make_shared<engine::Quad>(w, boxH, _color));
    _boxFrame->setY(boxY);
    auto boxInside = addChild(std::make_shared<engine::Quad>(w - 2 * frame, boxH - 2 * frame, 0xFFFFFF));
    boxInside->setPosition(frame, boxY + frame);

    _txtDay = addChild(makeText(w, stripH, name + "Day"));
    _txtDay->setPosition(w * (1 - kTextShare) / 2, stripH * (1 - kTextShare) / 2);
    _txtReps = addChild(makeText(w, boxH * 0.6f, name + "Reps"));
    // The field takes 0.6 * 0.8 = 48% of the box height, leaving 26% above and below.
    _txtReps->setPosition(w * (1 - kTextShare) / 2, boxY + boxH * (1 - 0.6f * kTextShare) / 2);
}

void WorkoutSquare::setText(int day, int reps) {
    auto& localer = Localer::getInstance();
    // Read on each call, so a changed locale shows with the next setText.
    const std::string font = localer.getLocale() == "he_IL" ? HEB_FONT : FONT;
    _txtDay->setFontName(font);
    _txtReps->setFontName(font);
    // Where the number stands, and the word's form for it, are the language's choice.
    _txtDay->setText(day == 0 ? localer.getStr(TextKeys::FREESTYLE) : localer.getNumberedStr(TextKeys::DAY, day));
    _txtReps->setText(localer.getCountStr(TextKeys::REPS, reps));
}

void WorkoutSquare::clearText() {
    _txtDay->setText("");
    _txtReps->setText("");
}

void WorkoutSquare::setColor(uint32_t value) {
    _color = value;
    _stripFrame->setColor(value);
    _boxFrame->setColor(value);
}
