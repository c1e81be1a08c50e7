#pragma once
#include <map>
#include <memory>
#include <string>

namespace engine {
class Texture;
}

// The packaged pictures the widgets are made of, decoded once per run into engine textures.
// Pictures are small, so they are decoded when first asked for; the pixels go up to the renderer on
// their first draw. A missing or broken picture gives null and one debug line, once.
class PictureCache {
public:
    struct State {
        std::map<std::string, std::shared_ptr<engine::Texture>> textures; // null: tried and failed
    };

    // `path` is relative to the install directory, e.g. "assets/btnYes.png".
    static std::shared_ptr<engine::Texture> get(const std::string& path);
    // Puts a texture under a path (tests, or pictures made in code).
    static void put(const std::string& path, std::shared_ptr<engine::Texture> texture);
    static void clear();

private:
    static State& state();
    static std::shared_ptr<engine::Texture> load(const std::string& path);
};
