#include "GUI/PictureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "AppContext.h"
#include "engine/GpuTexture.h"
#include "engine/ImageLimits.h"
#include "engine/Texture.h"
#include "platform/Log.h"
#include "platform/Platform.h"

PictureCache::State& PictureCache::state() {
    return AppContext::current().instance<State>();
}

std::shared_ptr<engine::Texture> PictureCache::get(const std::string& path) {
    auto& textures = state().textures;
    if (auto it = textures.find(path); it != textures.end()) return it->second;
    auto texture = load(path);
    textures[path] = texture;
    return texture;
}

void PictureCache::put(const std::string& path, std::shared_ptr<engine::Texture> texture) {
    state().textures[path] = std::move(texture);
}

void PictureCache::clear() {
    state().textures.clear();
}

std::shared_ptr<engine::Texture> PictureCache::load(const std::string& path) {
    const auto file = AppContext::current().platform().paths().installDir / path;
    std::string refused;
    SDL_Surface* raw = engine::ImageLimits::fileFits(file, refused) ? IMG_Load(file.string().c_str()) : nullptr;
    if (!raw) {
        platform::debugLog("PictureCache: cannot load " + path + ": " + (refused.empty() ? IMG_GetError() : refused));
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) {
        platform::debugLog("PictureCache: cannot convert " + path + ": " + SDL_GetError());
        return nullptr;
    }
    const int w = rgba->w, h = rgba->h;
    SDL_LockSurface(rgba);
    auto base = engine::GpuTexture::create(nullptr, w, h, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    if (!base) {
        platform::debugLog("PictureCache: no texture for " + path);
        return nullptr;
    }
    return engine::Texture::fromBase(base, {0, 0, float(w), float(h)}, std::nullopt, path);
}
