/*
 * Paints each flag into a box of w by h whose corner is at the origin. The ground colours go down
 * first and the emblems over them, so the order of calls matters. Some bands run slightly past the
 * box and count on the caller's clip to trim them. Plain stripes go through the two shared
 * helpers; special outlines are built directly on the Cairo context and start with a new path, so
 * nothing left over joins them.
 */
#include "FlagShapes.h"

#include <cmath>
#include <vector>

void FlagShapes::verticalTricolour(Canvas& c, double w, double h, uint32_t a, uint32_t b, uint32_t d) {
    // A third of 472 is 157.33, so the edges fall inside a pixel. The extra pixel runs under the
    // next stripe and keeps the background from showing through the seam.
    c.fillRect(0, 0, w / 3 + 1, h, a);
    c.fillRect(w / 3, 0, w / 3 + 1, h, b);
    c.fillRect(2 * w / 3, 0, w / 3, h, d);
}

void FlagShapes::horizontalBands(Canvas& c, double w, double h, std::initializer_list<uint32_t> colours) {
    // The band height follows from the number of colours: 312 pixels make three bands of 104 or
    // two of 156.
    const double band = h / colours.size();
    double y = 0;
    for (uint32_t rgb : colours) {
        c.fillRect(0, y, w, band + 1, rgb);
        y += band;
    }
}

void FlagShapes::unitedStates(Canvas& c, double w, double h) {
    const double stripe = h / 13;
    for (int i = 0; i < 13; ++i)
        c.fillRect(0, i * stripe, w, stripe + 0.5, i % 2 == 0 ? 0xB22234 : 0xFFFFFF);
    const double cantonW = w * 0.4;
    // Seven stripes high, so the canton ends exactly on a stripe boundary.
    const double cantonH = stripe * 7;
    c.fillRect(0, 0, cantonW, cantonH, 0x3C3B6E);
    // Nine rows alternating six and five stars on a 12 × 10 grid.
    for (int row = 0; row < 9; ++row) {
        for (int col = row % 2; col < 12; col += 2) {
            c.star(cantonW * (col + 1) / 12.0, cantonH * (row + 1) / 10.0, h * 0.0308);
            c.fill(0xFFFFFF);
        }
    }
}

void FlagShapes::israel(Canvas& c, double w, double h) {
    const uint32_t blue = 0x0038B8;
    c.fillRect(0, 0, w, h, 0xFFFFFF);
    // Measures are in 220ths of the height. The lower stripe ends at 205, which leaves the same 15
    // below it as there is above this one.
    c.fillRect(0, h * 15 / 220, w, h * 25 / 220, blue);
    c.fillRect(0, h * 180 / 220, w, h * 25 / 220, blue);
    // Star of David: two interlaced outlined triangles.
    const double r = h * 0.205;
    for (int k = 0; k < 2; ++k) {
        cairo_new_path(c.cr());
        for (int i = 0; i < 3; ++i) {
            // The second pass adds half a turn, which stands the triangle on its tip.
            double a = -M_PI / 2 + k * M_PI + i * 2 * M_PI / 3;
            cairo_line_to(c.cr(), w / 2 + r * std::cos(a), h / 2 + r * std::sin(a));
        }
        cairo_close_path(c.cr());
        c.setColor(blue);
        cairo_set_line_width(c.cr(), h * 5.5 / 220);
        // Mitred joins keep the tips sharp; Canvas::stroke would round them, hence the direct
        // Cairo calls.
        cairo_set_line_join(c.cr(), CAIRO_LINE_JOIN_MITER);
        cairo_stroke(c.cr());
    }
}

void FlagShapes::italy(Canvas& c, double w, double h) {
    verticalTricolour(c, w, h, 0x009246, 0xFFFFFF, 0xCE2B37);
}

void FlagShapes::china(Canvas& c, double w, double h) {
    c.fillRect(0, 0, w, h, 0xEE1C25);
    // The star positions below are in units of a twentieth of the height, counted from the top
    // left corner.
    const double u = h / 20;
    c.star(5 * u, 5 * u, 3 * u);
    c.fill(0xFFFF00);
    // The four small stars each point one tip at the centre of the large one.
    const double small[4][2] = {{10, 2}, {12, 4}, {12, 7}, {10, 9}};
    for (const auto& p : small) {
        // For the star at (10, 2) this is atan2(3, -5), about 149 degrees. A star's first tip
        // points up at -90, so a quarter turn is added to bring it onto that angle.
        double a = std::atan2(5 - p[1], 5 - p[0]);
        c.star(p[0] * u, p[1] * u, u, a + M_PI / 2);
        c.fill(0xFFFF00);
    }
}

void FlagShapes::taiwan(Canvas& c, double w, double h) {
    c.fillRect(0, 0, w, h, 0xFE0000);
    c.fillRect(0, 0, w / 2, h / 2, 0x000095);
    const double cx = w / 4;
    const double cy = h / 4;
    const double u = h / 2;
    cairo_new_path(c.cr());
    for (int i = 0; i < 24; ++i) {
        // Twenty-four points 15 degrees apart, alternately far and near, make twelve rays.
        double a = -M_PI / 2 + i * M_PI / 12;
        double r = (i % 2 == 0) ? u * 0.375 : u * 0.19;
        cairo_line_to(c.cr(), cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(c.cr());
    c.fill(0xFFFFFF);
    // The blue disc covers the roots of the rays and the smaller white one goes on top, leaving a
    // blue ring about 4 pixels wide when h is 312.
    c.circle(cx, cy, u * 0.1875);
    c.fill(0x000095);
    c.circle(cx, cy, u * 0.16);
    c.fill(0xFFFFFF);
}

void FlagShapes::spain(Canvas& c, double w, double h) {
    const uint32_t red = 0xAA151B;
    const uint32_t yellow = 0xF1BF00;
    c.fillRect(0, 0, w, h, red);
    c.fillRect(0, h / 4, w, h / 2, yellow);
    // A simplified arms: crowned shield between two pillars, a little towards the hoist.
    const double cx = w * 0.32;
    const double sw = h * 0.22;
    const double top = h * 0.37;
    const double sh = h * 0.30;
    // The pillars stand at equal distances either side of the shield; each is a grey shaft with a
    // red block at both ends.
    for (double px : {cx - sw * 0.95, cx + sw * 0.95}) {
        c.fillRect(px - sw * 0.12, top + sh * 0.05, sw * 0.24, sh * 0.90, 0xD0D0D0);
        c.fillRect(px - sw * 0.18, top, sw * 0.36, sh * 0.08, red);
        c.fillRect(px - sw * 0.18, top + sh * 0.92, sw * 0.36, sh * 0.08, red);
    }
    cairo_new_path(c.cr());
    cairo_move_to(c.cr(), cx - sw / 2, top);
    cairo_line_to(c.cr(), cx + sw / 2, top);
    cairo_line_to(c.cr(), cx + sw / 2, top + sh * 0.62);
    // With y downwards, an arc from 0 to pi runs through the bottom. It starts where the right
    // side ended, so the outline stays unbroken.
    cairo_arc(c.cr(), cx, top + sh * 0.62, sw / 2, 0, M_PI);
    cairo_close_path(c.cr());
    cairo_save(c.cr());
    // Preserving the path lets the next fill paint the whole shield red. The quarters after it are
    // plain rectangles, and the clip cuts them to the rounded base.
    cairo_clip_preserve(c.cr());
    c.fill(red);
    c.fillRect(cx, top, sw / 2, sh * 0.5, 0xF3F3F3);
    c.fillRect(cx - sw / 2, top + sh * 0.5, sw / 2, sh, 0xF3F3F3);
    c.fillRect(cx, top + sh * 0.5, sw / 2, sh, yellow);
    // Ends the clip; the crown lies above the shield and would otherwise not appear.
    cairo_restore(c.cr());
    // The crown.
    const double ct = top - sh * 0.30;
    c.polygon({{cx - sw * 0.45, top - sh * 0.03},
               {cx - sw * 0.50, ct},
               {cx - sw * 0.25, ct + sh * 0.12},
               {cx, ct - sh * 0.04},
               {cx + sw * 0.25, ct + sh * 0.12},
               {cx + sw * 0.50, ct},
               {cx + sw * 0.45, top - sh * 0.03}});
    c.fill(0xC8A000);
}

void FlagShapes::france(Canvas& c, double w, double h) {
    verticalTricolour(c, w, h, 0x002654, 0xFFFFFF, 0xCE1126);
}

void FlagShapes::russia(Canvas& c, double w, double h) {
    horizontalBands(c, w, h, {0xFFFFFF, 0x0039A6, 0xD52B1E});
}

void FlagShapes::germany(Canvas& c, double w, double h) {
    horizontalBands(c, w, h, {0x000000, 0xDD0000, 0xFFCE00});
}

void FlagShapes::brazil(Canvas& c, double w, double h) {
    c.fillRect(0, 0, w, h, 0x009C3B);
    // The same inset is used on all four sides, so every corner of the rhombus is equally far from
    // its edge.
    const double inset = h * 1.7 / 14;
    c.polygon({{inset, h / 2}, {w / 2, inset}, {w - inset, h / 2}, {w / 2, h - inset}});
    c.fill(0xFFDF00);
    const double r = h * 3.5 / 14;
    c.circle(w / 2, h / 2, r);
    c.fill(0x002776);
    // The white motto band crosses the globe as an arc; the stars are a few dots below it.
    cairo_save(c.cr());
    c.circle(w / 2, h / 2, r);
    cairo_clip(c.cr());
    cairo_new_path(c.cr());
    // The centre lies 2.2 r below the globe's and the radius is 2.45 r, so the band peaks 0.25 r
    // above the middle, left of centre. The clip trims it at the globe's edge.
    cairo_arc(c.cr(), w / 2 - r * 0.35, h / 2 + r * 2.2, r * 2.45, -M_PI * 0.75, -M_PI * 0.12);
    c.stroke(0xFFFFFF, r * 0.2);
    // Offsets from the globe's centre as fractions of its radius; positive values go right and
    // down.
    const double stars[][2] = {{0.15, 0.30}, {-0.25, 0.45}, {0.40, 0.55}, {-0.05, 0.70}, {-0.45, 0.10}, {0.55, 0.15}};
    for (const auto& s : stars) {
        c.star(w / 2 + s[0] * r, h / 2 + s[1] * r, r * 0.09);
        c.fill(0xFFFFFF);
    }
    cairo_restore(c.cr());
}

void FlagShapes::japan(Canvas& c, double w, double h) {
    c.fillRect(0, 0, w, h, 0xFFFFFF);
    // The disc's diameter is three fifths of the height.
    c.circle(w / 2, h / 2, h * 0.3);
    c.fill(0xBC002D);
}

void FlagShapes::turkey(Canvas& c, double w, double h) {
    const uint32_t red = 0xE30A17;
    c.fillRect(0, 0, w, h, red);
    // Crescent: white disc cut by a red disc shifted towards the fly; the star stands in its opening.
    const double g = h;
    c.circle(0.5 * g, h / 2, 0.25 * g);
    c.fill(0xFFFFFF);
    // The red disc reaches 0.7625 g, just past the white one's 0.75 g, so the crescent is open on
    // the right and 0.1125 g thick at its left.
    c.circle(0.5625 * g, h / 2, 0.2 * g);
    c.fill(red);
    // The quarter turn points a tip left, into the opening. That tip ends at 0.771 g, just clear
    // of the red disc.
    c.star(0.896 * g, h / 2, 0.125 * g, -M_PI / 2);
    c.fill(0xFFFFFF);
}

void FlagShapes::czechia(Canvas& c, double w, double h) {
    c.fillRect(0, 0, w, h / 2 + 1, 0xFFFFFF);
    c.fillRect(0, h / 2, w, h / 2, 0xD7141A);
    // Painted last because it covers the left part of both bands; its point reaches the centre.
    c.polygon({{0, 0}, {w / 2, h / 2}, {0, h}});
    c.fill(0x11457E);
}

void FlagShapes::poland(Canvas& c, double w, double h) {
    horizontalBands(c, w, h, {0xFFFFFF, 0xDC143C});
}
