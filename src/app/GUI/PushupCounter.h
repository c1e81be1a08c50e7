#pragma once
#include <cstdint>
#include <memory>

#include "engine/Sprite.h"

namespace engine {
class TextField;
}

// The big push-up count near the bottom of the workout and calibration screens: white digits with a
// thin yellow glow, a sixth of the screen high and as wide as the screen. Starts at "0".
class PushupCounter : public engine::Sprite {
public:
    static constexpr uint32_t DEFAULT_COLOR = 0xFFFFFF;
    static constexpr uint32_t GLOW_COLOR = 0xFFFF00;
    static constexpr int GLOW_RADIUS = 2; // thin at any font size

    PushupCounter();

    void updatePushups(int value);
    int getNumPushups() const { return _numPushups; }
    void setColor(uint32_t color);

    const std::shared_ptr<engine::TextField>& textField() const { return _text; }

    // Laid out as its box (screen wide, a sixth of the height) whatever the digits overflow.
    engine::Rect boundsUnder(const engine::Matrix& toTarget) const override;

private:
    engine::Rect _box;
    std::shared_ptr<engine::TextField> _text;
    int _numPushups = 0;
};
