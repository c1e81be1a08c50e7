#include "GUI/PictureCache.h"

#include "AppContext.h"
#include "engine/ImageFile.h"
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
    // A missing or broken picture gets its log line there; the cache remembers the null.
    return engine::ImageFile::loadTexture(AppContext::current().platform().paths().installDir / path, path);
}
