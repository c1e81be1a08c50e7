#pragma once

#include "FrameSpec.h"

#include <cairo.h>

// Renders one frame onto an opaque canvas: the trainer's background, a floor shadow, the puppet
// and the floating extras (question mark, sparkles).
class FrameRenderer {
public:
    // The caller owns the returned surface (CAIRO_FORMAT_RGB24, kCanvasWidth x kCanvasHeight).
    static cairo_surface_t* render(const FrameSpec& spec);
    // The horizontal scale a figure turned by `turn` degrees is drawn at: negative when mirrored, never zero.
    static double turnWidth(double turn);
};
