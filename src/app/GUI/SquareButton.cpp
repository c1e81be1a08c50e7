/*
 * Stacks a text over a coloured rectangle and calls the given function at touch-down. The text
 * takes no touches, so the rectangle under it receives them, and onTouch asks for touches on that
 * rectangle. An empty function makes the button inert.
 */
#include "GUI/SquareButton.h"

#include "GUI/CommonAssets.h"
#include "GUI/LocaleTextField.h"
#include "Utils/Standards.h"
#include "engine/Event.h"
#include "engine/Quad.h"
#include "engine/Touch.h"

SquareButton::SquareButton(float w, float h, uint32_t color, const std::string& txt, std::function<void()> func)
    : _func(std::move(func)) {
    _bg = std::make_shared<engine::Quad>(w, h, color);
    addChild(_bg);
    txtField = CommonAssets::getNewTextField(txt, Standards::FONT_SIZE_MEDIUM());
    // Keeps a double margin free on both sides: 300 wide with a double margin of 20 leaves 260,
    // starting at 20.
    txtField->setWidth(float(w - 2 * Standards::DOUBLE_MARGIN()));
    txtField->setHeight(h);
    txtField->setX(float(Standards::DOUBLE_MARGIN()));
    txtField->setY(0);
    txtField->setTouchable(false);
    addChild(txtField);
    addEventListener(
        engine::Event::TOUCH, [this](engine::Event& e) { onTouch(e); }, this);
}

void SquareButton::setColors(uint32_t bgColor, uint32_t fgColor) {
    _bg->setColor(bgColor);
    txtField->setColor(fgColor);
}

void SquareButton::setText(const std::string& key) {
    txtField->setText(key);
}

void SquareButton::onTouch(engine::Event& event) {
    const engine::TouchEvent* touches = event.asTouchEvent();
    if (!touches || !_func || !touches->getTouch(_bg.get(), engine::TouchPhase::BEGAN)) return;
    // Holds the button in case the function removes it from its owner.
    auto keepAlive = sharedFromThis();
    auto func = _func; // the function may replace itself
    func();
}
