/*
 * Builds the interface's standard pieces from the Standards sizes, the palette and PictureCache
 * textures, and starts the slide motion and sound effects. The factories hand their objects back
 * without adding them to a stage or juggler, so placing and advancing them is the caller's work.
 * animate is the one method that keeps something between calls: it takes the tween from the State
 * of the current AppContext, aims it anew and gives it to the DisplayHub juggler, which has to
 * advance for the motion to run.
 */
#include "GUI/CommonAssets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "AppContext.h"
#include "Exercising/WorkoutConsts.h"
#include "GUI/DisplayHub.h"
#include "GUI/GUIButton.h"
#include "GUI/LocaleTextField.h"
#include "GUI/PictureCache.h"
#include "GUI/SquareButton.h"
#include "Services/AppFonts.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Utils/Standards.h"
#include "engine/Image.h"
#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Sprite.h"
#include "engine/Transitions.h"
#include "engine/Tween.h"
#include "platform/Log.h"

namespace {
constexpr const char* kShareIcon = "assets/iconShare.png";
constexpr double kTrainerWidthDivisor = 1.1;
constexpr double kShareIconDivisor = 2.5;

} // namespace

CommonAssets::State& CommonAssets::state() {
    return AppContext::current().instance<State>();
}

double CommonAssets::getTrainerWidth() {
    return Standards::WIDTH() / kTrainerWidthDivisor;
}

void CommonAssets::fitTrainerClip(engine::DisplayObject& clip, float top) {
    // A clip without width has no aspect to scale by. The negated test also turns away a NaN
    // width.
    if (!(clip.width() > 0)) return;
    AuxiliaryFuncs::setWidth(clip, getTrainerWidth());
    const float room = float(Standards::HEIGHT()) - top;
    // A top of 0 sets no limit on the height. With a screen 800 high and top 200 the room is 600,
    // so a clip fitted to 500 × 750 shrinks to 400 × 600. Centring and standing on the bottom edge
    // come last because both need the final size.
    if (top > 0 && clip.height() > room && room > 0)
        AuxiliaryFuncs::setWidth(clip, clip.width() * room / clip.height());
    AuxiliaryFuncs::centerX(clip);
    clip.setY(float(Standards::HEIGHT() - clip.height()));
}

std::shared_ptr<engine::MovieClip>
CommonAssets::getNewTrainerClip(const std::vector<std::shared_ptr<engine::Texture>>& textures, float fps,
                                bool reverse) {
    auto clip = std::make_shared<engine::MovieClip>(textures, fps);
    if (reverse) clip->appendReversedFrames();
    fitTrainerClip(*clip);
    return clip;
}

std::shared_ptr<LocaleTextField> CommonAssets::getNewTextField(const std::string& txt, int fontSize, bool /*glow*/) {
    auto field = std::make_shared<LocaleTextField>(float(Standards::WIDTH()), float(Standards::HEIGHT() / 8), txt,
                                                   Standards::TXT_FONT_FAMILY(), fontSize, 0x000000);
    field->setHAlign(engine::HAlign::Center);
    field->setAutoScale(true);
    return field;
}

std::shared_ptr<engine::Sprite> CommonAssets::getShareButton(double ww, double hh, std::function<void()> func) {
    auto group = std::make_shared<engine::Sprite>();
    auto button = std::make_shared<SquareButton>(float(ww), float(hh), MAIN_BLUE, "SHARE", std::move(func));
    button->setColors(MAIN_BLUE, 0xFFFFFF);
    group->addChild(button);
    // If the picture cannot be had, the button still works, just without its icon.
    if (auto texture = PictureCache::get(kShareIcon)) {
        auto icon = std::make_shared<engine::Image>(texture);
        // For a button 100 high the icon is 40 high and its top lies at (100 - 40) / 2 = 30.
        AuxiliaryFuncs::setHeight(*icon, hh / kShareIconDivisor);
        icon->setPosition(float(Standards::TRIPLE_MARGIN()), float((hh - icon->height()) / 2));
        icon->setTouchable(false); // a touch on the icon is a touch on the button
        group->addChild(icon);
    }
    return group;
}

std::string CommonAssets::getOtherAppPicture(int index) {
    return "assets/btnOtherApp" + std::to_string(index) + ".png";
}

std::shared_ptr<GUIButton> CommonAssets::getOtherAppButton(int index) {
    auto button = std::make_shared<GUIButton>(getOtherAppPicture(index));
    // An index out of range still yields a button, so callers need no null check, but it has no
    // listener and opens nothing.
    if (index < 1 || index > NUM_OTHER_APPS) {
        platform::debugLog("CommonAssets: no other app " + std::to_string(index));
        return button;
    }
    button->addEventListener(GUIButton::CLICK_EVENT, [index](engine::Event&) { AuxiliaryFuncs::goToOtherApp(index); });
    return button;
}

void CommonAssets::animate(const std::shared_ptr<engine::DisplayObject>& obj, float xx, float yy,
                           std::function<void()> finishedFunc, double time) {
    // Held by reference, so the tween created on the first call is stored in the state and found
    // again by later calls.
    auto& tween = state().moveTween;
    if (!tween) tween = engine::Tween::create(nullptr, time);
    // Re-targeting stops the previous motion where it is and drops its callback.
    tween->reset(obj, time, engine::Transitions::EASE_IN_OUT_BACK);
    tween->moveTo(xx, yy);
    // This must follow reset, which would drop a callback set before it. An empty function, the
    // default, clears the slot.
    tween->setOnComplete(std::move(finishedFunc));
    DisplayHub::juggler().add(tween);
    playWoosh();
}

void CommonAssets::playClick() {
    playEffect(CLICK_SOUND);
}

void CommonAssets::playWoosh() {
    playEffect(WOOSH_SOUND);
}

void CommonAssets::playEffect(const char* path) {
    AuxiliaryFuncs::PlaySound(path, platform::SoundOptions{}, {}, false); // an effect: never cuts the voice
}

engine::ListPickerStyle CommonAssets::pickerStyle() {
    engine::ListPickerStyle style;
    style.fontName = Standards::TXT_FONT_FAMILY();
    // The style keeps a bare pointer, so the font library has to outlive every picker that uses
    // the style.
    style.fonts = &AppFonts::library();
    style.textColor = TEXT_GREY_COLOR;
    style.selectedColor = MAIN_BLUE;
    style.buttonColor = MAIN_BLUE;
    return style;
}
