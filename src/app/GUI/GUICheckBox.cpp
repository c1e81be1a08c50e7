/*
 * Combines a toggle button and a label into one control. The on/off state lives in the box alone;
 * touches on either part lead to report(), which tells the owner and then refreshes the opacity.
 * An owner may call setToggle() from inside that event to overrule the change.
 */
#include "GUI/GUICheckBox.h"

#include "GUI/GUIToggleButton.h"
#include "GUI/LocaleTextField.h"
#include "Utils/Standards.h"
#include "engine/Event.h"
#include "engine/Touch.h"

namespace {
constexpr uint32_t kLabelColor = 0x004779;
constexpr float kOffAlpha = 0.7f;
// Has to equal kOnScale in GUIToggleButton.cpp, the amount the box takes off its scale when it
// goes on.
constexpr float kOnShrink = 0.01f; // the toggle's own "on" look
} // namespace

GUICheckBox::GUICheckBox(const std::string& txt) {
    _box = std::make_shared<GUIToggleButton>(BOX_OFF, std::string{}, BOX_ON);
    addChild(_box);
    _box->setX(0);
    _box->setY(0);
    const float boxWidth = _box->width(), boxHeight = _box->height();
    txtLabel = std::make_shared<LocaleTextField>(4 * boxWidth, boxHeight, txt, Standards::TXT_FONT_FAMILY(),
                                                 Standards::FONT_SIZE_LARGE(), kLabelColor);
    txtLabel->setHAlign(engine::HAlign::Left);
    txtLabel->setAutoScale(true);
    txtLabel->setX(float(boxWidth + Standards::TRIPLE_MARGIN()));
    txtLabel->setY(0);
    addChild(txtLabel);
    addEventListener(
        engine::Event::TOUCH, [this](engine::Event& e) { onTouch(e); }, this);
    updateLook();
}

bool GUICheckBox::toggle() const {
    return _box->toggle();
}

void GUICheckBox::setToggle(bool value) {
    _box->setToggle(value);
    updateLook();
}

void GUICheckBox::onTouch(engine::Event& event) {
    const engine::TouchEvent* touches = event.asTouchEvent();
    if (!touches) return;
    // A listener may drop the last reference to the check box, and report() still uses its members
    // after the event.
    auto keepAlive = sharedFromThis();
    // The box flipped itself at touch-down; the check box tells its owner once the finger lifts.
    if (touches->getTouch(_box.get(), engine::TouchPhase::ENDED)) {
        report();
    } else if (touches->getTouch(txtLabel.get(), engine::TouchPhase::BEGAN)) {
        _box->setToggle(!_box->toggle());
        report();
    }
}

void GUICheckBox::report() {
    dispatchEventWith(TOGGLE_CHANGE, false, _box->toggle());
    // Runs after the event so that it shows the state the listener left: GUICalendarDisplay ticks
    // an unticked box again, and the opacity then returns to full.
    updateLook();
}

void GUICheckBox::updateLook() {
    setAlpha(_box->toggle() ? 1.0f : kOffAlpha);
}

float GUICheckBox::width() const {
    return (txtLabel->x() + txtLabel->width() - _box->x()) * scaleX();
}

void GUICheckBox::setWidth(float value) {
    txtLabel->setWidth(value - _box->width());
    txtLabel->setX(float(_box->x() + _box->width() + Standards::MARGIN()));
}

float GUICheckBox::height() const {
    return (txtLabel->y() + txtLabel->height() - _box->y()) * scaleY();
}

void GUICheckBox::setHeight(float value) {
    if (_box->faceHeight() <= 0) return;
    // For a value of 60 and a face 100 high the scale is 0.6 when off and 0.59 when on, so
    // switching off later adds 0.01 and lands on 0.6.
    const float scale = value / _box->faceHeight() - (_box->toggle() ? kOnShrink : 0.0f);
    _box->setScale(scale);
    // The box is stored by its centre, so after a change of scale its corner has to be put back at
    // 0.
    _box->setX(0);
    _box->setY(0);
    txtLabel->setWidth(6 * value);
    txtLabel->setHeight(_box->height());
    txtLabel->setX(float(_box->x() + _box->width() + Standards::TRIPLE_MARGIN()));
    txtLabel->setY(_box->y());
}
