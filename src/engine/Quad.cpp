/*
 * Turns a rectangle of local size and its four corner colours into one untextured quad in stage
 * coordinates, while colour setters report only real changes.
 */
#include "engine/Quad.h"

namespace engine {

Quad::Quad(float width, float height, uint32_t color) : _localWidth(width), _localHeight(height) {
    _colors.fill(color);
    // render() submits exactly one quad, so a recorded slot of four vertices can be rewritten in
    // place.
    _patchable = true;
}

uint32_t Quad::vertexColor(int corner) const {
    // An out-of-range corner reads as 0, the same value as black.
    return corner >= 0 && corner < 4 ? _colors[size_t(corner)] : 0;
}

void Quad::setVertexColor(int corner, uint32_t rgb) {
    if (corner >= 0 && corner < 4 && _colors[size_t(corner)] != rgb) {
        _colors[size_t(corner)] = rgb;
        contentChanged();
    }
}

Rect Quad::boundsUnder(const Matrix& toTarget) const {
    return toTarget.transformRect({0, 0, _localWidth, _localHeight});
}

void Quad::render(RenderSupport& support, const Matrix& parentToStage, float parentAlpha) {
    // Own transform applies first, then the parent's; renderToPixels relies on this order to
    // cancel it.
    const Matrix m = parentToStage * transformationMatrix();
    // The alpha byte is the same for all four corners: convert it once.
    const uint8_t a = Rgba::fromRgb(0, parentAlpha * alpha()).a;
    const auto rgba = [a](uint32_t rgb) {
        // 0xFF8000 gives r 255, g 128, b 0.
        return Rgba{uint8_t((rgb >> 16) & 0xFF), uint8_t((rgb >> 8) & 0xFF), uint8_t(rgb & 0xFF), a};
    };
    // Index i selects both point and colour, so this order must match _colors.
    const Point p[4] = {{0, 0}, {_localWidth, 0}, {0, _localHeight}, {_localWidth, _localHeight}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Point s = m.apply(p[i]);
        v[i] = {s.x, s.y, rgba(_colors[size_t(i)]), 0, 0};
    }
    support.drawQuad(v, nullptr, blendMode());
}

} // namespace engine
