#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/DisplayObject.h"
#include "engine/TextLayout.h"
#include "engine/TextRasterizer.h"

namespace engine {

class FontLibrary;
class GpuTexture;

// Text in a box: font name (the app's names, see FontLibrary), size, colour, alignment, word wrap,
// shrink-to-fit (autoScale) and a thin glow. The rendered text is kept as a texture until the text
// or its format changes. Width and height are the box (setting them resizes the box, not the scale).
class TextField : public DisplayObject {
public:
    TextField(float width, float height, std::string text = {}, std::string fontName = "Verdana", int fontSize = 12,
              uint32_t color = 0x000000, bool bold = false);
    ~TextField() override;

    const std::string& text() const { return _text; }
    virtual void setText(const std::string& value);
    const std::string& fontName() const { return _options.fontName; }
    void setFontName(const std::string& value);
    int fontSize() const { return _options.fontSize; }
    void setFontSize(int value);
    uint32_t color() const { return _style.color; }
    void setColor(uint32_t rgb);
    bool bold() const { return _options.bold; }
    void setBold(bool value);
    HAlign hAlign() const { return _options.hAlign; }
    void setHAlign(HAlign value);
    VAlign vAlign() const { return _options.vAlign; }
    void setVAlign(VAlign value);
    bool wordWrap() const { return _options.wordWrap; }
    void setWordWrap(bool value);
    bool autoScale() const { return _options.autoScale; }
    void setAutoScale(bool value);
    // Lines with right-to-left letters come in display order; they wrap in reading order (TextLayout).
    bool rightToLeft() const { return _options.rightToLeft; }
    void setRightToLeft(bool value);
    // A glow of `rgb` around the glyphs; strength scales its opacity; radius 0 picks one from the size.
    void setGlow(uint32_t rgb, float strength = 1.0f, int radius = 0);
    void clearGlow();
    std::optional<uint32_t> glowColor() const { return _style.glowColor; }
    float glowStrength() const { return _style.glowStrength; }
    // A solid rim of `rgb`, `width` pixels wide, between the glyphs and the glow.
    void setOutline(uint32_t rgb, int width);
    std::optional<uint32_t> outlineColor() const { return _style.outlineColor; }
    int outlineWidth() const { return _style.outlineWidth; }

    float width() const override { return _options.width * scaleX(); }
    void setWidth(float value) override;
    float height() const override { return _options.height * scaleY(); }
    void setHeight(float value) override;
    float boxWidth() const { return _options.width; }
    float boxHeight() const { return _options.height; }

    // Layout facts (the layout runs now if anything changed): the text's extent in local
    // coordinates, the size used after shrinking, the number of lines.
    Rect textBounds();
    int renderedFontSize();
    int numLines();
    const TextLayout::Result& layoutResult();

    // The fonts to lay out with; FontLibrary::shared() while none is set (null).
    void setFontLibrary(FontLibrary* fonts);

    Rect boundsUnder(const Matrix& toTarget) const override;
    void render(RenderSupport& support, const Matrix& parentToStage, float parentAlpha) override;

private:
    void invalidate(bool layout = true);
    void ensureLayout();
    FontLibrary& fonts() const;
    void ensureTexture();

    std::string _text;
    TextLayout::Options _options;
    TextRasterizer::Style _style;
    FontLibrary* _fonts = nullptr;
    TextLayout::Result _layout;
    uint64_t _layoutFonts = 0; // the font library's generation the layout's fonts belong to
    bool _layoutDirty = true;
    bool _textureDirty = true;
    std::shared_ptr<GpuTexture> _texture;
    Rect _textureRect; // where the texture sits, local coordinates
};

} // namespace engine
