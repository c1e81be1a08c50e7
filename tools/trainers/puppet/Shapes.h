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

// How a bone swells between its joints (a muscle): extra radius, as a fraction of the bone's radius there,
// on its left (counter-clockwise) and right side, peaking at `at` (0 root .. 1 far joint).
struct Swell {
    double left = 0, right = 0, at = 0.4;
};

// A two-bone limb: root `a`, joint `b`, end `c`, with the radii there. Drawn as one outline, the outer
// side wrapping round the joint and the inner crease filleted, so upper and lower bone read as one piece.
struct Limb {
    Vec2 a, b, c;
    double ra = 0, rb = 0, rc = 0;
    Swell first, second;
    // The same limb with every radius scaled (a sleeve or a trouser leg over it).
    Limb scaled(double fa, double fb, double fc) const;
};

// The part of a limb between u0 and u1 (0 the root, 1 the joint, 2 the end): round where it reaches
// the root or the end, cut square across the limb elsewhere (a hem).
void limb(cairo_t* cr, const Limb& l, double u0 = 0, double u1 = 2);
// The point of the centre line at u.
Vec2 limbAt(const Limb& l, double u);

} // namespace shapes
