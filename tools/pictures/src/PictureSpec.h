#pragma once

#include "Canvas.h"

#include <functional>
#include <string>

// One packaged picture: where it goes under assets/, its pixel size and how to draw it.
// A path ending in ".jpg" is written as an opaque JPEG, anything else as a PNG with alpha.
struct PictureSpec {
    std::string path;
    int width = 0;
    int height = 0;
    std::function<void(Canvas&)> draw;
};
