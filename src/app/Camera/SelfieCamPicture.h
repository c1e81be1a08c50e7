#pragma once
#include <cstdint>
#include <vector>

#include "engine/Geometry.h"

namespace platform {
struct CameraFrame;
}

// How a camera frame becomes what the selfie preview shows and the picture keeps: scaled to cover
// the screen with its aspect kept (centred, the overflow cut). The preview is mirrored, as a mirror
// is; the kept picture is not, so text in the scene reads the right way round when it is shared.
// Pure functions; the composition and the JPEG coding run on worker threads.
namespace SelfieCamPicture {

// The part of the frame the screen shows, in texture coordinates, left and right already swapped
// for the mirror (so `x` > `right()`).
engine::Rect visibleUv(int frameWidth, int frameHeight, int screenWidth, int screenHeight);

// The screen-sized picture (RGBA rows, width × 4 bytes each) of a frame, smoothly scaled, unmirrored.
// Empty when the frame cannot be drawn.
std::vector<uint8_t> compose(const platform::CameraFrame& frame, int width, int height);

// JPEG in memory and back; empty on failure.
std::vector<uint8_t> encodeJpeg(const std::vector<uint8_t>& rgba, int width, int height, int quality);
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
Decoded decodeJpeg(const std::vector<uint8_t>& jpeg);

} // namespace SelfieCamPicture
