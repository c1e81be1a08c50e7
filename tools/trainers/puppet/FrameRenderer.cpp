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
    if (lo > hi) return;
    double fade = std::clamp(1.0 - spec.pose.lift * 6, 0.3, 1.0);
    ellipse(cr, {(lo + hi) / 2, 0}, (hi - lo) / 2 + 0.06 * s.height, 0.022 * s.height, 0);
    setColor(cr, s.background.mix({0, 0, 0}, 0.16), fade);
    cairo_fill(cr);
}

void paintQuestion(cairo_t* cr, const FrameSpec& spec, const Skeleton& k) {
    double q = spec.pose.question;
    if (q <= 0.01) return;
    Vec2 top = k.headBase + dirDeg(k.headAngle) * (2.3 * k.headR) + Vec2{0.0, 0.9 * k.headR};
    double dx = top.x, dy = top.y;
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

// A burst of light centred on the chest: a white glow tall enough at full strength to hide the whole figure, and
// warm rays around it; narrow, as the figure is, so the frames stay small.
void paintFlash(cairo_t* cr, const FrameSpec& spec, const Skeleton& k) {
    const double a = spec.pose.flash;
    if (a <= 0.01) return;
    const double h = spec.style.height;
    const Vec2 c = lerp(k.hip, k.neckBase, 0.4);
    const double r = (0.2 + 0.38 * a) * h;
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_scale(cr, 0.6, 1);
    cairo_translate(cr, -c.x, -c.y);
    for (int i = 0; i < 12; ++i) {
        const double angle = 30.0 * i + 8;
        const double len = r * (i % 2 ? 0.85 : 1.0);
        polygon(cr, {c + dirDeg(angle - 5) * (0.3 * r), c + dirDeg(angle) * len, c + dirDeg(angle + 5) * (0.3 * r)});
        setColor(cr, i % 2 ? Rgb::hex("#FFE066") : Rgb::hex("#FFC23A"), 0.85 * a);
        cairo_fill(cr);
    }
    cairo_pattern_t* glow = cairo_pattern_create_radial(c.x, c.y, 0, c.x, c.y, r);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, std::min(1.0, 1.3 * a));
    cairo_pattern_add_color_stop_rgba(glow, 0.75, 1, 1, 1, std::min(1.0, 1.1 * a));
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_set_source(cr, glow);
    circle(cr, c, r);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_restore(cr);
}

} // namespace

cairo_surface_t* FrameRenderer::render(const FrameSpec& spec) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCanvasWidth, kCanvasHeight);
    cairo_t* cr = cairo_create(surface);
    setColor(cr, spec.style.background);
    cairo_paint(cr);
    cairo_translate(cr, spec.camera.originX, kCanvasHeight);
    cairo_scale(cr, spec.camera.pxPerUnit, -spec.camera.pxPerUnit);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    Skeleton k = Skeleton::build(spec.style, spec.pose);
    paintShadow(cr, spec, k);
    // One light from the upper front: the figure is painted as a group, then lit and shaded across its own
    // pixels only (ATOP), so the backdrop stays the shared white.
    cairo_push_group(cr);
    PuppetPainter(cr, spec.style, k, spec.pose, spec.camera.pxPerUnit).paint();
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
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    paintSparkles(cr, spec, k);
    paintConfetti(cr, spec, k);
    paintFlash(cr, spec, k);
    paintQuestion(cr, spec, k);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}
