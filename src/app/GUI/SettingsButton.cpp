/*
 * Sizes the tile from the screen and the control bar, places icon and texts inside it, and passes
 * a touch on to the stored action. The static measures depend on no tile, so an owner can use them
 * to lay out a grid. Both the constructor and setTexture go through fitIcon, which keeps icons of
 * different sizes equally high.
 */
#include "GUI/SettingsButton.h"

#include <cmath>

#include "GUI/CommonAssets.h"
#include "GUI/ControlBar.h"
#include "GUI/LocaleTextField.h"
#include "Utils/Standards.h"
#include "engine/Event.h"
#include "engine/Image.h"
#include "engine/Quad.h"
#include "engine/Texture.h"
#include "engine/Touch.h"

float SettingsButton::tileWidth() {
    return std::round(float(Standards::WIDTH()) / 2);
}

float SettingsButton::tilesTop() {
    // The bar's button stands a margin below the top edge: the tiles begin under it.
    return std::round(ControlBar::getInst()->getTotalHeight() + float(Standards::MARGIN()));
}

// Rounded down so that three rows never exceed the room: a screen 720 high with tiles from 90
// leaves 630, or 210 a row.
float SettingsButton::tileHeight() {
    return std::floor((float(Standards::HEIGHT()) - tilesTop()) / 3);
}

SettingsButton::SettingsButton(std::shared_ptr<engine::Texture> texture, std::function<void()> action, bool grey)
    : _action(std::move(action)) {
    const float w = tileWidth(), h = tileHeight(), m = float(Standards::MARGIN());
    _bg = addChild(std::make_shared<engine::Quad>(w, h, grey ? GREY : WHITE));
    _icon = addChild(std::make_shared<engine::Image>(std::move(texture)));
    _icon->setTouchable(false);
    fitIcon();

    // Leaves room for an icon up to 1.4 times as wide as high, with two margins on either side.
    // For h 210 and m 10 that is 163.3 + 40, rounded to 203.
    const float textX = std::round(h / 1.8f * 1.4f + 4 * m);
    const int titleSize = int(Standards::FONT_SIZE_MEDIUM() * 1.3);
    _title = std::make_shared<LocaleTextField>(w - textX - 2 * m, std::round(h * 0.3f), "",
                                               Standards::TXT_FONT_FAMILY(), titleSize, CommonAssets::TEXT_GREY_COLOR);
    _title->setHAlign(engine::HAlign::Left);
    _title->setVAlign(engine::VAlign::Bottom);
    _title->setAutoScale(true);
    _title->setTouchable(false);
    _title->setPosition(textX, std::round(h * 0.12f));
    addChild(_title);

    // The title hangs at the bottom of its box and the value at the top of this one, so the two
    // lines stay close together whatever their text size.
    _value =
        std::make_shared<LocaleTextField>(w - textX - 2 * m, std::round(h * 0.5f), "", Standards::TXT_FONT_FAMILY(),
                                          Standards::FONT_SIZE_MEDIUM(), CommonAssets::TEXT_GREY_COLOR);
    _value->setHAlign(engine::HAlign::Left);
    _value->setVAlign(engine::VAlign::Top);
    _value->setAutoScale(true);
    _value->setTouchable(false);
    _value->setPosition(textX, std::round(h * 0.45f));
    addChild(_value);

    addEventListener(
        engine::Event::TOUCH, [this](engine::Event& e) { onTouch(e); }, this);
}

void SettingsButton::fitIcon() {
    const float h = tileHeight();
    // Size and scale are reset first, because height() must give the new texture's own height. For
    // a tile of 210 and an icon of 50, the scale becomes 116.7 / 50 = 2.33. An icon without height
    // keeps scale 1.
    _icon->readjustSize();
    _icon->setScale(1);
    if (_icon->height() > 0) _icon->setScale(h / 1.8f / _icon->height());
    _icon->setPosition(std::round(2 * float(Standards::MARGIN())), std::round((h - _icon->height()) / 2));
}

void SettingsButton::setTitles(const std::string& title, const std::string& value) {
    _title->setText(title);
    _value->setText(value);
}

void SettingsButton::setTexture(std::shared_ptr<engine::Texture> texture) {
    _icon->setTexture(std::move(texture));
    fitIcon();
}

void SettingsButton::onTouch(engine::Event& event) {
    const engine::TouchEvent* touches = event.asTouchEvent();
    if (!touches || !_action || !touches->getTouch(this, engine::TouchPhase::BEGAN)) return;
    // The action may drop the last reference to this tile, so the tile and a copy of the action
    // are held until the call returns.
    auto keepAlive = sharedFromThis();
    auto action = _action;
    action();
}
