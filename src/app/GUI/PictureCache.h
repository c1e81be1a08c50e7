#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

// The packaged pictures the widgets are made of, decoded once per run into engine textures.
// Pictures are small, so they are decoded when first asked for (or ahead, on the background
// workers, when start-up knows it will ask); the pixels go up to the renderer on their first draw.
// A missing or broken picture gives null and one debug line, once.
class PictureCache {
public:
    struct State {
        std::map<std::string, std::shared_ptr<engine::Texture>> textures; // null: tried and failed
        std::set<std::string> decoding;                                    // prefetched, not arrived
        std::shared_ptr<char> alive = std::make_shared<char>();           // arrivals after us are dropped
    };

    // `path` is relative to the install directory, e.g. "assets/btnYes.png".
    static std::shared_ptr<engine::Texture> get(const std::string& path);
    // Decodes the pictures not held yet on the background workers; each goes into the cache when it
    // arrives on the main thread, unless it was asked for (and so decoded) or put meanwhile.
    static void prefetch(const std::vector<std::string>& paths);
    // Puts a texture under a path (tests, or pictures made in code).
    static void put(const std::string& path, std::shared_ptr<engine::Texture> texture);
    static void clear();

private:
    static State& state();
    static std::shared_ptr<engine::Texture> load(const std::string& path);
};
