#pragma once

#include "Canvas.h"

#include <cstdint>
#include <vector>

// The trainee as a flat figure of thick round strokes, in the poses the pictures need. Each pose is laid out in a
// unit box (x to the right, y down, width 1, height `aspect`) and drawn into the box at (x, y) of the given width.
class Figures {
public:
    enum class Pose { pushupUp, pushupDown, situp, squat, plank, pullup };

    // weight thickens the strokes for small pictures, where thin limbs would vanish when scaled down.
    static void draw(Canvas& c, Pose pose, double x, double y, double width, uint32_t rgb, double weight = 1.0);
    static double aspect(Pose pose);
    // The app's emblem: the push-up figure with the phone under its face, in a box of width w and height w / 2.
    static void withPhone(Canvas& c, double x, double y, double w, uint32_t rgb, uint32_t screenRgb,
                          double weight = 1.0);

private:
    struct Limb {
        std::vector<Canvas::Point> points;
        double width;
        // Width at the last point when the limb tapers (the torso widens from hips to shoulders); 0 keeps `width`.
        double endWidth = 0;
    };
    struct Shape {
        std::vector<Limb> limbs;
        Canvas::Point head;
        double headRadius;
    };
    static Shape shapeOf(Pose pose);
    // A round-ended stroke whose width changes from w0 to w1 along one segment.
    static void taper(Canvas& c, Canvas::Point p0, double w0, Canvas::Point p1, double w1, uint32_t rgb);
};
