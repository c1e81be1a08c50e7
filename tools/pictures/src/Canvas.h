#pragma once

#include <cairo.h>
#include <cstdint>
#include <initializer_list>
#include <utility>

// A Cairo image surface with the few path helpers every picture uses. Colours are 24-bit RGB like the app's palette.
class Canvas {
public:
    using Point = std::pair<double, double>;

    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return context; }
    cairo_surface_t* surface() const { return image; }
    int width() const { return w; }
    int height() const { return h; }

    void setColor(uint32_t rgb, double alpha = 1.0);
    void roundedRect(double x, double y, double width, double height, double radius);
    void circle(double cx, double cy, double radius);
    void polygon(std::initializer_list<Point> points);
    // Five-pointed star; rotation 0 points one tip straight up.
    void star(double cx, double cy, double outerRadius, double rotation = 0.0);
    void fillRect(double x, double y, double width, double height, uint32_t rgb, double alpha = 1.0);
    void fill(uint32_t rgb, double alpha = 1.0);
    void stroke(uint32_t rgb, double lineWidth, double alpha = 1.0);
    // Thick stroke with round caps and joins through the points: the limbs of figures and the lines of glyphs.
    void polyline(std::initializer_list<Point> points, double lineWidth, uint32_t rgb, double alpha = 1.0);

private:
    int w;
    int h;
    cairo_surface_t* image;
    cairo_t* context;
};
