#pragma once

#include "Canvas.h"

#include <cstdint>

// The flat symbols shared by icons and buttons, each drawn centred on (cx, cy) inside a square of side s.
class Glyphs {
public:
    static void chevron(Canvas& c, double cx, double cy, double s, bool left, uint32_t rgb);
    static void play(Canvas& c, double cx, double cy, double s, uint32_t rgb);
    static void stop(Canvas& c, double cx, double cy, double s, uint32_t rgb);
    static void check(Canvas& c, double cx, double cy, double s, uint32_t rgb, double weight = 0.16);
    static void cross(Canvas& c, double cx, double cy, double s, uint32_t rgb, double weight = 0.14);
    static void gear(Canvas& c, double cx, double cy, double s, uint32_t rgb, uint32_t holeRgb);
    static void barChart(Canvas& c, double cx, double cy, double s, uint32_t rgb);
    static void share(Canvas& c, double cx, double cy, double s, uint32_t rgb);
    static void bell(Canvas& c, double cx, double cy, double s, uint32_t rgb);
    // A clock face with the hands at 4:30, the app's default reminder time.
    static void clock(Canvas& c, double cx, double cy, double s, uint32_t faceRgb, uint32_t handRgb);
    static void stopwatch(Canvas& c, double cx, double cy, double s, uint32_t faceRgb, uint32_t handRgb);
    // A month page; the first `weeks` rows are filled, a check mark when weeks is negative, blank at 0.
    static void calendar(Canvas& c, double cx, double cy, double s, uint32_t rgb, uint32_t inkRgb, int weeks);
    static void speechBubble(Canvas& c, double cx, double cy, double s, uint32_t rgb, uint32_t inkRgb);
    // A landscape phone with the app's blue screen, at the given box.
    static void phone(Canvas& c, double x, double y, double w, double h, uint32_t bodyRgb, uint32_t screenRgb);
};
