#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/TextLayout.h"

namespace engine {

// Turns a laid-out text into straight-alpha RGBA pixels in one colour, with an optional thin glow
// (the glyphs' coverage dilated and blurred, in the glow colour, under the text) and an optional solid
// outline between the two.
class TextRasterizer {
public:
    struct Style {
        uint32_t color = 0x000000;
        std::optional<uint32_t> glowColor;
        float glowStrength = 1.0f; // multiplies the glow's opacity
        int glowRadius = 0;        // 0: from the font size
        // A solid rim of `outlineWidth` pixels between the glyphs and the glow, so the text keeps its
        // contrast over any picture behind it.
        std::optional<uint32_t> outlineColor;
        int outlineWidth = 0;
    };
    // Pixels of the text's area (plus the glow) inside the box (plus the glow); x, y in box coordinates.
    struct Bitmap {
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<uint8_t> rgba;
        bool empty() const { return width <= 0 || height <= 0; }
    };

    static Bitmap rasterize(const TextLayout::Result& layout, const Style& style, float boxWidth, float boxHeight);
    static int glowRadiusFor(int fontSize) { return fontSize < 24 ? 1 : fontSize / 24; }
};

} // namespace engine
