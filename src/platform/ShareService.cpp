/*
 * Turns a shared picture into a file at a given path, copying a packaged file or encoding raw
 * pixels as PNG, and logs each failure before returning false.
 */
#include "platform/ShareService.h"

#include <system_error>

#include "platform/ImageCodec.h"
#include "platform/Log.h"

namespace platform {

bool writeSharePicture(const SharePicture& picture, const std::filesystem::path& path) {
    if (picture.rgba.empty()) {
        std::error_code ec;
        std::filesystem::copy_file(picture.file, path, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) debugLog("share: could not copy " + picture.file.string() + ": " + ec.message());
        return !ec;
    }
    // Widening to size_t before multiplying keeps large sizes from overflowing int. A 2x3 picture
    // needs 24 bytes; a longer buffer passes.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() < size_t(picture.width) * size_t(picture.height) * 4) {
        debugLog("share: picture of bad size " + std::to_string(picture.width) + "x" + std::to_string(picture.height));
        return false;
    }
    std::string error;
    if (!ImageCodec::savePng(picture.rgba.data(), picture.width, picture.height, path, error)) {
        debugLog("share: could not write " + path.string() + ": " + error);
        return false;
    }
    return true;
}

} // namespace platform
