#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/SdlHandles.h"

namespace platform {

// The one way pictures are decoded and encoded. Decoding gives an owned RGBA32 surface (straight
// alpha, bytes R, G, B, A); encoding takes rows of RGBA bytes, `width * 4` apart. Everything here is
// safe on worker threads.
class ImageCodec {
public:
    // Sets up the PNG and JPEG coders, once; every call below does it too.
    static void init();
    // The file is opened without following a link and without waiting (a FIFO, a device or a folder
    // is refused), and its header is checked against ImageLimits before anything is allocated for
    // it. Null with `error` filled on failure.
    [[nodiscard]] static SurfacePtr decodeFile(const std::filesystem::path& file, std::string& error);
    // The same for a picture already in memory.
    [[nodiscard]] static SurfacePtr decodeBytes(std::string_view bytes, std::string& error);
    // PNG or JPEG bytes; empty with `error` filled on failure.
    [[nodiscard]] static std::string encodePng(const uint8_t* rgba, int width, int height, std::string& error);
    [[nodiscard]] static std::string encodeJpeg(const uint8_t* rgba, int width, int height, int quality,
                                                std::string& error);
    // The PNG written to `path` with every write checked (SDL's own file writer does not report a
    // full disk); false with `error` filled on failure.
    [[nodiscard]] static bool savePng(const uint8_t* rgba, int width, int height, const std::filesystem::path& path,
                                      std::string& error);
};

} // namespace platform
