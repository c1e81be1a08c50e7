/*
 * Draws text as one textured quad and puts off the costly work until it is needed. Setters only
 * store a value and raise dirty flags; the layout runs when a measurement or a draw asks for it,
 * and the texture is made in render. A new layout always calls for a new texture, but a change of
 * colour, glow or outline keeps the layout. Both results stay cached until the next change, apart
 * from a check that the library's fonts are still those of the layout.
 */
#include "engine/TextField.h"

#include "engine/FontLibrary.h"
#include "engine/GpuTexture.h"

namespace engine {

TextField::TextField(float width, float height, std::string text, std::string fontName, int fontSize, uint32_t color,
                     bool bold)
    : _text(std::move(text)) {
    _options.width = width;
    _options.height = height;
    _options.fontName = std::move(fontName);
    _options.fontSize = fontSize;
    _options.bold = bold;
    _style.color = color;
    _patchable = true;
}

TextField::~TextField() = default;

// Pass false for changes that move no glyph, such as a colour. The flag is only ever added to, so
// a colour change following a text change does not cancel the layout still due.
void TextField::invalidate(bool layout) {
    _layoutDirty = _layoutDirty || layout;
    _textureDirty = true;
    setRequiresRedraw();
}

void TextField::setText(const std::string& value) {
    if (value == _text) return;
    _text = value;
    invalidate();
}

void TextField::setFontName(const std::string& value) {
    if (value == _options.fontName) return;
    _options.fontName = value;
    invalidate();
}

void TextField::setFontSize(int value) {
    if (value == _options.fontSize) return;
    _options.fontSize = value;
    invalidate();
}

void TextField::setColor(uint32_t rgb) {
    if (rgb == _style.color) return;
    _style.color = rgb;
    invalidate(false);
}

void TextField::setBold(bool value) {
    if (value == _options.bold) return;
    _options.bold = value;
    invalidate();
}

void TextField::setHAlign(HAlign value) {
    if (value == _options.hAlign) return;
    _options.hAlign = value;
    invalidate();
}

void TextField::setVAlign(VAlign value) {
    if (value == _options.vAlign) return;
    _options.vAlign = value;
    invalidate();
}

void TextField::setWordWrap(bool value) {
    if (value == _options.wordWrap) return;
    _options.wordWrap = value;
    invalidate();
}

void TextField::setAutoScale(bool value) {
    if (value == _options.autoScale) return;
    _options.autoScale = value;
    invalidate();
}

void TextField::setRightToLeft(bool value) {
    if (value == _options.rightToLeft) return;
    _options.rightToLeft = value;
    invalidate();
}

void TextField::setGlow(uint32_t rgb, float strength, int radius) {
    _style.glowColor = rgb;
    _style.glowStrength = strength;
    _style.glowRadius = radius;
    invalidate(false);
}

void TextField::setOutline(uint32_t rgb, int width) {
    if (_style.outlineColor == rgb && _style.outlineWidth == width) return;
    _style.outlineColor = rgb;
    _style.outlineWidth = width;
    invalidate(false);
}

void TextField::clearGlow() {
    // Only the colour is reset; glowStrength() goes on returning the last strength set.
    if (!_style.glowColor) return;
    _style.glowColor.reset();
    invalidate(false);
}

void TextField::setWidth(float value) {
    // The value is in the parent's units and the box in local ones: 200 at scaleX 2 makes a box of
    // 100, and width() gives 200 again. At scale 0 the value is taken as the box width itself,
    // which avoids dividing by zero.
    const float w = value / (scaleX() == 0 ? 1.0f : scaleX());
    if (w == _options.width) return;
    _options.width = w;
    invalidate();
}

void TextField::setHeight(float value) {
    const float h = value / (scaleY() == 0 ? 1.0f : scaleY());
    if (h == _options.height) return;
    _options.height = h;
    invalidate();
}

void TextField::setFontLibrary(FontLibrary* fonts) {
    // The field does not own the library, so a library set here has to outlive its use by the
    // field.
    _fonts = fonts;
    invalidate();
}

FontLibrary& TextField::fonts() const { return _fonts ? *_fonts : FontLibrary::shared(); }

void TextField::ensureLayout() {
    if (!_layoutDirty) return;
    _layout = TextLayout::layout(fonts(), _text, _options);
    // The generation is read after the layout because laying out trims the library first; read
    // earlier, it might not be the one the new runs' fonts belong to.
    _layoutFonts = fonts().generation();
    _layoutDirty = false;
}

void TextField::ensureTexture() {
    if (!_textureDirty) return;
    // Rasterising uses the layout's fonts: lay out again if the library has closed some since.
    if (_layoutFonts != fonts().generation()) _layoutDirty = true;
    ensureLayout();
    // Cleared before the bitmap is known, so a text that rasterises to nothing is not tried again
    // on each draw.
    _textureDirty = false;
    const auto bmp = TextRasterizer::rasterize(_layout, _style, _options.width, _options.height);
    if (bmp.empty()) {
        _texture.reset();
        return;
    }
    // No renderer here: the pixels go up on the first draw, on whichever renderer draws the field.
    _texture = GpuTexture::create(nullptr, bmp.width, bmp.height, bmp.rgba.data());
    _textureRect = {float(bmp.x), float(bmp.y), float(bmp.width), float(bmp.height)};
}

Rect TextField::textBounds() {
    ensureLayout();
    return _layout.bounds;
}

int TextField::renderedFontSize() {
    ensureLayout();
    return _layout.fontSize;
}

int TextField::numLines() {
    ensureLayout();
    return int(_layout.lines.size());
}

const TextLayout::Result& TextField::layoutResult() {
    ensureLayout();
    return _layout;
}

Rect TextField::boundsUnder(const Matrix& toTarget) const {
    // The box counts, not the glyphs: an empty field still has its full bounds.
    return toTarget.transformRect({0, 0, _options.width, _options.height});
}

void TextField::render(RenderSupport& support, const Matrix& parentToStage, float parentAlpha) {
    ensureTexture();
    if (!_texture) return;
    const Matrix m = parentToStage * transformationMatrix();
    // White tinted with the alpha alone, since the text, glow and outline colours are already in
    // the pixels.
    const Rgba c = Rgba::fromRgb(0xFFFFFF, parentAlpha * alpha());
    const Rect& r = _textureRect;
    // Corners go top left, top right, bottom left, bottom right, and the texture coordinates below
    // follow the same order. The rectangle is the bitmap's own, which need not match the box.
    const Point p[4] = {m.apply({r.x, r.y}), m.apply({r.right(), r.y}), m.apply({r.x, r.bottom()}),
                        m.apply({r.right(), r.bottom()})};
    const Vertex v[4] = {
        {p[0].x, p[0].y, c, 0, 0}, {p[1].x, p[1].y, c, 1, 0}, {p[2].x, p[2].y, c, 0, 1}, {p[3].x, p[3].y, c, 1, 1}};
    support.drawQuad(v, _texture.get(), blendMode());
}

} // namespace engine
