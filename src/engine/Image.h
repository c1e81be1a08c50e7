#pragma once
#include <cstdint>
#include <memory>

#include "engine/DisplayObject.h"
#include "engine/Texture.h"

namespace engine {

// A texture on a rectangle of the texture's untrimmed size, tinted by a colour (white = as is).
class Image : public DisplayObject {
public:
    explicit Image(std::shared_ptr<Texture> texture);

    const std::shared_ptr<Texture>& texture() const { return _texture; }
    // Keeps the current size (frame swaps); an image that had no texture takes the new one's size.
    void setTexture(std::shared_ptr<Texture> texture);
    // Local size back to the texture's size.
    void readjustSize();
    uint32_t color() const { return _color; }
    void setColor(uint32_t rgb) {
        if (rgb != _color) _color = rgb, contentChanged();
    }

    Rect boundsUnder(const Matrix& toTarget) const override;
    void render(RenderSupport& support, const Matrix& parentToStage, float parentAlpha) override;

private:
    std::shared_ptr<Texture> _texture;
    float _localWidth = 0, _localHeight = 0;
    uint32_t _color = 0xFFFFFF;
};

} // namespace engine
