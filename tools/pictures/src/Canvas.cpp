/*
 * Wraps one Cairo surface and the context that draws on it. The shape methods roundedRect, circle,
 * polygon and star only add to the current path; fill and stroke then paint that path and clear
 * it. Several shapes added before one fill are therefore painted together. fillRect and polyline
 * build and paint in a single call.
 */
#include "Canvas.h"

#include <cmath>

// The context is created from the image, so image must stay declared before context in the class.
// A new ARGB32 surface starts fully transparent.
Canvas::Canvas(int width, int height)
    : w(width), h(height), image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      context(cairo_create(image)) {
    cairo_set_antialias(context, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    cairo_destroy(context);
    cairo_surface_destroy(image);
}

void Canvas::setColor(uint32_t rgb, double alpha) {
    cairo_set_source_rgba(context, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          alpha);
}

void Canvas::roundedRect(double x, double y, double width, double height, double radius) {
    // The limit stops opposite corners from overlapping: a 100 by 40 box with radius 50 gets 20,
    // which makes its ends half circles.
    double r = std::min(radius, std::min(width, height) / 2.0);
    cairo_new_sub_path(context);
    // Cairo joins each arc to the previous one with a straight line, so the four sides need no
    // calls of their own.
    cairo_arc(context, x + width - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(context, x + width - r, y + height - r, r, 0, M_PI / 2);
    cairo_arc(context, x + r, y + height - r, r, M_PI / 2, M_PI);
    cairo_arc(context, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(context);
}

void Canvas::circle(double cx, double cy, double radius) {
    cairo_new_sub_path(context);
    cairo_arc(context, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(context);
}

void Canvas::polygon(std::initializer_list<Point> points) {
    cairo_new_sub_path(context);
    for (const auto& [x, y] : points)
        cairo_line_to(context, x, y);
    cairo_close_path(context);
}

void Canvas::star(double cx, double cy, double outerRadius, double rotation) {
    // With this ratio the edges of neighbouring tips line up, as in a regular pentagram.
    const double innerRadius = outerRadius * 0.381966;
    cairo_new_sub_path(context);
    for (int i = 0; i < 10; ++i) {
        double r = (i % 2 == 0) ? outerRadius : innerRadius;
        // Steps of 36 degrees alternate tip and notch. The quarter turn back starts at the top,
        // since y grows downwards.
        double a = rotation - M_PI / 2 + i * M_PI / 5;
        cairo_line_to(context, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(context);
}

void Canvas::fillRect(double x, double y, double width, double height, uint32_t rgb, double alpha) {
    cairo_rectangle(context, x, y, width, height);
    fill(rgb, alpha);
}

void Canvas::fill(uint32_t rgb, double alpha) {
    setColor(rgb, alpha);
    cairo_fill(context);
}

void Canvas::stroke(uint32_t rgb, double lineWidth, double alpha) {
    setColor(rgb, alpha);
    cairo_set_line_width(context, lineWidth);
    cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(context);
}

void Canvas::polyline(std::initializer_list<Point> points, double lineWidth, uint32_t rgb, double alpha) {
    // Drops any unpainted path, which would otherwise be stroked along with this line.
    cairo_new_path(context);
    for (const auto& [x, y] : points)
        cairo_line_to(context, x, y);
    stroke(rgb, lineWidth, alpha);
}
