// Atlas descriptions as the asset manager reads them: any bytes parse or are refused, without a
// crash; what parses has finite, non-negative regions and becomes an atlas whose lookups work.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/TextureAtlas.h"
#include "engine/TextureBase.h"

namespace {
void require(bool ok) {
    if (!ok) std::abort();
}
bool sane(const engine::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
           r.width >= 0 && r.height >= 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    const auto description = engine::TextureAtlas::parse(xml);
    if (!description.ok) return 0;
    for (const auto& r : description.regions) {
        require(sane(r.region));
        if (r.frame) require(std::isfinite(r.frame->x) && std::isfinite(r.frame->y));
    }
    auto atlas = engine::TextureAtlas::fromXml(std::make_shared<engine::TextureBase>(64, 64), xml);
    if (atlas) {
        const auto all = atlas->getTextures("");
        for (size_t i = 1; i < all.size(); ++i) require(all[i - 1]->name() <= all[i]->name());
    }
    return 0;
}
