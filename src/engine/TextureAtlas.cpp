/*
 * Parses atlas XML into a plain description, then builds from it a map of textures that share one
 * base. Parsing and construction are separate steps, so a description can be prepared before its
 * base exists. The name queries rely on the map's sorted order.
 */
#include "engine/TextureAtlas.h"

#include <cmath>

#include <pugixml.hpp>

#include "engine/TextureBase.h"
#include "platform/Log.h"

namespace engine {

// No page is larger than this; anything beyond (or not a number) is a damaged description.
static bool plausible(const Rect& r) {
    constexpr float LIMIT = 1 << 16;
    // The negated comparison also rejects NaN, which compares false with everything. The absolute
    // value admits negative numbers, which trim offsets need.
    for (float v : {r.x, r.y, r.width, r.height})
        if (!(std::fabs(v) <= LIMIT)) return false;
    return true;
}

TextureAtlas::Description TextureAtlas::parse(std::string_view xml) {
    Description d;
    pugi::xml_document doc;
    const auto result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        d.error = std::string("bad XML: ") + result.description();
        return d;
    }
    const auto root = doc.child("TextureAtlas");
    if (!root) {
        d.error = "no <TextureAtlas> element";
        return d;
    }
    d.imagePath = root.attribute("imagePath").as_string();
    for (auto sub : root.children("SubTexture")) {
        Region r;
        r.name = sub.attribute("name").as_string();
        r.region = {sub.attribute("x").as_float(), sub.attribute("y").as_float(), sub.attribute("width").as_float(),
                    sub.attribute("height").as_float()};
        // A bad entry is skipped without failing the whole atlas. Zero-sized regions pass.
        if (r.name.empty() || !plausible(r.region) || r.region.width < 0 || r.region.height < 0) continue;
        // Both size attributes are needed for a trim; a missing frameX or frameY reads as 0.
        if (sub.attribute("frameWidth") && sub.attribute("frameHeight")) {
            r.frame = Rect{sub.attribute("frameX").as_float(), sub.attribute("frameY").as_float(),
                           sub.attribute("frameWidth").as_float(), sub.attribute("frameHeight").as_float()};
            if (!plausible(*r.frame)) r.frame.reset(); // a damaged trim is dropped, the region kept
        }
        d.regions.push_back(std::move(r));
    }
    // A well-formed atlas without any usable region is still ok.
    d.ok = true;
    return d;
}

TextureAtlas::TextureAtlas(std::shared_ptr<TextureBase> base, const Description& description) : _base(std::move(base)) {
    // When a name occurs twice, the later region replaces the earlier one.
    for (const auto& r : description.regions)
        _textures[r.name] = Texture::fromBase(_base, r.region, r.frame, r.name);
}

std::shared_ptr<TextureAtlas> TextureAtlas::fromXml(std::shared_ptr<TextureBase> base, std::string_view xml) {
    const auto d = parse(xml);
    // A failed parse has no regions, so the caller still receives an atlas, just an empty one.
    if (!d.ok) platform::debugLog("TextureAtlas: " + d.error);
    return std::make_shared<TextureAtlas>(std::move(base), d);
}

std::shared_ptr<Texture> TextureAtlas::getTexture(const std::string& name) const {
    const auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Texture>> TextureAtlas::getTextures(const std::string& prefix) const {
    std::vector<std::shared_ptr<Texture>> out;
    // Names sharing a prefix are adjacent in the map, beginning at lower_bound, so the first
    // mismatch ends the search. Among idle1, run1, run2 and walk, the prefix "run" starts at run1
    // and stops at walk. An empty prefix matches every name.
    for (auto it = _textures.lower_bound(prefix); it != _textures.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->second);
    return out;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto it = _textures.lower_bound(prefix); it != _textures.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

bool TextureAtlas::hasPrefix(const std::string& prefix) const {
    // If the first name not below the prefix doesn't start with it, no name does.
    const auto it = _textures.lower_bound(prefix);
    return it != _textures.end() && it->first.starts_with(prefix);
}

} // namespace engine
