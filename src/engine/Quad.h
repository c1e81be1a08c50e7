#pragma once
#include <array>
#include <cstdint>

#include "engine/DisplayObject.h"

namespace engine {

// A solid rectangle of a local size, one colour or one per corner (0xRRGGBB).
class Quad : public DisplayObject {
public:
    Quad(float width, float height, uint32_t color = 0xFFFFFF);

    // The top-left corner's colour; setting it colours all four corners.
    uint32_t color() const { return _colors[0]; }
    void setColor(uint32_t rgb) {
        _colors.fill(rgb);
        contentChanged();
    }
    // Corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    uint32_t vertexColor(int corner) const;
    void setVertexColor(int corner, uint32_t rgb);

    Rect boundsUnder(const Matrix& toTarget) const override;
    void render(RenderSupport& support, const Matrix& parentToStage, float parentAlpha) override;

private:
    float _localWidth, _localHeight;
    std::array<uint32_t, 4> _colors;
};

} // namespace engine
