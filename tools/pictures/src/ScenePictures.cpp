#include "ScenePictures.h"

#include "Figures.h"
#include "Glyphs.h"
#include "Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

uint32_t mix(uint32_t a, uint32_t b, double t) {
    auto ch = [&](int shift) {
        double va = (a >> shift) & 0xFF;
        double vb = (b >> shift) & 0xFF;
        return static_cast<uint32_t>(std::lround(va + (vb - va) * t)) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

} // namespace

void ScenePictures::addTo(std::vector<PictureSpec>& out) {
    // The floor spans the screen width and the lower half of a 2048 × 1152 screen.
    out.push_back({"floor.png", 2048, 640, floor});
    // Shown at 60 % of the screen height.
    out.push_back({"book2.png", 1000, 720, book});
    // Shown at 70 % of the screen width.
    out.push_back({"handPhone.png", 1440, 1040, handPhone});
}

void ScenePictures::floor(Canvas& c) {
    const double w = c.width();
    const double h = c.height();
    const double top = 40;
    cairo_t* cr = c.cr();
    // Boards run away from the viewer towards a vanishing point far above the picture.
    const double vx = w / 2;
    const double vy = -2600;
    const int boards = 16;
    const double boardW = w * 1.5 / boards;
    // Fixed-seed generator: plank shades and joints vary, but every build draws the same floor.
    uint64_t seed = 0x7A9D0C3BULL;
    auto random = [&seed]() {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) / static_cast<double>(1ULL << 53);
    };
    for (int i = 0; i < boards; ++i) {
        double bx0 = -w * 0.25 + i * boardW;
        double bx1 = bx0 + boardW;
        auto atY = [&](double bx, double y) { return vx + (bx - vx) * (y - vy) / (h - vy); };
        double y = top;
        while (y < h) {
            // Nearer boards look longer: joints get closer towards the wall.
            double len = (200 + random() * 260) * (0.3 + 0.7 * (y - top) / (h - top));
            double y1 = std::min(h, y + len);
            cairo_new_path(cr);
            c.polygon({{atY(bx0, y), y}, {atY(bx1, y), y}, {atY(bx1, y1), y1}, {atY(bx0, y1), y1}});
            c.fill(mix(Palette::woodLight, Palette::woodDark, 0.15 + 0.35 * random()));
            c.polyline({{atY(bx0, y1), y1}, {atY(bx1, y1), y1}}, 3, Palette::woodDark, 0.8);
            y = y1;
        }
        c.polyline({{atY(bx0, top), top}, {atY(bx0, h), h}}, 4, Palette::woodDark);
    }
    // Soft edge against the wall so the floor fades into the screen's background.
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, top + 60);
    cairo_pattern_add_color_stop_rgba(fade, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 1, 1, 1, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_rectangle(cr, 0, 0, w, top + 60);
    cairo_set_source(cr, fade);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pattern_destroy(fade);
}

void ScenePictures::book(Canvas& c) {
    const double w = c.width();
    const double h = c.height();
    cairo_t* cr = c.cr();
    // Shadow on the floor.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.87);
    cairo_scale(cr, 1, 0.09);
    c.circle(0, 0, w * 0.50);
    c.fill(Palette::black, 0.16);
    cairo_restore(cr);
    // Cover seen from the front and above: a trapezoid narrowing away from the viewer.
    const double frontY = h * 0.70;
    const double backY = h * 0.16;
    const double fl = w * 0.04, fr = w * 0.96, bl = w * 0.14, br = w * 0.86;
    const double thick = h * 0.16;
    // A point on the cover: t across (0 left, 1 right), v from the back edge (0) to the front edge (1).
    auto on = [&](double t, double v) {
        double y = backY + (frontY - backY) * v;
        double l = bl + (fl - bl) * v;
        double r = br + (fr - br) * v;
        return Canvas::Point{l + (r - l) * t, y};
    };
    // Page block between the two boards.
    c.polygon({{fl, frontY}, {fr, frontY}, {fr, frontY + thick}, {fl, frontY + thick}});
    c.fill(Palette::titleBlue);
    c.polygon(
        {{fl + 8, frontY + 10}, {fr - 26, frontY + 10}, {fr - 26, frontY + thick - 22}, {fl + 8, frontY + thick - 22}});
    c.fill(Palette::paper);
    for (int i = 1; i < 6; ++i) {
        double y = frontY + 10 + i * (thick - 32) / 6;
        c.polyline({{fl + 16, y}, {fr - 34, y}}, 2.5, Palette::paperLine);
    }
    // Upper board with a lighter band and a title plate.
    c.polygon({on(0, 0), on(1, 0), on(1, 1), on(0, 1)});
    c.fill(0x0A7DBA);
    c.polygon({on(0, 0.18), on(1, 0.18), on(1, 0.30), on(0, 0.30)});
    c.fill(Palette::mainBlue);
    c.polygon({on(0.30, 0.45), on(0.70, 0.45), on(0.70, 0.75), on(0.30, 0.75)});
    c.fill(Palette::paper);
    for (double v : {0.55, 0.65}) {
        auto a = on(0.36, v);
        auto b = on(0.64, v);
        c.polyline({a, b}, 10, Palette::titleBlue, 0.7);
    }
    // Edge highlight where the cover meets the front.
    c.polyline({{fl, frontY}, {fr, frontY}}, 6, Palette::mainBlueLight, 0.8);
}

void ScenePictures::handPhone(Canvas& c) {
    const double h = c.height();
    cairo_t* cr = c.cr();
    const uint32_t outline = Palette::skinShade;
    // Outlined skin shapes: the path is stroked in the shade colour, then filled.
    auto skinFill = [&]() {
        cairo_set_line_width(cr, 12);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        c.setColor(outline);
        cairo_stroke_preserve(cr);
        c.fill(Palette::skin);
    };
    // Phone held in landscape from below; the hand comes up from the lower right, its palm behind the phone.
    const double px = 140, py = 170, pw = 1000, ph = 490;
    cairo_new_path(cr);
    cairo_move_to(cr, 860, h + 20);
    cairo_curve_to(cr, 870, 930, 860, 860, 820, 790);
    cairo_curve_to(cr, 760, 690, 760, 560, 820, 470);
    cairo_line_to(cr, 1150, 420);
    cairo_curve_to(cr, 1230, 520, 1220, 700, 1180, 800);
    cairo_curve_to(cr, 1170, 880, 1190, 960, 1210, h + 20);
    cairo_close_path(cr);
    skinFill();
    // Fingertips curl round the phone's right end.
    for (int i = 0; i < 3; ++i) {
        double fy = py + 120 + i * 105;
        cairo_new_path(cr);
        c.roundedRect(px + pw - 90, fy, 150, 88, 44);
        skinFill();
    }
    // Sleeve at the bottom edge.
    cairo_new_path(cr);
    cairo_move_to(cr, 845, h);
    cairo_curve_to(cr, 850, 980, 852, 950, 850, 920);
    cairo_line_to(cr, 1200, 900);
    cairo_curve_to(cr, 1205, 950, 1215, 1000, 1225, h);
    cairo_close_path(cr);
    c.fill(Palette::mainBlue);
    // The phone, showing the app: the trainer on its blue screen.
    Glyphs::phone(c, px, py, pw, ph, Palette::phoneBody, Palette::mainBlue);
    const double border = ph * 0.07;
    const double sx = px + border * 1.8, sy = py + border, sw = pw - border * 3.6, sh = ph - 2 * border;
    Figures::draw(c, Figures::Pose::pushupUp, sx + sw * 0.2, sy + sh * 0.34, sw * 0.6, Palette::white);
    // Thumb over the lower bezel, drawn last so it lies on the front.
    cairo_new_path(cr);
    cairo_move_to(cr, 800, 760);
    cairo_curve_to(cr, 760, 700, 700, 640, 660, 600);
    cairo_curve_to(cr, 630, 570, 660, 530, 700, 545);
    cairo_curve_to(cr, 760, 570, 860, 640, 930, 690);
    // Left open so the outline stops where the thumb joins the palm.
    cairo_set_line_width(cr, 12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    c.setColor(outline);
    cairo_stroke_preserve(cr);
    c.fill(Palette::skin);
    cairo_new_path(cr);
    cairo_move_to(cr, 672, 585);
    cairo_curve_to(cr, 660, 565, 680, 552, 700, 560);
    cairo_curve_to(cr, 720, 570, 735, 585, 728, 600);
    cairo_curve_to(cr, 715, 615, 690, 605, 672, 585);
    c.fill(0xF9DDC7);
}
