#pragma once

#include "Rgb.h"
#include "Vec2.h"

#include <cairo.h>
#include <vector>

// Path builders in world units (the caller's matrix maps world to pixels).
namespace shapes {

void circle(cairo_t* cr, Vec2 c, double r);
void ellipse(cairo_t* cr, Vec2 c, double rx, double ry, double angleDeg);
// The hull of two circles: a limb segment that tapers from ra to rb.
void capsule(cairo_t* cr, Vec2 a, Vec2 b, double ra, double rb);
// The first `cover` (0..1) of a capsule, cut flat at the hem; a sleeve, a sock, a trouser leg.
void coverPiece(cairo_t* cr, Vec2 a, Vec2 b, double ra, double rb, double cover);
// A smooth closed curve through the points (Catmull-Rom turned into Bézier segments).
void smoothClosed(cairo_t* cr, const std::vector<Vec2>& pts);
void smoothOpen(cairo_t* cr, const std::vector<Vec2>& pts);
void polygon(cairo_t* cr, const std::vector<Vec2>& pts);
void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

} // namespace shapes
