/*
 * Draws a texture as one tinted quad. The local size is kept apart from the texture's, so
 * setTexture can swap frames without resizing the image, and render scales the texture's visible
 * region to that size.
 */
#include "engine/Image.h"

namespace engine {

Image::Image(std::shared_ptr<Texture> texture) : _texture(std::move(texture)) {
    _patchable = true;
    readjustSize();
}

void Image::setTexture(std::shared_ptr<Texture> texture) {
    if (texture == _texture) return;
    // Must be read before the move below replaces the old texture.
    const bool hadNone = !_texture;
    _texture = std::move(texture);
    contentChanged();
    if (hadNone) readjustSize();
}

void Image::readjustSize() {
    _localWidth = _texture ? _texture->width() : 0;
    _localHeight = _texture ? _texture->height() : 0;
    contentChanged();
}

// Covers the full untrimmed rectangle, including margins that render leaves undrawn.
Rect Image::boundsUnder(const Matrix& toTarget) const {
    return toTarget.transformRect({0, 0, _localWidth, _localHeight});
}

void Image::render(RenderSupport& support, const Matrix& parentToStage, float parentAlpha) {
    if (!_texture || _texture->width() <= 0 || _texture->height() <= 0) return;
    // A trimmed texture covers only part of the untrimmed picture: place the quad on that part.
    const float sx = _localWidth / _texture->width(), sy = _localHeight / _texture->height();
    const Point off = _texture->trimOffset();
    const Rect& region = _texture->region();
    const float l = off.x * sx, t = off.y * sy, r = (off.x + region.width) * sx, b = (off.y + region.height) * sy;
    const Matrix m = parentToStage * transformationMatrix();
    const Rgba c = Rgba::fromRgb(_color, parentAlpha * alpha());
    const Rect uv = _texture->uv();
    const Point p[4] = {m.apply({l, t}), m.apply({r, t}), m.apply({l, b}), m.apply({r, b})};
    const Vertex v[4] = {{p[0].x, p[0].y, c, uv.x, uv.y},
                         {p[1].x, p[1].y, c, uv.right(), uv.y},
                         {p[2].x, p[2].y, c, uv.x, uv.bottom()},
                         {p[3].x, p[3].y, c, uv.right(), uv.bottom()}};
    support.drawQuad(v, _texture->base(), blendMode());
}

} // namespace engine
