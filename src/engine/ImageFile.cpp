/*
 * Turns decoded image files into textures that need no renderer until they are first drawn, with
 * null as the result of a failed decode.
 */
#include "engine/ImageFile.h"

#include "engine/GpuTexture.h"
#include "engine/Texture.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"

namespace engine {

std::shared_ptr<Texture> ImageFile::toTexture(const SDL_Surface& rgba, const std::string& name) {
    // Without a renderer, create copies the pixels, so the surface may be freed as soon as this
    // returns.
    auto base = GpuTexture::create(nullptr, rgba.w, rgba.h, static_cast<const uint8_t*>(rgba.pixels), rgba.pitch);
    return Texture::fromBase(base, {0, 0, float(rgba.w), float(rgba.h)}, std::nullopt, name);
}

std::shared_ptr<Texture> ImageFile::loadTexture(const std::filesystem::path& file, const std::string& name) {
    platform::ImageCodec::init();
    std::string error;
    const auto rgba = platform::ImageCodec::decodeFile(file, error);
    if (!rgba) {
        platform::debugLog("ImageFile: " + error);
        return nullptr;
    }
    return toTexture(*rgba, name);
}

} // namespace engine
