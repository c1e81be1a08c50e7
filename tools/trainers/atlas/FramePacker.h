#pragma once

#include <cairo.h>
#include <cstdint>
#include <string>
#include <vector>

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// One sub-texture of a page: where its pixels are, and where they sit in the untrimmed frame.
struct PackedFrame {
    std::string name;
    Rect region; // in the page
    Rect trim;   // in the untrimmed canvas
    int frameWidth = 0, frameHeight = 0;
};

struct PackedPage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // width * height * 3
    std::vector<PackedFrame> frames;
};

// Cuts the frames of one animation to the box that holds the figure in all of them (so the clip
// does not jump), keeps identical frames once per page, and lays them out in pages of at most
// kMaxPageSide pixels. Pages hold runs of consecutive frames, so page order is playing order.
class FramePacker {
public:
    static constexpr int kMaxPageSide = 2048;
    static constexpr int kMaxPages = 6;

    // `frames` are canvas-sized RGB24 surfaces whose top-left pixel is the background.
    // `clipped` tells whether the figure reaches the top, left or right edge of a frame.
    static bool pack(const std::string& name, const std::vector<cairo_surface_t*>& frames,
                     std::vector<PackedPage>& pages, bool& clipped, std::string& error);

    // The exact box of pixels that differ from the top-left pixel (empty when there are none).
    static Rect contentBox(cairo_surface_t* frame);
};
