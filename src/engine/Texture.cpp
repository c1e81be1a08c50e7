/*
 * Builds textures as regions of a shared base, or with a size alone, and maps a region to texture
 * coordinates.
 */
#include "engine/Texture.h"

#include "engine/TextureBase.h"

namespace engine {

std::shared_ptr<Texture> Texture::fromBase(std::shared_ptr<TextureBase> base, Rect region, std::optional<Rect> frame,
                                           std::string name) {
    auto t = std::make_shared<Texture>();
    t->_base = std::move(base);
    t->_region = region;
    t->_frame = frame;
    t->_name = std::move(name);
    return t;
}

std::shared_ptr<Texture> Texture::makeEmpty(float width, float height, std::string name) {
    auto t = std::make_shared<Texture>();
    t->_region = {0, 0, width, height};
    t->_name = std::move(name);
    return t;
}

Rect Texture::uv() const {
    // Divided by the storage size, not the picture size, as the storage may be larger: x = 256 and
    // width = 128 in a storage 1024 wide give 0.25 and 0.125.
    if (!_base || _base->storageWidth() <= 0 || _base->storageHeight() <= 0) return {0, 0, 1, 1};
    const float w = float(_base->storageWidth()), h = float(_base->storageHeight());
    return {_region.x / w, _region.y / h, _region.width / w, _region.height / h};
}

} // namespace engine
