#pragma once

#include "Canvas.h"

#include <cstdint>

// The backgrounds that buttons and icons are built on, so all faces share corner radii and the same darker lip.
class Faces {
public:
    // A rounded bar with a slightly darker lower edge; fills the canvas less a small margin.
    static void pill(Canvas& c, uint32_t rgb, uint32_t lipRgb);
    // A disc filling the canvas less a small margin.
    static void disc(Canvas& c, uint32_t rgb);
    // A rounded square like an app icon.
    static void tile(Canvas& c, uint32_t rgb, double radiusFactor = 0.22);
};
