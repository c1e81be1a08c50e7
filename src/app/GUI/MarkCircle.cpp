/*
 * Shows a score with a label under it and counts the number up from 0 with beeps. setText() starts
 * a tween on the shared juggler and keeps it in _tween; stopCount() takes it off again before a
 * new count starts or the circle is disposed.
 */
#include "GUI/MarkCircle.h"

#include <algorithm>
#include <cmath>

#include "Exercising/WorkoutConsts.h"
#include "GUI/DisplayHub.h"
#include "GUI/LocaleTextField.h"
#include "Services/Sounder.h"
#include "Utils/Standards.h"
#include "engine/Juggler.h"

MarkCircle::MarkCircle() {
    const float w = float(Standards::WIDTH() / 5);
    const float h = float(Standards::HEIGHT() / 5);
    _txtScore = std::make_shared<SpecialTextField>(w, h, "0", Standards::TXT_FONT_FAMILY(),
                                                   Standards::FONT_SIZE_XX_LARGE(), COLOR);
    _txtScore->setName("markScore");
    _txtScore->setHAlign(engine::HAlign::Center);
    _txtScore->setVAlign(engine::VAlign::Center);
    _txtScore->setAutoScale(true);
    _txtScore->setTouchable(false);
    addChild(_txtScore);

    const float labelWidth = w * 1.4f;
    const float labelHeight = float(Standards::FONT_SIZE_LARGE()) * 1.5f;
    _txtLabel = std::make_shared<LocaleTextField>(labelWidth, labelHeight, "", Standards::TXT_FONT_FAMILY(),
                                                  Standards::FONT_SIZE_LARGE(), COLOR);
    _txtLabel->setName("markLabel");
    _txtLabel->setHAlign(engine::HAlign::Center);
    _txtLabel->setVAlign(engine::VAlign::Top);
    _txtLabel->setAutoScale(true);
    _txtLabel->setTouchable(false);
    // The label is 1.4 times as wide as the number, so centring gives a negative x: for a w of 100
    // it is 140 wide and starts at -20.
    _txtLabel->setX((w - labelWidth) / 2);
    _txtLabel->setY(h);
    addChild(_txtLabel);
}

MarkCircle::~MarkCircle() = default;

void MarkCircle::setAccent(uint32_t color) {
    const int rim = WorkoutConsts::numberRimWidth(Standards::FONT_SIZE_XX_LARGE());
    _txtScore->setOutline(WorkoutConsts::NUMBER_RIM, rim);
    // The mask keeps only the low 24 bits, so 0xFF1FABCC becomes 0x1FABCC.
    _txtScore->setGlow(color & 0xFFFFFF, 1.6f, rim * 2);
}

void MarkCircle::setLabelHeight(float height) {
    _txtLabel->setHeight(std::trunc(height));
}

void MarkCircle::setLabelWidth(float width) {
    _txtLabel->setWidth(std::trunc(width));
    _txtLabel->setWordWrap(true);
    _txtLabel->setX((_txtScore->boxWidth() - _txtLabel->boxWidth()) / 2);
}

void MarkCircle::setText(const std::string& label, int64_t score, const std::string& suffix, const std::string& prefix,
                         std::function<void()> func) {
    stopCount();
    _txtLabel->setFontName(Standards::TXT_FONT_FAMILY());
    _txtScore->setFontName(Standards::TXT_FONT_FAMILY());
    _txtLabel->setText(label);
    _txtScore->setText("0");
    _shown = 0;
    // Prefix and suffix appear only at the end; the count itself shows bare digits.
    const std::string finalText = prefix + std::to_string(score) + suffix;
    // Targeting the circle itself: once it is gone the tween ends without calling back into it.
    _tween = engine::Tween::create(weak_from_this().lock(), COUNT_TIME);
    // A float counts far enough for the way up; the last step shows the exact score.
    _tween->animateFunc(0.0f, float(score), [this, score](float value) {
        // Rounding to float can overshoot a large score: 16777219 becomes 16777220, so the value
        // is capped.
        const int64_t whole = std::min(int64_t(std::trunc(value)), score);
        // Several steps can fall on the same whole number; leaving here gives one beep per change,
        // and none for a score of 0.
        if (whole == _shown) return;
        _shown = whole;
        _txtScore->setText(std::to_string(whole));
        Sounder::playBeep();
    });
    _tween->setOnComplete([this, finalText, func = std::move(func)] {
        // Cleared before `func` runs, so that `func` may call setText() again without its new
        // tween being dropped here.
        _tween.reset();
        _txtScore->setText(finalText);
        if (func) func();
    });
    DisplayHub::juggler().add(_tween);
}

void MarkCircle::stopCount() {
    if (!_tween) return;
    DisplayHub::juggler().remove(_tween);
    _tween.reset();
}

void MarkCircle::dispose() {
    stopCount();
    engine::Sprite::dispose();
}
