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

// The backgrounds the trainer forge paints each trainer on (tools/trainers/characters.json), in list order.
constexpr uint32_t kTrainerBackdrops[] = {0xF3E4C8, 0x2C2452, 0x1F3529, 0x1B2242, 0xDDEFE0, 0xE9E0F5};
static_assert(std::size(kTrainerBackdrops) == WorkoutConsts::TRAINERS_ARR.size());

size_t trainerIndex(const std::string& trainer) {
    const auto& names = WorkoutConsts::TRAINERS_ARR;
    const auto it = std::find(names.begin(), names.end(), trainer);
    return it == names.end() ? 0 : size_t(it - names.begin());
}

uint32_t mixRgb(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}
} // namespace

CommonAssets::State& CommonAssets::state() {
    return AppContext::current().instance<State>();
}

double CommonAssets::getTrainerWidth() {
    return Standards::WIDTH() / kTrainerWidthDivisor;
}

void CommonAssets::fitTrainerClip(engine::DisplayObject& clip) {
    if (!(clip.width() > 0)) return;
    AuxiliaryFuncs::setWidth(clip, getTrainerWidth());
    AuxiliaryFuncs::centerX(clip);
    clip.setY(float(Standards::HEIGHT() - clip.height()));
}

uint32_t CommonAssets::getTrainerBackdrop(const std::string& trainer) {
    return kTrainerBackdrops[trainerIndex(trainer)];
}

uint32_t CommonAssets::getMorphBackdrop(const std::string& trainer, int frame, int numFrames) {
    const size_t index = trainerIndex(trainer);
    const uint32_t from = kTrainerBackdrops[(index + std::size(kTrainerBackdrops) - 1) % std::size(kTrainerBackdrops)];
    const uint32_t to = kTrainerBackdrops[index];
    // The forge blends the looks in the middle of the hop, eased in and out from the third frame to the
    // third-last.
    if (numFrames < 6) return frame <= 0 ? from : to;
    const double u = std::clamp((frame - 2.0) / (numFrames - 5.0), 0.0, 1.0);
    return mixRgb(from, to, 0.5 - 0.5 * std::cos(std::numbers::pi * u));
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
    if (auto texture = PictureCache::get(kShareIcon)) {
        auto icon = std::make_shared<engine::Image>(texture);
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
    if (index < 1 || index > NUM_OTHER_APPS) {
        platform::debugLog("CommonAssets: no other app " + std::to_string(index));
        return button;
    }
    button->addEventListener(GUIButton::CLICK_EVENT, [index](engine::Event&) { AuxiliaryFuncs::goToOtherApp(index); });
    return button;
}

void CommonAssets::animate(const std::shared_ptr<engine::DisplayObject>& obj, float xx, float yy,
                           std::function<void()> finishedFunc, double time) {
    auto& tween = state().moveTween;
    if (!tween) tween = engine::Tween::create(nullptr, time);
    // Re-targeting stops the previous motion where it is and drops its callback.
    tween->reset(obj, time, engine::Transitions::EASE_IN_OUT_BACK);
    tween->moveTo(xx, yy);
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
