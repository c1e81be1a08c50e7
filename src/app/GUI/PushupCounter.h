#pragma once
#include <cstdint>
#include <memory>

#include "engine/Sprite.h"

namespace engine {
class TextField;
}

// The big push-up count near the bottom of the workout and calibration screens: dark digits in a white
// rim with a glow in the trainer's colour, a sixth of the screen high and as wide as the screen. Starts at "0".
class PushupCounter : public engine::Sprite {
public:
    static constexpr uint32_t DEFAULT_COLOR = 0x1B2530;
    static constexpr uint32_t GLOW_COLOR = 0xFFFF00; // until a trainer's accent is set

    PushupCounter();

    void updatePushups(int value);
    int getNumPushups() const { return _numPushups; }
    void setColor(uint32_t color);
    // The glow around the rim: the trainer's own colour.
    void setAccent(uint32_t color);

    const std::shared_ptr<engine::TextField>& textField() const { return _text; }

    // Laid out as its box (screen wide, a sixth of the height) whatever the digits overflow.
    engine::Rect boundsUnder(const engine::Matrix& toTarget) const override;

private:
    engine::Rect _box;
    std::shared_ptr<engine::TextField> _text;
    int _numPushups = 0;
};
