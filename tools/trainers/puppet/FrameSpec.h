#pragma once

#include "Pose.h"
#include "PuppetStyle.h"

// Every frame shares one 16:9 canvas; the floor is its bottom edge.
inline constexpr int kCanvasWidth = 1280;
inline constexpr int kCanvasHeight = 720;

// Where world x = 0 falls on the canvas and how many pixels one world unit spans.
struct Camera {
    double pxPerUnit = 0.74 * kCanvasHeight;
    double originX = kCanvasWidth / 2.0;
};

struct FrameSpec {
    PuppetStyle style;
    Pose pose;
    Camera camera;
};
