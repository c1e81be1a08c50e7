#pragma once

#include "Canvas.h"

#include <string>

// Writes a finished canvas as PNG (keeps alpha) or, for a ".jpg" path, as an opaque JPEG. Both encoders are
// deterministic, so an unchanged drawing gives the same bytes.
class PictureWriter {
public:
    static constexpr int jpegQuality = 90;

    // Needs SDL_image's JPEG support initialised once beforehand (IMG_Init).
    static bool write(const Canvas& canvas, const std::string& file, std::string& error);

private:
    static bool writeJpeg(const Canvas& canvas, const std::string& file, std::string& error);
};
