#include "GUI/MsgBox.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "AppContext.h"
#include "GUI/CommonAssets.h"
#include "GUI/DisplayHub.h"
#include "GUI/GUIButton.h"
#include "GUI/LocaleTextField.h"
#include "Localization/Localer.h"
#include "Utils/Standards.h"
#include "engine/Quad.h"
#include "platform/Log.h"

namespace {
constexpr float kDimAlpha = 0.6f;
constexpr double kBoxWidthDivisor = 1.7;
// Hebrew and the CJK languages keep the face the box always had; every other language is set in the
// interface's own family, like the rest of the app.
std::string messageFont() {
    return Standards::TXT_FONT_FAMILY() == Standards::APP_FONT ? Standards::APP_FONT : "arial";
}
constexpr uint32_t kMessageColor = CommonAssets::TEXT_GREY_COLOR;
constexpr float kTextHeightShare = 0.7f;
constexpr float kTextWidthShare = 0.8f, kCjkTextWidthShare = 0.94f;
} // namespace

MsgBox::MsgBox() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    _layer = std::make_shared<engine::Sprite>();
    _dim = std::make_shared<engine::Quad>(w, h, 0x000000);
    _dim->setAlpha(kDimAlpha); // takes every touch meant for the screen below
    _layer->addChild(_dim);
    const float boxWidth = float(w / kBoxWidthDivisor), boxHeight = h / 2;
    _box = std::make_shared<engine::Quad>(boxWidth, boxHeight, 0xFFFFFF);
    _layer->addChild(_box);
    _txtField =
        std::make_shared<LocaleTextField>(boxWidth * kTextWidthShare, boxHeight * kTextHeightShare, "REST",
                                          messageFont(), int(1.2 * Standards::FONT_SIZE_MEDIUM()), kMessageColor);
    _txtField->setWordWrap(true);
    _txtField->setAutoScale(true); // long texts shrink instead of leaving the box
    _txtField->setTouchable(false);
    _layer->addChild(_txtField);
    _btnYes = std::make_shared<GUIButton>(CommonAssets::YES, "YES");
    _btnNo = std::make_shared<GUIButton>(CommonAssets::NO, "NO");
    _btnYes->addEventListener(GUIButton::CLICK_EVENT, [this](engine::Event&) { answer(true); });
    _btnNo->addEventListener(GUIButton::CLICK_EVENT, [this](engine::Event&) { answer(false); });
    _layer->addChild(_btnYes);
    _layer->addChild(_btnNo);
}

MsgBox& MsgBox::getInst() {
    return AppContext::current().instance<MsgBox>();
}

void MsgBox::show(const std::string& msg, Answer func, bool yesNo, int mode) {
    getInst().doShow(msg, std::move(func), yesNo, mode);
}

void MsgBox::removeBox() {
    // The callback stays in _pending, uncalled, until the next show() replaces it.
    getInst()._layer->removeFromParent();
}

bool MsgBox::visible() {
    return getInst()._layer->parent() != nullptr;
}

void MsgBox::doShow(const std::string& msg, Answer func, bool yesNo, int mode) {
    _pending = std::move(func);
    _txtField->setFontName(messageFont());
    _txtField->setText(msg);
    // Labels are set on every show, so a language change between two boxes shows.
    _btnYes->setText(yesNo ? "YES" : "OK");
    _btnNo->setText("NO");
    layout(yesNo, mode);
    if (!DisplayHub::addOnTop(_layer)) platform::debugLog("MsgBox.show: no stage to show the box on");
}

void MsgBox::layout(bool yesNo, int mode) {
    const double w = Standards::WIDTH(), h = Standards::HEIGHT();
    const float boxWidth = _box->width(), boxHeight = _box->height();
    _box->setPosition(float(w / 2 - boxWidth / 2), float(h / 2 - boxHeight / kBoxWidthDivisor));
    const float left = _box->x(), bottom = _box->y() + boxHeight;
    for (auto& button : {_btnYes, _btnNo}) {
        if (button->faceWidth() <= 0) continue;
        button->setScale(boxWidth / 2 / button->faceWidth());
        button->setY(bottom - button->height());
    }
    const bool buttons = mode != MODE_BUTTONLESS;
    _btnYes->setVisible(buttons);
    _btnNo->setVisible(buttons && yesNo);
    _btnYes->setX(yesNo ? left : left + boxWidth / 4);
    _btnNo->setX(left + boxWidth / 2);
    // Chinese and Japanese break between characters and phrases, so the whole line matters: their
    // lines run nearly the box's full width instead of leaving a phrase alone on a short second line.
    const std::string& locale = Localer::getInstance().getLocale();
    const bool cjk = locale == "ja_JP" || locale == "zh_CN" || locale == "zh_TW";
    const float textWidth = std::trunc(boxWidth * (cjk ? kCjkTextWidthShare : kTextWidthShare));
    _txtField->setWidth(textWidth);
    _txtField->setX(std::trunc(left + (boxWidth - textWidth) / 2));
    _txtField->setY(_box->y());
    // The text keeps clear of the buttons even where their picture is taller than the layout allows for.
    float textHeight = boxHeight * kTextHeightShare;
    if (buttons && _btnYes->faceWidth() > 0) textHeight = std::min(textHeight, _btnYes->y() - _box->y());
    _txtField->setHeight(textHeight);
}

void MsgBox::answer(bool value) {
    // The box goes first: removed after the callback, it would take a follow-up question off the
    // screen too.
    removeBox();
    // Cleared before the call, so the callback may show a follow-up question.
    Answer callback = std::move(_pending);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    _pending = nullptr;
    if (callback) callback(value);
}
