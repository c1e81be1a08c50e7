/*
 * Draws a button around its own centre while the layout code keeps working with its top-left
 * corner. The face texture sets the measure: size, position and label placement are all computed
 * from it. Touches arrive through onTouch, which splits them into a press and its end; release
 * undoes the press and also runs when the button leaves the stage. Subclasses can override
 * pressBegan and pressEnded and swap the face.
 */
#include "GUI/GUIButton.h"

#include <cmath>

#include "GUI/CommonAssets.h"
#include "GUI/LocaleTextField.h"
#include "GUI/PictureCache.h"
#include "Utils/Standards.h"
#include "engine/Event.h"
#include "engine/Image.h"
#include "engine/Touch.h"

namespace {
constexpr float kLabelShare = 0.8f;
constexpr float kPressScale = 0.01f;
} // namespace

GUIButton::GUIButton(const std::string& cls, const std::string& txt, const std::string& /*cls2*/,
                     bool /*filterTouchOn*/, uint32_t txtColor, uint32_t /*gfColor*/, int fontSize) {
    // The face comes before the label, because makeLabel sizes the text box from the face.
    setFaceTexture(PictureCache::get(cls));
    if (!txt.empty()) makeLabel(txt, fontSize == 0 ? Standards::FONT_SIZE_XX_LARGE() : fontSize, txtColor);
    addEventListener(
        engine::Event::TOUCH, [this](engine::Event& e) { onTouch(e); }, this);
    // A press whose end never arrives (the button left the stage under the finger) must not stay down.
    addEventListener(
        engine::Event::REMOVED_FROM_STAGE, [this](engine::Event&) { release(); }, this);
}

void GUIButton::setFaceTexture(const std::shared_ptr<engine::Texture>& texture) {
    // A missing texture leaves the present face, or none, in place.
    if (!texture) return;
    _faceTexture = texture;
    if (!_face) {
        _face = std::make_shared<engine::Image>(texture);
        // Index 0 keeps the face beneath a label or other child added earlier.
        addChildAt(_face, 0);
    } else {
        _face->setTexture(texture);
    }
    // Half the size to the left and up puts the middle of the face on the origin. This is redone
    // for each texture, as sizes may differ.
    _face->setPosition(-texture->width() / 2, -texture->height() / 2);
}

float GUIButton::faceWidth() const {
    return _faceTexture ? _faceTexture->width() : 0;
}

float GUIButton::faceHeight() const {
    return _faceTexture ? _faceTexture->height() : 0;
}

void GUIButton::makeLabel(const std::string& txt, int fontSize, uint32_t color) {
    _label = std::make_shared<LocaleTextField>(float(std::trunc(faceWidth() * (_areaTo - _areaFrom) * kLabelShare)),
                                               faceHeight() * kLabelShare, txt, Standards::TXT_FONT_FAMILY(), fontSize,
                                               color);
    _label->setAutoScale(true);
    _label->setTouchable(false);
    addChild(_label);
    placeLabel();
}

void GUIButton::placeLabel() {
    if (!_label) return;
    // Measured from the face's middle, in fractions of its width. For the area 0 to 0.5 the centre
    // is 0.25 - 0.5 = -0.25, so on a face 200 wide the label is centred 50 left of the middle.
    const double centre = (_areaFrom + _areaTo) / 2 - 0.5 + _offsetX;
    _label->setX(float(std::trunc(-_label->width() / 2 + centre * faceWidth())));
    _label->setY(float(std::trunc(-_label->height() / 2 + _offsetY * faceHeight())));
}

void GUIButton::setText(const std::string& txt) {
    if (!_label) makeLabel(txt, Standards::FONT_SIZE_MEDIUM(), 0x000000);
    // Set on each call, so a label made earlier follows a change of the text font family.
    _label->setFontName(Standards::TXT_FONT_FAMILY());
    _label->setText(txt);
}

void GUIButton::setLabelArea(double from, double to) {
    _areaFrom = from;
    _areaTo = to;
    if (_label) _label->setWidth(float(std::trunc(faceWidth() * (to - from) * kLabelShare)));
    placeLabel();
}

void GUIButton::setTextOffset(double xx, double yy) {
    _offsetX = xx;
    _offsetY = yy;
    placeLabel();
}

float GUIButton::x() const {
    return Sprite::x() - faceWidth() * scaleX() / 2;
}

void GUIButton::setX(float value) {
    // Sprite::x holds the centre. A value of 10 with a face 75 wide gives 47.5, cut to 47, so x()
    // then reads 9.5: what is read back can differ from what was written by less than a pixel.
    Sprite::setX(std::trunc(value + faceWidth() * scaleX() / 2));
}

float GUIButton::y() const {
    return Sprite::y() - faceHeight() * scaleY() / 2;
}

void GUIButton::setY(float value) {
    Sprite::setY(std::trunc(value + faceHeight() * scaleY() / 2));
}

float GUIButton::width() const {
    // The absolute scale keeps the width positive for a mirrored button. Without a face the size
    // falls back to that of the children.
    return _faceTexture ? faceWidth() * std::abs(scaleX()) : Sprite::width();
}

void GUIButton::setWidth(float value) {
    if (faceWidth() > 0)
        setScaleX(value / faceWidth());
    else
        Sprite::setWidth(value);
}

float GUIButton::height() const {
    return _faceTexture ? faceHeight() * std::abs(scaleY()) : Sprite::height();
}

void GUIButton::setHeight(float value) {
    if (faceHeight() > 0)
        setScaleY(value / faceHeight());
    else
        Sprite::setHeight(value);
}

void GUIButton::onTouch(engine::Event& event) {
    const engine::TouchEvent* touches = event.asTouchEvent();
    if (!touches) return;
    auto keepAlive = sharedFromThis(); // a listener may let go of the button
    if (const engine::Touch* t = touches->getTouch(this, engine::TouchPhase::BEGAN))
        pressBegan(*t);
    else if (const engine::Touch* e = touches->getTouch(this, engine::TouchPhase::ENDED))
        pressEnded(*e);
}

void GUIButton::pressBegan(const engine::Touch& touch) {
    if (_touching) return;
    setScale(scaleY() - kPressScale);
    // The press is recorded before the listeners run. If one of them takes the button off the
    // stage, release is called during the dispatch and must find _touching set to restore the
    // scale.
    _touching = true;
    _touchId = touch.id();
    dispatchEventWith(CLICK_EVENT);
    CommonAssets::playClick();
}

void GUIButton::pressEnded(const engine::Touch& touch) {
    // A second finger lifted from the button does not end the press that the first one began.
    if (touch.id() == _touchId) release();
}

void GUIButton::release() {
    // Both the end of the touch and the removal from the stage lead here. Without this guard the
    // second call would add the scale step again and leave the button larger than before.
    if (!_touching) return;
    setAlpha(1);
    setScale(scaleY() + kPressScale);
    _touching = false;
    _touchId = -1;
}
