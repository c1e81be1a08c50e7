/*
 * Paints flat symbols as filled shapes and strokes on a Canvas. In all but the phone, sizes and
 * offsets are fractions of the side s added to the centre, so one drawing serves any size; the
 * phone takes a box corner with width and height. Later shapes cover earlier ones, so the order of
 * the fills is part of each drawing, and details such as a gear's hole are painted over in a
 * second colour, not cut out. Y grows downwards, so subtracting from cy moves up.
 */
#include "Glyphs.h"

#include <cmath>

void Glyphs::chevron(Canvas& c, double cx, double cy, double s, bool left, uint32_t rgb) {
    // The sign mirrors the x offsets: with cx = 50 and s = 100 the tip lies at x = 66 for right
    // and x = 34 for left.
    double d = left ? -1.0 : 1.0;
    c.polyline({{cx - d * 0.16 * s, cy - 0.32 * s}, {cx + d * 0.16 * s, cy}, {cx - d * 0.16 * s, cy + 0.32 * s}},
               0.14 * s, rgb);
}

void Glyphs::play(Canvas& c, double cx, double cy, double s, uint32_t rgb) {
    // Shifted right so the triangle's visual weight sits at the centre.
    double x = cx + 0.06 * s;
    // With cx = 50 and s = 100, x is 56 and the corners lie at 30, 30 and 88, whose mean of 49.3
    // is close to the centre.
    c.polygon({{x - 0.26 * s, cy - 0.34 * s}, {x + 0.32 * s, cy}, {x - 0.26 * s, cy + 0.34 * s}});
    cairo_set_line_join(c.cr(), CAIRO_LINE_JOIN_ROUND);
    c.setColor(rgb);
    // The fill must keep the path, because the stroke runs along the same triangle to round its
    // corners.
    cairo_fill_preserve(c.cr());
    c.stroke(rgb, 0.08 * s);
}

void Glyphs::stop(Canvas& c, double cx, double cy, double s, uint32_t rgb) {
    c.roundedRect(cx - 0.27 * s, cy - 0.27 * s, 0.54 * s, 0.54 * s, 0.08 * s);
    c.fill(rgb);
}

void Glyphs::check(Canvas& c, double cx, double cy, double s, uint32_t rgb, double weight) {
    c.polyline({{cx - 0.30 * s, cy + 0.02 * s}, {cx - 0.09 * s, cy + 0.23 * s}, {cx + 0.32 * s, cy - 0.22 * s}},
               weight * s, rgb);
}

void Glyphs::cross(Canvas& c, double cx, double cy, double s, uint32_t rgb, double weight) {
    double d = 0.24 * s;
    c.polyline({{cx - d, cy - d}, {cx + d, cy + d}}, weight * s, rgb);
    c.polyline({{cx + d, cy - d}, {cx - d, cy + d}}, weight * s, rgb);
}

void Glyphs::gear(Canvas& c, double cx, double cy, double s, uint32_t rgb, uint32_t holeRgb) {
    const int teeth = 8;
    const double outer = 0.42 * s;
    const double inner = 0.32 * s;
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // Eight teeth sit 45° apart, so half is 22.5°: a tip spans ±12.4° and a root ±21.4°. The line
    // from one tooth's last point to the next tooth's first makes the short valley between them.
    for (int i = 0; i < teeth; ++i) {
        double a = i * 2 * M_PI / teeth;
        double half = M_PI / teeth;
        // Each tooth is a trapezoid: wide at the root, narrower at the tip.
        cairo_line_to(cr, cx + inner * std::cos(a - half * 0.95), cy + inner * std::sin(a - half * 0.95));
        cairo_line_to(cr, cx + outer * std::cos(a - half * 0.55), cy + outer * std::sin(a - half * 0.55));
        cairo_line_to(cr, cx + outer * std::cos(a + half * 0.55), cy + outer * std::sin(a + half * 0.55));
        cairo_line_to(cr, cx + inner * std::cos(a + half * 0.95), cy + inner * std::sin(a + half * 0.95));
    }
    cairo_close_path(cr);
    c.setColor(rgb);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_fill_preserve(cr);
    c.stroke(rgb, 0.03 * s);
    // The hole is a disc painted on top, so holeRgb has to match whatever lies behind the gear.
    c.circle(cx, cy, 0.14 * s);
    c.fill(holeRgb);
}

void Glyphs::barChart(Canvas& c, double cx, double cy, double s, uint32_t rgb) {
    const double heights[] = {0.34, 0.56, 0.44, 0.72};
    const double barW = 0.13 * s;
    const double gap = 0.06 * s;
    // Four bars and three gaps take 0.52 s + 0.18 s = 0.70 s, so the row starts 0.35 s left of the
    // centre. The 4 and 3 must follow the number of heights.
    double x = cx - (4 * barW + 3 * gap) / 2;
    double base = cy + 0.34 * s;
    for (double bh : heights) {
        c.roundedRect(x, base - bh * s, barW, bh * s, 0.03 * s);
        c.fill(rgb);
        x += barW + gap;
    }
    c.polyline({{cx - 0.40 * s, base + 0.05 * s}, {cx + 0.40 * s, base + 0.05 * s}}, 0.05 * s, rgb);
}

void Glyphs::share(Canvas& c, double cx, double cy, double s, uint32_t rgb) {
    Canvas::Point a{cx + 0.24 * s, cy - 0.26 * s};
    Canvas::Point b{cx - 0.24 * s, cy};
    Canvas::Point d{cx + 0.24 * s, cy + 0.26 * s};
    // The links go first so that the discs cover their ends; b is the node both links share.
    c.polyline({a, b, d}, 0.07 * s, rgb);
    for (const auto& [x, y] : {a, b, d}) {
        c.circle(x, y, 0.13 * s);
        c.fill(rgb);
    }
}

void Glyphs::bell(Canvas& c, double cx, double cy, double s, uint32_t rgb) {
    cairo_t* cr = c.cr();
    double top = cy - 0.30 * s;
    double rim = cy + 0.22 * s;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 0.36 * s, rim);
    // Left flank, dome and right flank are mirrored about cx, so a changed offset on one side
    // needs its opposite on the other.
    cairo_curve_to(cr, cx - 0.24 * s, rim - 0.10 * s, cx - 0.26 * s, cy - 0.05 * s, cx - 0.24 * s, cy - 0.10 * s);
    cairo_curve_to(cr, cx - 0.22 * s, top - 0.02 * s, cx + 0.22 * s, top - 0.02 * s, cx + 0.24 * s, cy - 0.10 * s);
    cairo_curve_to(cr, cx + 0.26 * s, cy - 0.05 * s, cx + 0.24 * s, rim - 0.10 * s, cx + 0.36 * s, rim);
    cairo_close_path(cr);
    c.fill(rgb);
    c.roundedRect(cx - 0.38 * s, rim - 0.02 * s, 0.76 * s, 0.07 * s, 0.035 * s);
    c.fill(rgb);
    // The clapper starts at rim + 0.04 s, just inside the rim bar that ends at rim + 0.05 s, so
    // the two join.
    c.circle(cx, rim + 0.12 * s, 0.08 * s);
    c.fill(rgb);
    c.circle(cx, top - 0.04 * s, 0.055 * s);
    c.fill(rgb);
}

void Glyphs::clock(Canvas& c, double cx, double cy, double s, uint32_t faceRgb, uint32_t handRgb) {
    double r = 0.42 * s;
    c.circle(cx, cy, r);
    c.fill(faceRgb);
    for (int i = 0; i < 12; ++i) {
        // Sine for x and minus cosine for y put angle 0 at twelve o'clock and run clockwise.
        double a = i * M_PI / 6;
        double len = (i % 3 == 0) ? 0.09 : 0.05;
        c.polyline({{cx + (r - 0.05 * s) * std::sin(a), cy - (r - 0.05 * s) * std::cos(a)},
                    {cx + (r - (0.05 + len) * s) * std::sin(a), cy - (r - (0.05 + len) * s) * std::cos(a)}},
                   0.035 * s, handRgb);
    }
    // Half past four is 4.5 / 12 of a turn, 135°, so the hour hand stands midway between 4 and 5
    // while the minute hand points straight down.
    double hourA = (4.5 / 12.0) * 2 * M_PI;
    double minuteA = M_PI;
    c.polyline({{cx, cy}, {cx + 0.19 * s * std::sin(hourA), cy - 0.19 * s * std::cos(hourA)}}, 0.07 * s, handRgb);
    c.polyline({{cx, cy}, {cx + 0.29 * s * std::sin(minuteA), cy - 0.29 * s * std::cos(minuteA)}}, 0.05 * s, handRgb);
    c.circle(cx, cy, 0.05 * s);
    c.fill(handRgb);
}

void Glyphs::stopwatch(Canvas& c, double cx, double cy, double s, uint32_t faceRgb, uint32_t handRgb) {
    double r = 0.36 * s;
    // The dial sits below cy to make room for the crown: the whole symbol runs from cy - 0.45 s to
    // cy + 0.42 s.
    double y = cy + 0.06 * s;
    c.roundedRect(cx - 0.08 * s, y - r - 0.15 * s, 0.16 * s, 0.10 * s, 0.03 * s);
    c.fill(faceRgb);
    c.polyline({{cx, y - r - 0.06 * s}, {cx, y - r + 0.02 * s}}, 0.07 * s, faceRgb);
    c.polyline({{cx + 0.27 * s, y - 0.30 * s}, {cx + 0.33 * s, y - 0.36 * s}}, 0.07 * s, faceRgb);
    c.circle(cx, y, r);
    c.fill(faceRgb);
    // A quarter of the dial filled: the rest that has run.
    cairo_new_path(c.cr());
    cairo_move_to(c.cr(), cx, y);
    // Starting at the centre makes the arc a wedge; -90° to 0° is twelve to three o'clock because
    // y points down.
    cairo_arc(c.cr(), cx, y, r - 0.07 * s, -M_PI / 2, 0);
    cairo_close_path(c.cr());
    c.fill(handRgb, 0.35);
    c.polyline({{cx, y}, {cx, y - (r - 0.09 * s)}}, 0.06 * s, handRgb);
    c.circle(cx, y, 0.05 * s);
    c.fill(handRgb);
}

void Glyphs::calendar(Canvas& c, double cx, double cy, double s, uint32_t rgb, uint32_t inkRgb, int weeks) {
    double x = cx - 0.40 * s;
    double y = cy - 0.34 * s;
    double w = 0.80 * s;
    double h = 0.74 * s;
    c.roundedRect(x, y, w, h, 0.08 * s);
    c.fill(rgb);
    c.roundedRect(x, y, w, 0.18 * s, 0.08 * s);
    c.fill(inkRgb);
    // Squares off the header's lower corners: the strip starts 0.10 s down, exactly where their
    // 0.08 s rounding begins, leaving only the top ones round.
    c.fillRect(x, y + 0.10 * s, w, 0.08 * s, inkRgb);
    for (double rx : {x + 0.22 * s, x + w - 0.22 * s}) {
        c.roundedRect(rx - 0.035 * s, y - 0.07 * s, 0.07 * s, 0.16 * s, 0.035 * s);
        c.fill(rgb);
        c.roundedRect(rx - 0.02 * s, y - 0.06 * s, 0.04 * s, 0.13 * s, 0.02 * s);
        c.fill(inkRgb);
    }
    if (weeks < 0) {
        Glyphs::check(c, cx, y + 0.47 * s, 0.62 * s, inkRgb, 0.17);
        return;
    }
    if (weeks == 0) return; // a blank page, for a caller to write on
    const double cell = 0.095 * s;
    const double gap = 0.013 * s;
    // Seven cells and six gaps take 0.743 s of the 0.80 s page, so a larger cell or gap soon runs
    // over its sides.
    double gx = cx - (7 * cell + 6 * gap) / 2;
    double gy = y + 0.24 * s;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 7; ++col) {
            c.roundedRect(gx + col * (cell + gap), gy + row * (cell + gap), cell, cell, 0.02 * s);
            // With weeks = 2, rows 0 and 1 get 1.0 and the other two 0.22; values above 4 look the
            // same as 4.
            c.fill(inkRgb, row < weeks ? 1.0 : 0.22);
        }
    }
}

void Glyphs::speechBubble(Canvas& c, double cx, double cy, double s, uint32_t rgb, uint32_t inkRgb) {
    c.roundedRect(cx - 0.40 * s, cy - 0.32 * s, 0.80 * s, 0.52 * s, 0.14 * s);
    c.fill(rgb);
    // The tail's base lies 0.05 s above the bubble's lower edge, so the two fills merge without a
    // seam.
    c.polygon({{cx - 0.22 * s, cy + 0.15 * s}, {cx - 0.26 * s, cy + 0.38 * s}, {cx - 0.02 * s, cy + 0.15 * s}});
    c.fill(rgb);
    for (int i = 0; i < 3; ++i) {
        double ly = cy - 0.17 * s + i * 0.12 * s;
        double len = (i == 2) ? 0.32 : 0.52;
        c.polyline({{cx - 0.26 * s, ly}, {cx - 0.26 * s + len * s, ly}}, 0.06 * s, inkRgb);
    }
}

void Glyphs::phone(Canvas& c, double x, double y, double w, double h, uint32_t bodyRgb, uint32_t screenRgb) {
    c.roundedRect(x, y, w, h, h * 0.12);
    c.fill(bodyRgb);
    // The bezel follows the height and is 1.8 times wider at the left and right ends.
    // ScenePictures::handPhone repeats these factors to place a figure on the screen, so change
    // both together.
    double border = h * 0.07;
    c.roundedRect(x + border * 1.8, y + border, w - border * 3.6, h - 2 * border, h * 0.04);
    c.fill(screenRgb);
}
