#pragma once

#include <cmath>
#include <numbers>

// World space of the puppets: y up, the floor at y = 0, the figure faces +x.
struct Vec2 {
    double x = 0, y = 0;

    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(double s) const { return {x * s, y * s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    double length() const { return std::hypot(x, y); }
    double dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Counter-clockwise and clockwise perpendiculars.
    Vec2 left() const { return {-y, x}; }
    Vec2 right() const { return {y, -x}; }
};

inline double toRad(double deg) {
    return deg * std::numbers::pi / 180.0;
}
inline double toDeg(double rad) {
    return rad * 180.0 / std::numbers::pi;
}
// Unit vector of a world angle in degrees (0 = +x, 90 = up).
inline Vec2 dirDeg(double deg) {
    return {std::cos(toRad(deg)), std::sin(toRad(deg))};
}
inline double angleDeg(Vec2 v) {
    return toDeg(std::atan2(v.y, v.x));
}
inline double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
inline Vec2 lerp(Vec2 a, Vec2 b, double t) {
    return a + (b - a) * t;
}

// A point given in a bone's frame (along the bone, and to its front) mapped to world space.
struct Frame2 {
    Vec2 origin, along, side;
    Frame2(Vec2 o, double deg) : origin(o), along(dirDeg(deg)), side(dirDeg(deg).right()) {}
    Vec2 at(double u, double v) const { return origin + along * u + side * v; }
};
