/*
 * Lays out a title and a button once, then lets each screen relabel the same bar through init. The
 * button is wired permanently to onNext, which looks up the current action at the moment of the
 * press, so screens swap the action without touching the button.
 */
#include "GUI/ControlBar.h"

#include "AppContext.h"
#include "GUI/CommonAssets.h"
#include "GUI/DisplayHub.h"
#include "GUI/LocaleTextField.h"
#include "GUI/SquareButton.h"
#include "Utils/Standards.h"
#include "engine/Juggler.h"
#include "engine/Tween.h"

namespace {
constexpr const char* kDefaultNext = "NEXT";
constexpr double kTitleFadeSeconds = 0.5;
} // namespace

ControlBar::ControlBar() {
    const float btnWidth = float(Standards::WIDTH() / 4), btnHeight = float(Standards::HEIGHT() / 8);
    _btnNext = std::make_shared<SquareButton>(btnWidth, btnHeight, CommonAssets::MAIN_BLUE, kDefaultNext,
                                              [this] { onNext(); });
    _btnNext->setColors(CommonAssets::MAIN_BLUE, 0xFFFFFF);
    _btnNext->setPosition(float(Standards::WIDTH() - Standards::MARGIN() - btnWidth), float(Standards::MARGIN()));
    addChild(_btnNext);

    _title = CommonAssets::getNewTextField("", int(1.3 * Standards::FONT_SIZE_MEDIUM()));
    _title->setHAlign(engine::HAlign::Left);
    _title->setTouchable(false);
    _title->setX(float(Standards::DOUBLE_MARGIN()));
    _title->setY(float(Standards::MARGIN()));
    _title->setHeight(btnHeight);
    // Ends a margin short of the button, so a long title never runs under it.
    _title->setWidth(float(Standards::WIDTH() - btnWidth - 2 * Standards::DOUBLE_MARGIN()));
    addChild(_title);
}

std::shared_ptr<ControlBar> ControlBar::getInst() {
    return AppContext::current().instance<ControlBar>().sharedAs<ControlBar>();
}

// Position, opacity and button visibility are set again because the bar is shared and may arrive
// moved, faded or with its button hidden. The action is not reset: the previous screen's stays
// until setNextFunction is called.
void ControlBar::init(const std::string& title, const std::string& strNext, uint32_t color) {
    setY(0);
    setAlpha(1);
    setTitle(title, color);
    setBtnVisible(true);
    _btnNext->setText(strNext.empty() ? kDefaultNext : strNext);
}

void ControlBar::setTitle(const std::string& txt, uint32_t color) {
    _title->setText(txt);
    _title->setAlpha(0);
    _title->setColor(0x000000);
    auto& juggler = DisplayHub::juggler();
    // A fade still running from an earlier title would go on changing the same alpha and colour,
    // so it is removed before the new one starts.
    juggler.removeTweens(_title.get());
    auto tween = engine::Tween::create(_title, kTitleFadeSeconds);
    tween->fadeTo(1).animateColor(&engine::TextField::setColor, &engine::TextField::color, color);
    juggler.add(tween);
}

void ControlBar::setBtnVisible(bool value) {
    _btnNext->setVisible(value);
}

float ControlBar::getNextButtWidth() const {
    return _btnNext->width();
}

// The button's height only; the margin above it is not included.
float ControlBar::getTotalHeight() const {
    return _btnNext->height();
}

void ControlBar::onNext() {
    if (!_nextFunction) return;
    // Running a copy keeps the callable and its captures alive even if it replaces _nextFunction
    // while executing.
    auto func = _nextFunction; // it may set the next one
    func();
}
