#include "FrameRenderer.h"

#include "PuppetPainter.h"
#include "Shapes.h"
#include "Skeleton.h"

#include <algorithm>
#include <cmath>

using namespace shapes;

namespace {

void paintShadow(cairo_t* cr, const FrameSpec& spec, const Skeleton& k) {
    const PuppetStyle& s = spec.style;
    double lo = 1e9, hi = -1e9;
    auto touch = [&](Vec2 p) {
        if (p.y < 0.06 * s.height) {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
        }
    };
    for (int i = 0; i < 2; ++i) {
        touch(k.heel(s, i));
        touch(k.toe(s, i));
        touch(k.wrist[i]);
        touch(k.knee[i]);
    }
    double fade = std::clamp(1.0 - spec.pose.lift * 6, 0.3, 1.0), size = 1;
    if (lo > hi) {
        // Off the floor (a jump): under the feet, smaller and fainter the higher they are.
        double low = 1e9;
        for (int i = 0; i < 2; ++i)
            for (Vec2 p : {k.heel(s, i), k.toe(s, i)}) {
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
                low = std::min(low, p.y);
            }
        const double off = std::clamp(low / (0.5 * s.height), 0.0, 1.0);
        size = 1 - 0.45 * off;
        fade = 1 - 0.6 * off;
    }
    ellipse(cr, {(lo + hi) / 2, 0}, ((hi - lo) / 2 + 0.06 * s.height) * size, 0.022 * s.height * size, 0);
    setColor(cr, s.background.mix({0, 0, 0}, 0.16), fade);
    cairo_fill(cr);
}

void paintQuestion(cairo_t* cr, const FrameSpec& spec, const Skeleton& k) {
    double q = spec.pose.question;
    if (q <= 0.01) return;
    Vec2 top = k.headBase + dirDeg(k.headAngle) * (2.3 * k.headR) + Vec2{0.0, 0.9 * k.headR};
    double dx = top.x, dy = top.y;
    // The anchor is turned into pixels before the matrix is reset, because text drawn under the
    // y-up transform would come out upside down.
    cairo_user_to_device(cr, &dx, &dy);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    const double size = 3.2 * k.headR * spec.camera.pxPerUnit * q;
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, "?", &ext);
    cairo_translate(cr, dx, dy);
    cairo_rotate(cr, toRad(12 * (1 - q)));
    // Centres the glyph on the anchor and rests its lower edge there, so it grows upwards as q
    // rises.
    cairo_move_to(cr, -ext.x_bearing - ext.width / 2, -ext.y_bearing - ext.height);
    cairo_text_path(cr, "?");
    setColor(cr, Rgb::hex("#2A2A3A"));
    cairo_set_line_width(cr, size * 0.12);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, Rgb::hex("#FFC23A"));
    cairo_fill(cr);
    cairo_restore(cr);
}

// Four-pointed stars around the figure; their places are fixed so they twinkle in place.
void paintSparkles(cairo_t* cr, const FrameSpec& spec, const Skeleton& k) {
    double sp = spec.pose.sparkle;
    if (sp <= 0.01) return;
    const Vec2 spots[] = {{-0.3, 0.92}, {0.32, 1.0}, {-0.38, 0.55}, {0.4, 0.62}, {0.08, 1.1}, {-0.18, 1.06}};
    const double h = spec.style.height;
    for (int i = 0; i < 6; ++i) {
        // Each star starts a little after the one before: star 0 runs from sp 0 to 0.625, star 5
        // from about 0.31 to 0.94. The sine below swells and shrinks each one, so none is left at
        // sp = 1.
        double phase = std::clamp(sp * 1.6 - 0.1 * i, 0.0, 1.0);
        double r = 0.045 * h * std::sin(std::numbers::pi * phase);
        if (r <= 0.001) continue;
        Vec2 c = Vec2{k.hip.x, 0} + spots[i] * h;
        std::vector<Vec2> star;
        for (int j = 0; j < 8; ++j)
            star.push_back(c + dirDeg(45.0 * j + 15 * i) * (j % 2 == 0 ? r : r * 0.28));
        polygon(cr, star);
        setColor(cr, i % 2 ? Rgb::hex("#FFE066") : Rgb::hex("#FFFFFF"), 0.95);
        cairo_fill(cr);
    }
}

// Confetti falling around the figure, in its own colours and a few bright ones. Each piece has a fixed place,
// speed and spin, so the shower falls steadily from frame to frame; pieces that reach the floor are gone.
void paintConfetti(cairo_t* cr, const FrameSpec& spec, const Skeleton& k) {
    const double fall = spec.pose.confetti;
    if (fall <= 0.001) return;
    const PuppetStyle& s = spec.style;
    const double h = s.height;
    const Rgb colours[] = {s.shirt, s.accent, Rgb::hex("#FFC23A"), Rgb::hex("#1FABCC"), Rgb::hex("#2AC46A"),
                           Rgb::hex("#E5484D")};
    const int pieces = 34;
    for (int i = 0; i < pieces; ++i) {
        // A fixed scatter (a hash of the piece's number), so the same piece is in the same place every build.
        auto hash = [i](double salt) {
            const double r = std::sin((i + 1) * 12.9898 + salt * 78.233) * 43758.5453;
            return r - std::floor(r);
        };
        const double u = hash(1), v = hash(2), speed = 0.8 + 0.6 * hash(3);
        const double x = k.hip.x + (u - 0.5) * 0.95 * h;
        const double y = (1.0 + 1.1 * v) * h - fall * speed * 1.4 * h;
        if (y < 0.03 * h || y > 1.3 * h) continue;
        const double angle = 360.0 * v + 540.0 * fall * (i % 2 ? 1 : -1);
        const double w = 0.036 * h, len = 0.02 * h * (1.0 + 0.8 * std::abs(std::cos(toRad(angle))));
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, toRad(angle));
        cairo_rectangle(cr, -w / 2, -len / 2, w, len);
        cairo_restore(cr);
        setColor(cr, colours[i % 6]);
        cairo_fill(cr);
    }
}

// A spin about the vertical axis through the hip, drawn as a horizontal squash.
void squash(cairo_t* cr, const Skeleton& k, double width) {
    cairo_translate(cr, k.hip.x, 0);
    cairo_scale(cr, width, 1);
    cairo_translate(cr, -k.hip.x, 0);
}

// Arcs of air swept round the spinning figure, in front of it at the knees, the waist and the chest, strongest
// in the middle of the turn.
void paintSwirl(cairo_t* cr, const FrameSpec& spec, const Skeleton& k) {
    const double turn = spec.pose.turn;
    const double strength = std::clamp(std::min(turn, 360 - turn) / 50.0, 0.0, 1.0);
    if (strength <= 0.01) return;
    const double h = spec.style.height;
    const double heights[] = {0.3, 0.55, 0.78};
    for (int i = 0; i < 3; ++i) {
        const double rx = (0.2 + 0.03 * i) * h, ry = 0.035 * h;
        // Part of the front of a ring about the axis, moving round with the turn.
        const double from = 195 + 25 * i + 0.3 * turn, sweep = 140 * strength;
        cairo_save(cr);
        cairo_translate(cr, k.hip.x, heights[i] * h);
        cairo_scale(cr, rx, ry);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, toRad(from), toRad(from + sweep));
        cairo_restore(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 0.012 * h);
        setColor(cr, Rgb::hex("#6F9AD6").mix(spec.style.shirt, 0.3), 0.75 * strength);
        cairo_stroke(cr);
    }
}

} // namespace

// The cosine of the turn, negative (mirrored) from a quarter to three quarters, never quite nothing, so the edge-on
// figure stays a sliver.
double FrameRenderer::turnWidth(double turn) {
    const double c = std::cos(toRad(turn));
    return std::abs(c) < 0.1 ? std::copysign(0.1, c) : c;
}

cairo_surface_t* FrameRenderer::render(const FrameSpec& spec) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCanvasWidth, kCanvasHeight);
    cairo_t* cr = cairo_create(surface);
    setColor(cr, spec.style.background);
    cairo_paint(cr);
    cairo_translate(cr, spec.camera.originX, kCanvasHeight);
    cairo_scale(cr, spec.camera.pxPerUnit, -spec.camera.pxPerUnit);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    Skeleton k = Skeleton::build(spec.style, spec.pose);
    const double width = FrameRenderer::turnWidth(spec.pose.turn);
    const bool turned = width < 0.9999;
    cairo_save(cr);
    if (turned) squash(cr, k, std::max(std::abs(width), 0.5)); // the feet turn on the spot
    paintShadow(cr, spec, k);
    cairo_restore(cr);
    // One light from the upper front: the figure is painted as a group, then lit and shaded across its own
    // pixels only (ATOP), so the backdrop stays the shared white.
    cairo_push_group(cr);
    cairo_save(cr);
    if (turned) squash(cr, k, width);
    PuppetPainter(cr, spec.style, k, spec.pose, spec.camera.pxPerUnit).paint();
    cairo_restore(cr);
    const double h = spec.style.height;
    const Vec2 lit = k.headBase + Vec2{0.25 * h, 0.2 * h}, dark = Vec2{k.hip.x - 0.45 * h, 0};
    cairo_pattern_t* light = cairo_pattern_create_linear(lit.x, lit.y, dark.x, dark.y);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.12);
    cairo_pattern_add_color_stop_rgba(light, 0.45, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(light, 1, 0.05, 0.05, 0.15, 0.22);
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    // Turned away from the light, edge-on, the figure darkens.
    if (turned) {
        cairo_set_source_rgba(cr, 0.05, 0.05, 0.15, 0.3 * (1 - std::abs(width)));
        cairo_paint(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    paintSparkles(cr, spec, k);
    paintConfetti(cr, spec, k);
    paintSwirl(cr, spec, k);
    paintQuestion(cr, spec, k);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}
