/*
 * Adds outlines to the current cairo path without filling or stroking, so a caller can gather
 * several shapes before painting them. A new sub-path opens each outline, which keeps cairo from
 * joining it to the previous shape with a line. Limb pieces are built from arcs, and smooth
 * outlines go through catmull.
 */
#include "Shapes.h"

#include <algorithm>

namespace shapes {

void circle(cairo_t* cr, Vec2 c, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, r, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, Vec2 c, double rx, double ry, double angleDeg) {
    // Restoring the matrix leaves the finished path in place but undoes the uneven scale, which
    // would otherwise distort a later stroke. Both radii must be non-zero, because cairo rejects a
    // singular matrix.
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_rotate(cr, toRad(angleDeg));
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void capsule(cairo_t* cr, Vec2 a, Vec2 b, double ra, double rb) {
    Vec2 d = b - a;
    double len = d.length();
    // One circle holds the other here, and asin below would leave its domain. With radii 0.05 and
    // 0.03 and a length of 0.01, only the 0.05 circle at a is drawn.
    if (len <= std::abs(ra - rb) + 1e-9) {
        circle(cr, ra > rb ? a : b, std::max(ra, rb));
        return;
    }
    const double pi = std::numbers::pi;
    double th = std::atan2(d.y, d.x);
    double beta = std::asin((ra - rb) / len);
    cairo_new_sub_path(cr);
    cairo_arc(cr, a.x, a.y, ra, th + pi / 2 + beta, th + 3 * pi / 2 - beta);
    cairo_arc(cr, b.x, b.y, rb, th - pi / 2 - beta, th + pi / 2 + beta);
    cairo_close_path(cr);
}

void coverPiece(cairo_t* cr, Vec2 a, Vec2 b, double ra, double rb, double cover) {
    if (cover <= 0) return;
    if (cover >= 1) {
        capsule(cr, a, b, ra, rb);
        return;
    }
    const double pi = std::numbers::pi;
    Vec2 d = b - a;
    double th = std::atan2(d.y, d.x);
    Vec2 hem = a + d * cover;
    // The hem takes the taper's width at the cut: radii 0.05 and 0.03 at cover 0.5 give 0.04.
    double rh = ra + (rb - ra) * cover;
    Vec2 n = dirDeg(toDeg(th)).left();
    cairo_new_sub_path(cr);
    cairo_arc(cr, a.x, a.y, ra, th + pi / 2, th + 3 * pi / 2);
    // The arc ends on the right side of a, so p1 on that side must come first or the outline
    // crosses itself.
    Vec2 p1 = hem - n * rh, p2 = hem + n * rh;
    cairo_line_to(cr, p1.x, p1.y);
    cairo_line_to(cr, p2.x, p2.y);
    cairo_close_path(cr);
}

namespace {

void catmull(cairo_t* cr, const std::vector<Vec2>& p, bool closed) {
    const size_t n = p.size();
    auto at = [&](long i) {
        // In C++ -1 % n is negative, hence the added n: index -1 of 4 points wraps to 3. Open
        // curves repeat their end points instead. The list must not be empty.
        if (closed)
            return p[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))];
        return p[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    cairo_new_sub_path(cr);
    cairo_move_to(cr, p[0].x, p[0].y);
    const long segs = static_cast<long>(closed ? n : n - 1);
    for (long i = 0; i < segs; ++i) {
        Vec2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // The tangent at a point is half the chord between its neighbours, and a Bézier handle is
        // a third of that, hence 1/6.
        Vec2 c1 = p1 + (p2 - p0) * (1.0 / 6), c2 = p2 - (p3 - p1) * (1.0 / 6);
        cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p2.x, p2.y);
    }
    if (closed) cairo_close_path(cr);
}

} // namespace

void smoothClosed(cairo_t* cr, const std::vector<Vec2>& pts) {
    catmull(cr, pts, true);
}
void smoothOpen(cairo_t* cr, const std::vector<Vec2>& pts) {
    catmull(cr, pts, false);
}

void polygon(cairo_t* cr, const std::vector<Vec2>& pts) {
    cairo_new_sub_path(cr);
    for (const Vec2& q : pts)
        cairo_line_to(cr, q.x, q.y);
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    if (alpha >= 1)
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
    else
        cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

} // namespace shapes
