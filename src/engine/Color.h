#pragma once
#include <cstdint>

namespace engine {

// Colours are 0xRRGGBB as the app writes them; alpha is separate.
struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    static Rgba fromRgb(uint32_t rgb, float alpha = 1.0f) {
        const float cl = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
        return {uint8_t((rgb >> 16) & 0xFF), uint8_t((rgb >> 8) & 0xFF), uint8_t(rgb & 0xFF), uint8_t(cl * 255.0f + 0.5f)};
    }
};

} // namespace engine
