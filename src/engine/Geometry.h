/*
 * Plain value types for 2D layout and drawing: points, axis-aligned rectangles and affine
 * matrices. Matrices compose parent to child with `operator*`, and `transformRect` turns a local
 * rectangle into its axis-aligned bounds in the target space. Nothing here holds shared state.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

struct Point {
    float x = 0, y = 0;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    // Left and top edges are inside, right and bottom are not, so of two rectangles sharing an
    // edge just one claims a point on it.
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    Rect intersection(const Rect& o) const {
        const float l = std::max(x, o.x), t = std::max(y, o.y);
        const float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Rectangles that merely touch count as disjoint and give zero size: {0,0,10,10} with
        // {10,0,5,5} yields {10,0,0,0}.
        return (r > l && b > t) ? Rect{l, t, r - l, b - t} : Rect{l, t, 0, 0};
    }
    // The smallest rectangle holding both; an empty rectangle adds nothing.
    Rect united(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        const float l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this * other: apply `other` first, then this.
    Matrix operator*(const Matrix& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
                b * o.tx + d * o.ty + ty};
    }
    Matrix inverted() const {
        const float det = a * d - b * c;
        // A collapsed transform, such as scale 0, has no inverse; the zero matrix sends every
        // point to the origin and avoids dividing by zero.
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Bounds of a rectangle after the transform.
    Rect transformRect(const Rect& r) const {
        // All four corners are needed, as rotation or mirroring can make any of them the extreme:
        // with a = -1, {0,0,10,5} becomes {-10,0,10,5}.
        const Point p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                            apply({r.right(), r.bottom()})};
        float l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (const auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
};

} // namespace engine
