#include "GUI/PushupCounter.h"

#include <algorithm>
#include <string>

#include "Exercising/WorkoutConsts.h"
#include "Services/AppFonts.h"
#include "Utils/Standards.h"
#include "engine/TextField.h"

PushupCounter::PushupCounter() {
    // The digits are far taller than the sixth of the screen the counter is laid out in: the field is made
    // tall enough for them and centred on that sixth, so they show whole instead of being cut.
    const float box = float(Standards::HEIGHT() / 6);
    const int size = 2 * Standards::FONT_SIZE_XX_LARGE();
    const float tall = std::max(box, float(size) * 1.3f);
    _text = std::make_shared<engine::TextField>(float(Standards::WIDTH()), tall, "0", Standards::TXT_FONT_FAMILY(), size,
                                                DEFAULT_COLOR);
    _text->setFontLibrary(&AppFonts::library());
    _text->setY((box - tall) / 2);
    _box = {0, 0, float(Standards::WIDTH()), box};
    _text->setName("pushupCounterText");
    _text->setHAlign(engine::HAlign::Center);
    _text->setVAlign(engine::VAlign::Center);
    _text->setOutline(WorkoutConsts::NUMBER_RIM, WorkoutConsts::numberRimWidth(size));
    setAccent(GLOW_COLOR);
    addChild(_text);
}

engine::Rect PushupCounter::boundsUnder(const engine::Matrix& toTarget) const { return toTarget.transformRect(_box); }

void PushupCounter::updatePushups(int value) {
    _numPushups = value;
    _text->setText(std::to_string(value));
}

void PushupCounter::setAccent(uint32_t color) {
    const int size = _text->fontSize();
    _text->setGlow(color & 0xFFFFFF, 1.6f, WorkoutConsts::numberRimWidth(size) * 2);
}

void PushupCounter::setColor(uint32_t color) {
    _text->setColor(color & 0xFFFFFF);
}
