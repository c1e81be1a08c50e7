#include "engine/Quad.h"

namespace engine {

Quad::Quad(float width, float height, uint32_t color) : _localWidth(width), _localHeight(height) {
    _colors.fill(color);
}

uint32_t Quad::vertexColor(int corner) const {
    return corner >= 0 && corner < 4 ? _colors[size_t(corner)] : 0;
}

void Quad::setVertexColor(int corner, uint32_t rgb) {
    if (corner >= 0 && corner < 4) _colors[size_t(corner)] = rgb;
}

Rect Quad::boundsUnder(const Matrix& toTarget) const {
    return toTarget.transformRect({0, 0, _localWidth, _localHeight});
}

void Quad::render(RenderSupport& support, const Matrix& parentToStage, float parentAlpha) {
    const Matrix m = parentToStage * transformationMatrix();
    const float a = parentAlpha * alpha();
    const Point p[4] = {{0, 0}, {_localWidth, 0}, {0, _localHeight}, {_localWidth, _localHeight}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Point s = m.apply(p[i]);
        v[i] = {s.x, s.y, Rgba::fromRgb(_colors[size_t(i)], a), 0, 0};
    }
    support.drawQuad(v, nullptr, blendMode());
}

} // namespace engine
