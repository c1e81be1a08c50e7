#pragma once
#include <cstdint>
#include <vector>

#include "platform/Camera.h"

namespace platform {

// A camera frame reduced for watching the user: a small gray picture, about 320 pixels wide.
struct GrayFrame {
    int width = 0, height = 0;
    uint64_t number = 0;
    std::vector<uint8_t> luma; // width × height, rows top to bottom
};

// What a frame shows, cell by cell (square cells in rows): how bright each cell is and how much fine
// detail it holds (the mean step between neighbouring pixels, which a face out of focus loses).
struct FrameCells {
    int cols = 0, rows = 0;
    uint64_t number = 0;
    std::vector<float> mean;   // 0..255
    std::vector<float> detail; // 0..255
    size_t size() const { return mean.size(); }
};

// Cheap enough for the camera's own thread: a few samples per output pixel, never the whole frame.
GrayFrame toGray(const CameraFrame& frame, int width = 320);
FrameCells measureCells(const GrayFrame& gray, int cell = 16);

} // namespace platform
