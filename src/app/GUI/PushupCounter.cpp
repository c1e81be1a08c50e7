#include "GUI/PushupCounter.h"

#include <string>

#include "Utils/Standards.h"
#include "engine/TextField.h"

PushupCounter::PushupCounter() {
    _text = std::make_shared<engine::TextField>(float(Standards::WIDTH()), float(Standards::HEIGHT() / 6), "0",
                                                Standards::TXT_FONT_FAMILY(), 2 * Standards::FONT_SIZE_XX_LARGE(),
                                                DEFAULT_COLOR);
    _text->setName("pushupCounterText");
    _text->setHAlign(engine::HAlign::Center);
    _text->setVAlign(engine::VAlign::Center);
    _text->setGlow(GLOW_COLOR, 1.0f, GLOW_RADIUS);
    addChild(_text);
}

void PushupCounter::updatePushups(int value) {
    _numPushups = value;
    _text->setText(std::to_string(value));
}

void PushupCounter::setColor(uint32_t color) {
    _text->setColor(color & 0xFFFFFF);
}
