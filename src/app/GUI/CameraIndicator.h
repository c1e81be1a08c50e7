#pragma once
#include <memory>

#include "Exercising/PushupDetector.h"
#include "engine/Sprite.h"

namespace engine {
class Image;
class Quad;
} // namespace engine

// What the camera counter sees, small in a corner, so the user can place the device: the camera
// icon and a bar filled with the share of the picture the face covers, grey while far, green while
// near. It takes no touches.
class CameraIndicator : public engine::Sprite {
public:
    static constexpr uint32_t FAR_COLOR = 0xC1C5C7;
    static constexpr uint32_t NEAR_COLOR = 0x3CC45A;
    static constexpr uint32_t TRACK_COLOR = 0x334858;

    CameraIndicator();
    void show(PushupDetector::State state, float closeness);
    PushupDetector::State state() const { return _state; }
    float fillWidth() const;

private:
    std::shared_ptr<engine::Image> _icon;
    std::shared_ptr<engine::Quad> _track, _fill;
    float _barWidth = 0;
    PushupDetector::State _state = PushupDetector::State::None;
};
