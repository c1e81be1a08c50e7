/*
 * Shows and hides the waiting spinner. The constructor builds the layer once; start() puts it on
 * top and gives its single, reused tween to the juggler, and stop() takes both away. Calls are not
 * counted, so one stop() ends any number of starts.
 */
#include "GUI/Loader.h"

#include <numbers>

#include "AppContext.h"
#include "GUI/DisplayHub.h"
#include "GUI/PictureCache.h"
#include "Utils/Standards.h"
#include "engine/Image.h"
#include "engine/Juggler.h"
#include "engine/Quad.h"
#include "engine/Tween.h"
#include "platform/Log.h"

namespace {
constexpr double kTurnSeconds = 1.0;
constexpr double kHeightShare = 1.0 / 6;
constexpr double kCentreY = 0.7;

std::shared_ptr<engine::Image> makeSpinnerPart(const char* picture, float& centreX, float& centreY) {
    auto texture = PictureCache::get(picture);
    // Without a usable picture the part is null and is not added; without a segment, start() shows
    // the layer but turns nothing.
    if (!texture || texture->height() <= 0) return nullptr;
    auto image = std::make_shared<engine::Image>(texture);
    image->setPivotX(texture->width() / 2);
    image->setPivotY(texture->height() / 2);
    // With a screen height of 600 and a picture 200 high the scale is 100 / 200 = 0.5.
    image->setScale(float(Standards::HEIGHT() * kHeightShare / texture->height()));
    image->setPosition(centreX, centreY);
    image->setTouchable(false);
    return image;
}
} // namespace

Loader::Loader() {
    _blocker = std::make_shared<engine::Quad>(float(Standards::WIDTH()), float(Standards::HEIGHT()), 0x000000);
    _blocker->setAlpha(0); // invisible, yet it takes the touches
    addChild(_blocker);
    float cx = float(Standards::WIDTH() / 2), cy = float(Standards::HEIGHT() * kCentreY);
    if ((_ring = makeSpinnerPart(RING, cx, cy))) addChild(_ring);
    if ((_segment = makeSpinnerPart(SEGMENT, cx, cy))) addChild(_segment);
    _spin = engine::Tween::create(_segment, kTurnSeconds);
}

std::shared_ptr<Loader> Loader::getInst() {
    return AppContext::current().instance<Loader>().sharedAs<Loader>();
}

void Loader::start() {
    // Done even while spinning, so a repeated start lifts the layer above whatever was added
    // since, and the turn goes on undisturbed.
    if (!DisplayHub::addOnTop(sharedFromThis())) {
        platform::debugLog("Loader.start: no stage to show the spinner on");
        return;
    }
    if (!_segment || isSpinning()) return;
    _segment->setRotation(0);
    _spin->reset(_segment, kTurnSeconds);
    // A full turn ends looking as it began, so the repeat shows no jump.
    _spin->rotateTo(float(2 * std::numbers::pi));
    _spin->setRepeatCount(0);
    DisplayHub::juggler().add(_spin);
}

void Loader::stop() {
    DisplayHub::juggler().remove(_spin);
    removeFromParent();
}

bool Loader::isSpinning() const {
    return DisplayHub::juggler().contains(_spin.get());
}
