#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "GUI/CommonAssets.h"
#include "engine/Sprite.h"

class LocaleTextField;
class SquareButton;

// The top bar that every screen but the main and workout screens carries: a title at the left and
// one button at the right whose action the current screen sets. One bar serves the whole app; each
// screen adds it to itself and calls `init` when shown.
class ControlBar : public engine::Sprite {
public:
    static constexpr uint32_t DEFAULT_TITLE_COLOR = CommonAssets::TEXT_GREY_COLOR;

    ControlBar();
    static std::shared_ptr<ControlBar> getInst();

    // At the top, opaque, with `title` and the button showing `strNext` ("NEXT" when empty).
    void init(const std::string& title, const std::string& strNext = {}, uint32_t color = DEFAULT_TITLE_COLOR);
    // The title's key; it fades in from transparent black to `color` over half a second.
    void setTitle(const std::string& txt, uint32_t color = DEFAULT_TITLE_COLOR);
    // Called when the button is touched; kept until replaced. None: a press does nothing.
    void setNextFunction(std::function<void()> func) { _nextFunction = std::move(func); }
    void setBtnVisible(bool value);
    void hideRightBtn() { setBtnVisible(false); }
    float getNextButtWidth() const;
    float getTotalHeight() const;

    const std::shared_ptr<LocaleTextField>& title() const { return _title; }
    const std::shared_ptr<SquareButton>& nextButton() const { return _btnNext; }

private:
    void onNext();

    std::shared_ptr<LocaleTextField> _title;
    std::shared_ptr<SquareButton> _btnNext;
    std::function<void()> _nextFunction;
};
