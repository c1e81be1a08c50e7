/*
 * Hands out engine textures by path from one map in the app context. A path not in the map is
 * decoded on the spot by get, or ahead of time by prefetch, whose worker only decodes pixels while
 * the completion step makes the texture and stores it. A null entry counts as held, so a path that
 * failed is not tried again until clear or put.
 */
#include "GUI/PictureCache.h"

#include "AppContext.h"
#include "engine/ImageFile.h"
#include "engine/Texture.h"
#include "platform/ImageCodec.h"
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

void PictureCache::prefetch(const std::vector<std::string>& paths) {
    auto& platform = AppContext::current().platform();
    platform::ImageCodec::init();
    State* s = &state();
    for (const auto& path : paths) {
        // The insert doubles as a test: a path listed twice, or still on its way from an earlier
        // call, is posted once.
        if (s->textures.count(path) || !s->decoding.insert(path).second) continue;
        struct Decoded {
            platform::SurfacePtr rgba;
            std::string error;
        };
        auto decoded = std::make_shared<Decoded>();
        const auto file = platform.paths().installDir / path;
        std::weak_ptr<char> alive = s->alive;
        platform.tasks().post([decoded, file] { decoded->rgba = platform::ImageCodec::decodeFile(file, decoded->error); },
                              [decoded, path, alive, s] {
                                  // Tested before s is touched: s is a raw pointer, and alive
                                  // expires together with the State that owns it.
                                  if (alive.expired()) return;
                                  s->decoding.erase(path);
                                  if (s->textures.count(path)) return;
                                  if (!decoded->rgba) platform::debugLog("ImageFile: " + decoded->error);
                                  s->textures[path] =
                                      decoded->rgba ? engine::ImageFile::toTexture(*decoded->rgba, path) : nullptr;
                              });
    }
}

void PictureCache::put(const std::string& path, std::shared_ptr<engine::Texture> texture) {
    state().textures[path] = std::move(texture);
}

void PictureCache::clear() {
    // Decodes under way are not cancelled; their pictures land in the emptied map.
    state().textures.clear();
}

std::shared_ptr<engine::Texture> PictureCache::load(const std::string& path) {
    // A missing or broken picture gets its log line there; the cache remembers the null.
    return engine::ImageFile::loadTexture(AppContext::current().platform().paths().installDir / path, path);
}
