/*
 * Builds an icon with a level bar beside it, all sized from the screen width, and redraws the bar
 * on each call of show. The fill lies over a track of the same size and is only rescaled.
 */
#include "GUI/CameraIndicator.h"

#include <algorithm>
#include <cmath>

#include "GUI/PictureCache.h"
#include "Utils/Standards.h"
#include "engine/Image.h"
#include "engine/Quad.h"

namespace {
constexpr const char* kIcon = "assets/iconCameraCount.png";
}

CameraIndicator::CameraIndicator() {
    setName("cameraIndicator");
    setTouchable(false);
    const float side = std::round(float(Standards::WIDTH()) / 24);
    _barWidth = side * 2.5f;
    if (auto texture = PictureCache::get(kIcon)) {
        _icon = addChild(std::make_shared<engine::Image>(texture));
        _icon->setWidth(side);
        _icon->setHeight(side);
    }
    const float barHeight = std::round(side / 3), x = side * 1.2f, y = std::round((side - barHeight) / 2);
    _track = addChild(std::make_shared<engine::Quad>(_barWidth, barHeight, TRACK_COLOR));
    _track->setAlpha(0.6f);
    _track->setPosition(x, y);
    _fill = addChild(std::make_shared<engine::Quad>(_barWidth, barHeight, FAR_COLOR));
    _fill->setName("cameraIndicatorFill");
    _fill->setPosition(x, y);
    // Must come after _fill is created, because show uses it unchecked.
    show(PushupDetector::State::None, 0);
}

// Closeness is a share from 0 to 1; the lower clamp keeps a sliver of 2% visible even at 0, and
// the upper one keeps the fill within its track.
void CameraIndicator::show(PushupDetector::State state, float closeness) {
    _state = state;
    _fill->setColor(state == PushupDetector::State::Near ? NEAR_COLOR : FAR_COLOR);
    _fill->setScaleX(std::clamp(closeness, 0.02f, 1.0f));
}

float CameraIndicator::fillWidth() const {
    return _fill->width();
}
