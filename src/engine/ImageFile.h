#pragma once
#include <filesystem>
#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

class Texture;

// Decoded pictures (platform::ImageCodec, the one image loader) as textures.
class ImageFile {
public:
    // The file as a texture (pixels kept until the first draw uploads them), named `name`; null
    // with a log line on failure.
    [[nodiscard]] static std::shared_ptr<Texture> loadTexture(const std::filesystem::path& file,
                                                              const std::string& name);
    // A texture from decoded RGBA pixels.
    [[nodiscard]] static std::shared_ptr<Texture> toTexture(const SDL_Surface& rgba, const std::string& name);
};

} // namespace engine
