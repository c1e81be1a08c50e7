/*
 * Appends outlines to the current cairo path and leaves filling or stroking to the caller. The
 * simple shapes map straight to cairo arcs, lines and curves, while a two-bone limb is built first
 * as sampled left and right sides. Each sample carries u, its place along the limb, and u must
 * rise along a side because cutting and interpolation search by it. limb() samples both bones,
 * joins them at the joint by the size and direction of the bend, then hands the result to emit(),
 * which slices the wanted range and closes it with round caps or flat hems.
 */
#include "Shapes.h"

#include <algorithm>

namespace shapes {

void circle(cairo_t* cr, Vec2 c, double r) {
    // Without a new sub-path cairo would draw a line from the current point to the start of the
    // arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, r, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
}

// Draws a unit circle under a moved, turned and scaled matrix, so rx and ry must be nonzero to
// keep it invertible. The restore brings back the matrix but keeps the path, so a later stroke has
// an even width.
void ellipse(cairo_t* cr, Vec2 c, double rx, double ry, double angleDeg) {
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
    // One circle lies within the other here, so the larger one is the whole shape. The test also
    // keeps the asin argument below inside -1..1 and rules out a zero len.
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
    // The hem radius follows the taper: with ra 4, rb 2 and cover 0.5 it is 3.
    Vec2 hem = a + d * cover;
    double rh = ra + (rb - ra) * cover;
    Vec2 n = dirDeg(toDeg(th)).left();
    cairo_new_sub_path(cr);
    cairo_arc(cr, a.x, a.y, ra, th + pi / 2, th + 3 * pi / 2);
    // The arc ends on the right of a, so the hem runs right to left; the other order would make
    // the outline cross itself.
    Vec2 p1 = hem - n * rh, p2 = hem + n * rh;
    cairo_line_to(cr, p1.x, p1.y);
    cairo_line_to(cr, p2.x, p2.y);
    cairo_close_path(cr);
}

namespace {

// Needs at least one point. Each segment runs from p1 to p2, with its tangents taken from the
// neighbours on either side.
void catmull(cairo_t* cr, const std::vector<Vec2>& p, bool closed) {
    const size_t n = p.size();
    auto at = [&](long i) {
        // A closed curve wraps its indices, and the second modulo is there because % keeps the
        // sign: -1 becomes n - 1. An open one repeats its end points instead.
        if (closed)
            return p[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))];
        return p[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    cairo_new_sub_path(cr);
    cairo_move_to(cr, p[0].x, p[0].y);
    const long segs = static_cast<long>(closed ? n : n - 1);
    for (long i = 0; i < segs; ++i) {
        Vec2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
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

namespace {

struct SidePoint {
    double u;
    Vec2 p;
};
using Side = std::vector<SidePoint>;

// One side of a limb, or both of one bone, with the round caps that close it where it ends.
struct Outline {
    // Both sides run from root to end with u ascending; uRoot and uEnd mark where the round caps
    // belong.
    Side left, right;
    Vec2 rootC, endC;
    double uRoot = 0, uEnd = 2;
};

const int kBoneSteps = 14;

// Rises as sin² from 0 to the peak and falls as cos² back to 0, so the radii at the joints stay as
// given. With amp 0.2 and a peak at 0.4, t = 0.2 gives 0.1. Clamping the peak keeps both divisions
// away from zero.
double swellAt(const Swell& s, double t, bool left) {
    const double amp = left ? s.left : s.right;
    if (amp == 0) return 0;
    const double w = std::clamp(s.at, 0.05, 0.95), pi = std::numbers::pi;
    const double x = t < w ? std::sin(pi / 2 * t / w) : std::cos(pi / 2 * (t - w) / (1 - w));
    return amp * x * x;
}

// d is the whole bone vector, n its unit left normal. Both ends are included, so consecutive bones
// each hold a sample at the joint.
void boneSides(Vec2 p, Vec2 d, Vec2 n, double r0, double r1, const Swell& sw, double u0, Side& left, Side& right) {
    for (int k = 0; k <= kBoneSteps; ++k) {
        const double t = double(k) / kBoneSteps, r = lerp(r0, r1, t);
        const Vec2 c = p + d * t;
        left.push_back({u0 + t, c + n * (r * (1 + swellAt(sw, t, true)))});
        right.push_back({u0 + t, c - n * (r * (1 + swellAt(sw, t, false)))});
    }
}

bool segmentsCross(Vec2 p1, Vec2 p2, Vec2 q1, Vec2 q2, double& s, double& t) {
    const Vec2 r = p2 - p1, e = q2 - q1, w = q1 - p1;
    const double den = r.x * e.y - r.y * e.x;
    // Parallel or zero-length segments count as not crossing, and s and t are then left unset.
    if (std::abs(den) < 1e-15) return false;
    s = (w.x * e.y - w.y * e.x) / den;
    t = (w.x * r.y - w.y * r.x) / den;
    return s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

SidePoint mix(const SidePoint& a, const SidePoint& b, double t) {
    return {lerp(a.u, b.u, t), lerp(a.p, b.p, t)};
}

// The point `dist` along the side from `from`, walking towards index `to` (one step at a time).
SidePoint walk(const Side& side, SidePoint from, long next, long step, double dist, long& stop) {
    SidePoint at = from;
    for (long k = next; k >= 0 && k < static_cast<long>(side.size()); k += step) {
        const double seg = (side[static_cast<size_t>(k)].p - at.p).length();
        if (seg >= dist) {
            stop = k;
            return mix(at, side[static_cast<size_t>(k)], dist / std::max(seg, 1e-12));
        }
        dist -= seg;
        at = side[static_cast<size_t>(k)];
    }
    // The side ran out before dist did: the last point is returned, and stop lies outside the side
    // so that the caller copies no further samples.
    stop = step > 0 ? static_cast<long>(side.size()) : -1;
    return at;
}

// The inner sides of the two bones, cut where they cross and joined by a rounded crease. False when
// they do not cross (a limb folded flat onto itself).
bool joinInner(const Side& a, const Side& b, double fillet, Side& out) {
    // Both sides must have the same number of points, as n serves for both.
    const long n = static_cast<long>(a.size()) - 1;
    // Tries segment pairs outwards from the joint, so the crossing nearest to it wins. With n =
    // 14, total 0 tests pair (13, 0), then total 1 tests (13, 1) and (12, 0).
    for (long total = 0; total <= 2 * n - 2; ++total)
        for (long k = 0; k <= total; ++k) {
            const long i = n - 1 - k, j = total - k;
            if (i < 0 || j > n - 1) continue;
            double s = 0, t = 0;
            const auto ia = static_cast<size_t>(i), jb = static_cast<size_t>(j);
            if (!segmentsCross(a[ia].p, a[ia + 1].p, b[jb].p, b[jb + 1].p, s, t)) continue;
            const SidePoint xa = mix(a[ia], a[ia + 1], s), xb = mix(b[jb], b[jb + 1], t);
            long stopA = 0, stopB = 0;
            const SidePoint fa = walk(a, xa, i, -1, fillet, stopA);
            const SidePoint fb = walk(b, xb, j + 1, +1, fillet, stopB);
            for (long q = 0; q <= stopA; ++q)
                out.push_back(a[static_cast<size_t>(q)]);
            out.push_back(fa);
            const int steps = 8;
            for (int q = 1; q < steps; ++q) {
                const double v = double(q) / steps, w = 1 - v;
                // A quadratic Bézier with the crossing as its control point, so the crease leaves
                // and meets the sides along their own direction.
                const Vec2 p = fa.p * (w * w) + xa.p * (2 * w * v) + fb.p * (v * v);
                out.push_back({lerp(fa.u, fb.u, v), p});
            }
            out.push_back(fb);
            for (long q = stopB; q <= n; ++q)
                out.push_back(b[static_cast<size_t>(q)]);
            return true;
        }
    return false;
}

Vec2 sideAt(const Side& s, double u) {
    if (u <= s.front().u) return s.front().p;
    for (size_t k = 0; k + 1 < s.size(); ++k)
        if (u <= s[k + 1].u) {
            const double span = s[k + 1].u - s[k].u;
            return span < 1e-12 ? s[k + 1].p : lerp(s[k].p, s[k + 1].p, (u - s[k].u) / span);
        }
    return s.back().p;
}

// The cut points are interpolated, and the strict comparisons keep a sample lying exactly on a cut
// from appearing twice.
std::vector<Vec2> slice(const Side& s, double u0, double u1) {
    std::vector<Vec2> out{sideAt(s, u0)};
    for (const SidePoint& q : s)
        if (q.u > u0 && q.u < u1) out.push_back(q.p);
    out.push_back(sideAt(s, u1));
    return out;
}

// Clockwise round the centre from `from` to `to`: over the front of an end, the back of a root.
void capArc(cairo_t* cr, Vec2 c, Vec2 from, Vec2 to) {
    const double a0 = angleDeg(from - c), r = (from - c).length();
    // Brings the sweep into 0..360, exclusive of 0: from 90 to -90 degrees is 180, drawn in 18
    // steps. Coinciding directions give a full turn.
    double sweep = std::remainder(a0 - angleDeg(to - c), 360.0);
    if (sweep <= 0) sweep += 360;
    const int steps = std::max(2, static_cast<int>(sweep / 10));
    for (int k = 1; k <= steps; ++k) {
        const Vec2 q = c + dirDeg(a0 - sweep * k / steps) * r;
        cairo_line_to(cr, q.x, q.y);
    }
}

void emit(cairo_t* cr, const Outline& o, double u0, double u1) {
    // Clamping lets one range be passed to outlines covering different parts of the limb; one
    // outside the range draws nothing.
    u0 = std::max(u0, o.uRoot);
    u1 = std::min(u1, o.uEnd);
    if (u1 - u0 < 1e-6) return;
    const std::vector<Vec2> l = slice(o.left, u0, u1), r = slice(o.right, u0, u1);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, l[0].x, l[0].y);
    for (const Vec2& q : l)
        cairo_line_to(cr, q.x, q.y);
    // A cap is drawn only where the slice reaches the true end; otherwise the line across to the
    // right side forms the hem.
    if (u1 >= o.uEnd - 1e-9) capArc(cr, o.endC, l.back(), r.back());
    for (auto q = r.rbegin(); q != r.rend(); ++q)
        cairo_line_to(cr, q->x, q->y);
    if (u0 <= o.uRoot + 1e-9) capArc(cr, o.rootC, r.front(), l.front());
    cairo_close_path(cr);
}

Vec2 unitOr(Vec2 d, Vec2 fallback) {
    const double len = d.length();
    return len > 1e-12 ? d * (1 / len) : fallback;
}

} // namespace

Limb Limb::scaled(double fa, double fb, double fc) const {
    Limb o = *this;
    o.ra *= fa;
    o.rb *= fb;
    o.rc *= fc;
    return o;
}

Vec2 limbAt(const Limb& l, double u) {
    return u <= 1 ? lerp(l.a, l.b, std::max(0.0, u)) : lerp(l.b, l.c, std::min(1.0, u - 1));
}

void limb(cairo_t* cr, const Limb& l, double u0, double u1) {
    const Vec2 d1 = l.b - l.a, d2 = l.c - l.b;
    // A zero-length bone borrows the other's direction, which makes the turn zero and avoids a
    // false bend.
    const Vec2 t2 = unitOr(d2, unitOr(d1, {1, 0})), t1 = unitOr(d1, t2);
    const Vec2 n1 = t1.left(), n2 = t2.left();
    Side l1, r1, l2, r2;
    boneSides(l.a, d1, n1, l.ra, l.rb, l.first, 0, l1, r1);
    boneSides(l.b, d2, n2, l.rb, l.rc, l.second, 1, l2, r2);
    const double turn = std::remainder(angleDeg(t2) - angleDeg(t1), 360.0);
    Outline o;
    o.rootC = l.a;
    o.endC = l.c;
    // Nearly straight, so the sides are simply chained, skipping the second bone's duplicate joint
    // sample.
    if (std::abs(turn) < 1) {
        o.left = l1;
        o.left.insert(o.left.end(), l2.begin() + 1, l2.end());
        o.right = r1;
        o.right.insert(o.right.end(), r2.begin() + 1, r2.end());
        emit(cr, o, u0, u1);
        return;
    }
    // The outer side wraps round the joint; the inner one is creased.
    const bool innerLeft = turn > 0;
    Side& outer1 = innerLeft ? r1 : l1;
    Side& outer2 = innerLeft ? r2 : l2;
    // The last sample is dropped because the arc round the joint starts at that same place.
    Side outer(outer1.begin(), outer1.end() - 1);
    const Vec2 o1 = innerLeft ? n1 * -1.0 : n1;
    const int steps = std::max(2, static_cast<int>(std::abs(turn) / 8));
    for (int k = 0; k <= steps; ++k) {
        const double v = double(k) / steps;
        // The whole arc is squeezed into u 0.9995..1.0005, which keeps u ascending and makes a cut
        // at 1 pass through its middle.
        outer.push_back({1 + (v - 0.5) * 1e-3, l.b + dirDeg(angleDeg(o1) + turn * v) * l.rb});
    }
    outer.insert(outer.end(), outer2.begin() + 1, outer2.end());
    Side inner;
    if (!joinInner(innerLeft ? l1 : r1, innerLeft ? l2 : r2, 0.7 * l.rb, inner)) {
        // Folded flat: two bones rounded at the joint, overlapping there.
        Outline a{l1, r1, l.a, l.b, 0, 1}, b{l2, r2, l.b, l.c, 1, 2};
        // Both outlines run clockwise, so under cairo's default winding rule their overlap is
        // filled, not left as a hole.
        emit(cr, a, u0, u1);
        emit(cr, b, u0, u1);
        return;
    }
    // Inner and outer go back to their real left and right, since emit() relies on that for the
    // direction of its caps.
    o.left = innerLeft ? inner : outer;
    o.right = innerLeft ? outer : inner;
    emit(cr, o, u0, u1);
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    if (alpha >= 1)
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
    else
        cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

} // namespace shapes
