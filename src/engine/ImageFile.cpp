/*
 * Turns a PNG or JPEG file into an RGBA surface and, from that, into a texture. loadTexture runs
 * the whole chain: decoder set-up, the ImageLimits check of the stated size, the SDL_image decode,
 * the conversion to RGBA32, then the texture. A failed decode ends the chain with null and leaves
 * its reason in the error string.
 */
#include "engine/ImageFile.h"

#include "engine/ImageLimits.h"

#include <SDL_image.h>

#include <mutex>

#include "engine/GpuTexture.h"
#include "engine/Texture.h"
#include "platform/Log.h"

namespace engine {

void ImageFile::init() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

platform::SurfacePtr ImageFile::decode(const std::filesystem::path& file, std::string& error) {
    // A header claiming absurd dimensions is refused before anything is allocated for it.
    std::string refused;
    if (!ImageLimits::fileFits(file, refused)) {
        error = "cannot decode " + file.string() + ": " + refused;
        return nullptr;
    }
    platform::SurfacePtr raw(IMG_Load(file.string().c_str()));
    if (!raw) {
        error = "cannot decode " + file.string() + ": " + IMG_GetError();
        return nullptr;
    }
    // IMG_Load keeps a pixel layout that depends on the file, such as palette or 24-bit, so the
    // rows must be converted before toTexture may pass them on as RGBA bytes.
    platform::SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) error = "cannot convert " + file.string() + ": " + SDL_GetError();
    return rgba;
}

std::shared_ptr<Texture> ImageFile::toTexture(const SDL_Surface& rgba, const std::string& name) {
    auto base = GpuTexture::create(nullptr, rgba.w, rgba.h, static_cast<const uint8_t*>(rgba.pixels), rgba.pitch);
    return Texture::fromBase(base, {0, 0, float(rgba.w), float(rgba.h)}, std::nullopt, name);
}

std::shared_ptr<Texture> ImageFile::loadTexture(const std::filesystem::path& file, const std::string& name) {
    init();
    std::string error;
    const auto rgba = decode(file, error);
    if (!rgba) {
        platform::debugLog("ImageFile: " + error);
        return nullptr;
    }
    return toTexture(*rgba, name);
}

} // namespace engine
