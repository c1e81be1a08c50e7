#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/Geometry.h"

namespace engine {

class TextureBase;

// A region of a base texture (an atlas page or a single picture), with an optional trim frame:
// `frame` places the region inside the untrimmed picture (x, y are the negative offset, as atlas
// descriptions write them; width/height the untrimmed size). Cheap to copy around as shared_ptr.
class Texture {
public:
    static std::shared_ptr<Texture> fromBase(std::shared_ptr<TextureBase> base, Rect region,
                                             std::optional<Rect> frame = std::nullopt, std::string name = {});
    // A texture with a size and no pixels, for tests and placeholders.
    static std::shared_ptr<Texture> makeEmpty(float width, float height, std::string name = {});

    // The untrimmed size: what the displayed object measures.
    float width() const { return _frame ? _frame->width : _region.width; }
    float height() const { return _frame ? _frame->height : _region.height; }
    const Rect& region() const { return _region; }
    const std::optional<Rect>& frame() const { return _frame; }
    const std::string& name() const { return _name; }
    TextureBase* base() const { return _base.get(); }
    const std::shared_ptr<TextureBase>& sharedBase() const { return _base; }

    // Where the region's pixels sit inside the untrimmed picture (0,0 when untrimmed).
    Point trimOffset() const { return _frame ? Point{-_frame->x, -_frame->y} : Point{0, 0}; }
    // Texture coordinates of the region in its base (0..1); 0..1 when there is no base.
    Rect uv() const;

private:
    std::shared_ptr<TextureBase> _base;
    Rect _region;
    std::optional<Rect> _frame;
    std::string _name;
};

} // namespace engine
