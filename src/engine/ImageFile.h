#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/SdlHandles.h"

namespace engine {

class Texture;

// The one way a picture file becomes pixels and a texture: file → RGBA surface → texture. `decode`
// is safe on worker threads (the decoders are set up on the main thread first, see `init`).
class ImageFile {
public:
    // Sets up the PNG and JPEG decoders; call on the main thread before any worker decodes.
    static void init();
    // The file as straight-alpha RGBA bytes; null with `error` filled on failure.
    [[nodiscard]] static platform::SurfacePtr decode(const std::filesystem::path& file, std::string& error);
    // The file as a texture (pixels kept until the first draw uploads them), named `name`; null
    // with a log line on failure.
    [[nodiscard]] static std::shared_ptr<Texture> loadTexture(const std::filesystem::path& file,
                                                              const std::string& name);
    // A texture from decoded RGBA pixels.
    [[nodiscard]] static std::shared_ptr<Texture> toTexture(const SDL_Surface& rgba, const std::string& name);
};

} // namespace engine
