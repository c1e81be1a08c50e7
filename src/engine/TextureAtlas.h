#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Texture.h"

namespace engine {

class TextureBase;

// Named regions of one atlas page, from the XML form
// <TextureAtlas imagePath="…"><SubTexture name x y width height [frameX frameY frameWidth frameHeight]/>…
class TextureAtlas {
public:
    struct Region {
        std::string name;
        Rect region;
        std::optional<Rect> frame;
    };
    struct Description {
        bool ok = false;
        std::string error; // why ok is false
        std::string imagePath;
        std::vector<Region> regions;
    };

    // Pure parsing, safe on a worker thread: logs nothing; a broken description gives ok = false.
    static Description parse(std::string_view xml);
    // A texture-less atlas from XML text, for tests and tools; logs a broken description.
    static std::shared_ptr<TextureAtlas> fromXml(std::shared_ptr<TextureBase> base, std::string_view xml);

    TextureAtlas(std::shared_ptr<TextureBase> base, const Description& description);

    std::shared_ptr<Texture> getTexture(const std::string& name) const;
    // Textures whose names begin with `prefix`, in ascending name order.
    std::vector<std::shared_ptr<Texture>> getTextures(const std::string& prefix = {}) const;
    std::vector<std::string> getNames(const std::string& prefix = {}) const;
    bool hasPrefix(const std::string& prefix) const;
    const std::shared_ptr<TextureBase>& base() const { return _base; }
    size_t size() const { return _textures.size(); }
    // Every texture, sorted by name.
    const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return _textures; }

private:
    std::shared_ptr<TextureBase> _base;
    std::map<std::string, std::shared_ptr<Texture>> _textures;
};

} // namespace engine
