/*
 * Fits a camera frame to the screen and converts the result to and from JPEG. `visibleUv` and
 * `compose` share `coverOf`, so the preview and the kept picture show the same crop, mirrored in
 * the first and not in the second. Failure travels as an empty result: `compose` returns no pixels
 * for a frame it cannot draw, `encodeJpeg` turns those into an empty JPEG, and `decodeJpeg` turns
 * that into an empty picture.
 */
#include "Camera/SelfieCamPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Camera.h"
#include "platform/ImageCodec.h"

namespace SelfieCamPicture {
namespace {

struct Cover {
    double scale, offsetX, offsetY; // screen = frame * scale - offset
};

// The larger ratio fills the screen and the overflow is cut equally on both sides. A 640 by 480
// frame on 1280 by 720 gets scale 2, becomes 1280 by 960 and loses 120 rows at top and bottom.
// Sizes must be positive, which both callers check.
Cover coverOf(int fw, int fh, int sw, int sh) {
    const double s = std::max(double(sw) / fw, double(sh) / fh);
    return {s, (fw * s - sw) / 2, (fh * s - sh) / 2};
}

} // namespace

engine::Rect visibleUv(int fw, int fh, int sw, int sh) {
    // Unusable sizes give the whole frame, mirrored.
    if (fw <= 0 || fh <= 0 || sw <= 0 || sh <= 0) return {1, 0, -1, 1};
    const Cover c = coverOf(fw, fh, sw, sh);
    // In the 640 by 480 example `v0` is 120 / 960 = 0.125, so the result is {1, 0.125, -1, 0.75}.
    const float u0 = float(c.offsetX / (fw * c.scale)), v0 = float(c.offsetY / (fh * c.scale));
    // Mirrored: the screen's left edge shows the frame's right edge.
    return {1 - u0, v0, -(1 - 2 * u0), 1 - 2 * v0};
}

std::vector<uint8_t> compose(const platform::CameraFrame& f, int width, int height) {
    if (!f.drawable() || width <= 0 || height <= 0) return {};
    const Cover c = coverOf(f.width, f.height, width, height);
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    // Source coordinates per column, computed once, pixel centres matched. Not mirrored: the kept
    // picture is the scene as the camera sees it, so writing in it reads the right way round.
    std::vector<int> x0(static_cast<size_t>(width));
    std::vector<uint16_t> fx(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        // At scale 2 without offset, column 0 maps to -0.25 and is clamped to 0, while column 1
        // maps to 0.25, a weight of 64 out of 256.
        const double sx = std::clamp((x + 0.5 + c.offsetX) / c.scale - 0.5, 0.0, f.width - 1.0);
        // Stops one short of the last column so that a right neighbour exists. In a 640-wide
        // frame, 639 becomes column 638 with weight 256, which is why the weights need 16 bits.
        x0[size_t(x)] = std::min(int(sx), f.width - 2 < 0 ? 0 : f.width - 2);
        fx[size_t(x)] = uint16_t(std::lround((sx - x0[size_t(x)]) * 256));
    }
    // In a frame one pixel wide the neighbour is the pixel itself, so nothing is read past the
    // row.
    const int step = f.width > 1 ? 4 : 0;
    for (int y = 0; y < height; ++y) {
        const double sy = std::clamp((y + 0.5 + c.offsetY) / c.scale - 0.5, 0.0, f.height - 1.0);
        const int y0 = std::min(int(sy), std::max(0, f.height - 2));
        const int y1 = std::min(y0 + 1, f.height - 1);
        const uint32_t wy = uint32_t(std::lround((sy - y0) * 256));
        // Rows are stepped by `pitch`, which may be more than four bytes a pixel times the width.
        const uint8_t* r0 = f.rgba.data() + size_t(y0) * size_t(f.pitch);
        const uint8_t* r1 = f.rgba.data() + size_t(y1) * size_t(f.pitch);
        uint8_t* o = out.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, o += 4) {
            const size_t at = size_t(x0[size_t(x)]) * 4;
            const uint32_t wx = fx[size_t(x)];
            for (int ch = 0; ch < 3; ++ch) {
                const uint32_t top = r0[at + ch] * (256 - wx) + r0[at + step + ch] * wx;
                const uint32_t bottom = r1[at + ch] * (256 - wx) + r1[at + step + ch] * wx;
                // Both weights are in 1/256, so the sum is scaled by 65536 and 32768 rounds it.
                // The largest sum, 255 * 65536 + 32768, fits in 32 bits and gives 255.
                o[ch] = uint8_t((top * (256 - wy) + bottom * wy + 32768) >> 16);
            }
            o[3] = 255; // a photo is opaque
        }
    }
    return out;
}

std::vector<uint8_t> encodeJpeg(const std::vector<uint8_t>& rgba, int width, int height, int quality) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return {};
    std::string error;
    const std::string jpeg = platform::ImageCodec::encodeJpeg(rgba.data(), width, height, quality, error);
    return {jpeg.begin(), jpeg.end()};
}

Decoded decodeJpeg(const std::vector<uint8_t>& jpeg) {
    Decoded d;
    if (jpeg.empty()) return d;
    std::string error;
    const platform::SurfacePtr rgba = platform::ImageCodec::decodeBytes(
        std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()), error);
    if (!rgba) return d;
    d.width = rgba->w;
    d.height = rgba->h;
    d.rgba.resize(size_t(d.width) * size_t(d.height) * 4);
    // Copied row by row because the surface's rows may be padded, while `rgba` is tightly packed.
    for (int y = 0; y < d.height; ++y)
        std::memcpy(d.rgba.data() + size_t(y) * size_t(d.width) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(d.width) * 4);
    return d;
}

} // namespace SelfieCamPicture
