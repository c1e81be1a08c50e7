/*
 * Draws a cartoon head in side view with cairo: skull, hair, beard, face and worn items. Points
 * are given in head radii on a frame that starts at the head base and tilts with the head, so the
 * drawing follows the skeleton's size and angle. Outline builders return closed point loops, which
 * the paint methods smooth into paths and hand to the shared ink for finishing. Hanging hair
 * belongs under the head and accessories over it, so the calls must run paintBehind, paint,
 * paintAccessories. Style amounts act as growth or opacity, and near zero a part is skipped.
 */
#include "HeadPainter.h"

#include <algorithm>

using namespace shapes;

namespace {
// The unit skull circle therefore spans 0.05 to 2.05 on the head axis. Changing this moves
// everything placed with polar, but not the face points given straight to at, so the two would
// drift apart.
const double kSkullA = 1.05; // skull centre above the head base, in head radii
}

HeadPainter::HeadPainter(Ink& ink, const PuppetStyle& style, const Skeleton& sk, const Pose& pose)
    : ink_(ink), cr_(ink.cr()), s_(style), k_(sk), p_(pose), R_(sk.headR) {}

// The first coordinate runs up the head axis from its base and the second towards the face, so
// negative values of the second lie at the back of the head.
Vec2 HeadPainter::at(double a, double b) const {
    Frame2 f(k_.headBase, k_.headAngle);
    return f.at(a * R_, b * R_);
}

// Degrees run from the face over the crown: 0 is the front, 90 the top and 180 the back. For
// example, polar(90, 1) is at(2.05, 0).
Vec2 HeadPainter::polar(double deg, double radius) const {
    return at(kSkullA + radius * std::sin(toRad(deg)), radius * std::cos(toRad(deg)));
}

// Draws the part into a group and fades the result once, so overlapping shapes inside it do not
// show through each other. Near full opacity the group is skipped, as it would change almost
// nothing.
template <typename Paint> void HeadPainter::withAlpha(double alpha, Paint&& paint) {
    if (alpha <= 0.01) return;
    if (alpha >= 0.99) {
        paint();
        return;
    }
    cairo_push_group(cr_);
    paint();
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, alpha);
}

std::vector<Vec2> HeadPainter::silhouette() const {
    const double nose = s_.nose, chin = s_.chin;
    std::vector<Vec2> pts;
    // The skull arc runs from the forehead over the crown to the nape; the points after it
    // continue the same way round through neck, jaw, lips and nose. Keep that order, or the closed
    // curve crosses itself.
    for (double deg = 45; deg <= 240; deg += 15)
        pts.push_back(polar(deg, 1.0));
    pts.push_back(at(0.0, -0.4));
    pts.push_back(at(0.0, 0.3));
    pts.push_back(at(0.26, 0.36));
    pts.push_back(at(0.24, 0.74 * chin));
    pts.push_back(at(0.4, 0.93 * chin));
    pts.push_back(at(0.6, 0.96));
    pts.push_back(at(0.68, 0.93));
    pts.push_back(at(0.76, 0.99));
    pts.push_back(at(0.88, 0.99));
    pts.push_back(at(0.99, 1.02 + 0.2 * nose));
    pts.push_back(at(1.2, 0.95));
    pts.push_back(at(1.4, 0.97));
    return pts;
}

std::vector<Vec2> HeadPainter::hairCap() const {
    // The back edge is held at least 10 degrees past the front one, so the cap never collapses or
    // turns inside out.
    const double f = s_.hairFront, b = std::max(s_.hairBack, f + 10), vol = s_.hairVolume;
    // Exponent of a superellipse: 2 keeps the hair round, 8 squares it off. At 45 degrees an
    // exponent of 8 pushes the volume out about 1.3 times as far, while straight up it stays at 1.
    const double p = 2 + 6 * s_.hairFlat;
    std::vector<Vec2> outer, inner;
    const int steps = 28;
    for (int i = 0; i <= steps; ++i) {
        double t = double(i) / steps, deg = f + (b - f) * t;
        // Thins the cap to nothing at both ends, reaching zero about nine tenths of the way back.
        // The clamp matters: beyond 1 the sine turns negative, and a fractional power of it would
        // be NaN.
        double taper = std::pow(std::sin(std::numbers::pi * std::clamp(t * 1.1, 0.0, 1.0)), 0.4);
        double c = std::cos(toRad(deg)), sn = std::sin(toRad(deg));
        double square = 1.0 / std::pow(std::pow(std::abs(c), p) + std::pow(std::abs(sn), p), 1.0 / p);
        // Nine half waves per 180 degrees give a bump every 20 degrees.
        double curl = s_.hairCurl * 0.09 * std::abs(std::sin(toRad(deg) * 9));
        double r = 1.0 + (vol * square + curl) * taper + 0.02;
        outer.push_back(polar(deg, r));
        inner.push_back(polar(deg, 1.0 - s_.hairCover * std::pow(taper, 0.6)));
    }
    // The inner edge is added backwards so that outer and inner form one loop round the hair.
    outer.insert(outer.end(), inner.rbegin(), inner.rend());
    return outer;
}

// From the sideburn in front of the ear along the cheek to the corner of the mouth, under the lip, round
// the chin and back along the jaw, standing a little out from it. It grows from the chin up (a morph
// shrinks it rather than letting it float).
std::vector<Vec2> HeadPainter::beard() const {
    // Growth stops at 1 even if the style asks for more. At 0.5 the beard stands out by 0.07 and
    // its sideburn tops out at 0.745, halfway between 0.45 and 1.04.
    const double g = std::min(1.0, s_.beard), chin = s_.chin, out = 0.14 * g;
    const double top = lerp(0.45, 1.04, g);
    return {at(top, 0.04),
            at(top, 0.27),
            at(lerp(0.45, 0.86, g), 0.45),
            at(0.74, 0.66),
            at(0.66, 0.8),
            at(0.58, 0.84),
            at(0.55, 0.98 + 0.3 * out),
            at(0.4 - 0.2 * out, (0.97 + out) * chin),
            at(0.2 - out, (0.8 + 0.5 * out) * chin),
            at(0.06 - out, 0.45),
            at(0.08 - 0.5 * out, 0.1),
            at(lerp(0.3, 0.5, g), -0.14),
            at(lerp(0.45, 0.86, g), -0.06)};
}

// Builds a tapering lock along a cubic Bezier curve: out from the skull first, then along the fall
// direction. Length, width and outward push are in head radii, and width is measured to each side
// of the centre line.
void HeadPainter::paintHanging(double anchorDeg, double length, double width, double outward) {
    Vec2 p0 = polar(anchorDeg, 0.85);
    Vec2 out = (polar(anchorDeg, 1.0) - polar(anchorDeg, 0.0)) * (1.0 / R_);
    Vec2 g = dirDeg(-90 - p_.hairSwing);
    // Hair falls until it meets the back: while the back runs down from the neck (standing, a push-up) it lies
    // along it, sagging a little; only when the head is below the hips does it hang free.
    const Vec2 back = k_.hip - k_.neckBase;
    if (back.length() > 1e-9) {
        const Vec2 b = back * (1.0 / back.length());
        // Weight of lying on the back: 1 while the back is level or runs downwards, 0.5 when its
        // downward part is -0.15, and 0 from -0.3 on. The ramp keeps the hair from snapping
        // between the two states as the body tips over.
        const double w = std::clamp((b.dot(dirDeg(-90)) + 0.3) / 0.3, 0.0, 1.0);
        Vec2 rest = b + g * 0.6;
        rest = rest * (1.0 / std::max(1e-9, rest.length()));
        Vec2 d = g * (1 - w) + rest * w;
        g = d * (1.0 / std::max(1e-9, d.length()));
    }
    // Resting on the back it leaves the skull less far outward, so it meets the back instead of standing off it.
    if (back.length() > 1e-9 && g.dot(dirDeg(-90)) < 0.9) outward *= 0.5;
    Vec2 p1 = p0 + out * (outward * R_);
    Vec2 p2 = p1 + g * (0.5 * length * R_) + out * (0.15 * outward * R_);
    Vec2 p3 = p1 + g * (length * R_);
    std::vector<Vec2> left, right;
    const int steps = 14;
    for (int i = 0; i <= steps; ++i) {
        double t = double(i) / steps, u = 1 - t;
        Vec2 c = p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
        // The curve's derivative gives the direction at each sample, and its left normal carries
        // the two edges. The lower bound on the length avoids dividing by zero where the curve
        // stands still.
        Vec2 d = (p1 - p0) * (3 * u * u) + (p2 - p1) * (6 * u * t) + (p3 - p2) * (3 * t * t);
        Vec2 n = d.left() * (1.0 / std::max(1e-9, d.length()));
        // Full width at the root, about half of it a quarter of the way down, and 0.21 of it at
        // the tip (0.35 times 0.6).
        double w = width * R_ * (1 - 0.65 * t) * (0.6 + 0.4 * std::sin(std::numbers::pi * std::min(1.0, t * 2 + 0.5)));
        left.push_back(c + n * w);
        right.push_back(c - n * w);
    }
    left.insert(left.end(), right.rbegin(), right.rend());
    smoothClosed(cr_, left);
    ink_.finish(s_.hair);
}

void HeadPainter::paintBehind() {
    if (s_.hairLong > 0.02) ink_.group([&] { paintHanging(175, 4.5 * s_.hairLong, 0.75, 0.15); });
    if (s_.ponytail > 0.02)
        ink_.group([&] {
            paintHanging(150, 3.4 * s_.ponytail, 0.5, 0.5);
            // The tie reaches full size at half a ponytail, so it shows early while the hair is
            // still growing.
            circle(cr_, polar(150, 1.02), 0.16 * R_ * std::min(1.0, s_.ponytail * 2));
            ink_.finish(s_.accent);
        });
    if (s_.bun > 0.02)
        ink_.group([&] {
            circle(cr_, polar(130, 1.08 + 0.15 * s_.bun), 0.5 * R_ * s_.bun);
            ink_.finish(s_.hair);
        });
}

void HeadPainter::paint() {
    auto head = silhouette();
    smoothClosed(cr_, head);
    ink_.finish(s_.skin);
    if (s_.hairCover > 0.01 || s_.hairVolume > 0.01) {
        smoothClosed(cr_, hairCap());
        ink_.finish(s_.hair);
    }
    // The beard stands out past the jaw with an outline of its own; its edge on the cheek is only a colour.
    if (ink_.outlining()) {
        // The outline pass ends here: ear, face and fringe lie within the head and add nothing to
        // its outer edge.
        if (s_.beard > 0.01) {
            smoothClosed(cr_, beard());
            ink_.finish(s_.hair, std::min(1.0, s_.beard * 4));
        }
        return;
    }
    // Ear over the side of the skull.
    ellipse(cr_, at(0.98, -0.12), 0.2 * R_, 0.28 * R_, k_.headAngle);
    ink_.finish(s_.skin.shade(0.93));
    ellipse(cr_, at(0.98, -0.1), 0.09 * R_, 0.15 * R_, k_.headAngle);
    ink_.fillOnly(s_.skin.shade(0.78));
    if (s_.beard > 0.01) {
        const double alpha = std::min(1.0, s_.beard * 4);
        smoothClosed(cr_, beard());
        ink_.finish(s_.hair, alpha);
        // A few darker strands along the jaw give the beard its grain; inside it, however far it has grown.
        cairo_save(cr_);
        // A cairo clip can only shrink until the state is restored, so the save and restore must
        // stay paired round the strands, or the face painted next would be cut to the beard.
        smoothClosed(cr_, beard());
        cairo_clip(cr_);
        for (int i = 0; i < 5; ++i) {
            const double a = 0.22 + 0.13 * i, b = 0.62 - 0.17 * i;
            smoothOpen(cr_, {at(a + 0.08, b + 0.06), at(a - 0.02, b + 0.02), at(a - 0.1, b - 0.05)});
            ink_.line(s_.hair.shade(0.72), 0.03 * R_, alpha);
        }
        cairo_restore(cr_);
    }
    if (s_.fringe > 0.01) {
        double fr = s_.fringe;
        // The lower front corner drops from 1.55 to 1.3 as the fringe grows. It is filled without
        // an outline, so it merges with the cap.
        smoothClosed(cr_, {polar(s_.hairFront - 10, 1.0 + s_.hairVolume), at(1.55, 1.05), at(1.55 - 0.25 * fr, 1.02),
                           at(1.5 - 0.1 * fr, 0.7), polar(s_.hairFront + 30, 0.8)});
        ink_.fillOnly(s_.hair);
    }
    paintFace();
}

void HeadPainter::paintFace() {
    const Face& f = p_.face;
    // Cheek and freckles; a beard hides the blush.
    ellipse(cr_, at(0.74, 0.6), 0.17 * R_, 0.13 * R_, k_.headAngle);
    ink_.fillOnly(Rgb::hex("#F06A6A"), 0.22 * (1 - std::min(1.0, s_.beard * 1.5)));
    if (s_.freckles > 0.01)
        for (int i = 0; i < 6; ++i) {
            // Two rows of three, by remainder and whole-number division: freckle 4 is in column 1
            // of row 1, at (0.86, 0.69).
            circle(cr_, at(0.82 + 0.07 * (i % 3) - 0.03 * (i / 3), 0.52 + 0.11 * (i % 3) + 0.06 * (i / 3)), 0.025 * R_);
            ink_.fillOnly(s_.skin.shade(0.7), s_.freckles);
        }
    // Eye: closed into an arc, or a dark almond with a glint.
    const double eyeA = 1.2 + 0.04 * f.look, eyeB = 0.72;
    // Only one eye is visible from the side, so a wink closes it just as a blink does. Up to 0.5
    // the almond flattens, to half its height, and past that the arc replaces it.
    double closed = std::max(f.closed, f.wink);
    if (closed > 0.5) {
        smoothOpen(cr_, {at(eyeA + 0.02, eyeB - 0.1), at(eyeA - 0.04, eyeB), at(eyeA + 0.02, eyeB + 0.09)});
        ink_.line(s_.eyes, 0.045 * R_);
    } else {
        ellipse(cr_, at(eyeA, eyeB), 0.12 * R_ * (1 - closed), 0.075 * R_, k_.headAngle);
        ink_.fillOnly(s_.eyes);
        circle(cr_, at(eyeA + 0.04, eyeB + 0.03), 0.025 * R_);
        ink_.fillOnly(Rgb::hex("#FFFFFF"));
        if (s_.lashes > 0.01) {
            cairo_move_to(cr_, at(eyeA + 0.08, eyeB - 0.05).x, at(eyeA + 0.08, eyeB - 0.05).y);
            cairo_line_to(cr_, at(eyeA + 0.14, eyeB - 0.14).x, at(eyeA + 0.14, eyeB - 0.14).y);
            ink_.line(s_.eyes, 0.035 * R_, s_.lashes);
        }
    }
    // Brow: raised when puzzled, lower and tilted when determined.
    double lift = 0.1 * f.brow;
    // A brow value of 1 raises the three points by 0.06, 0.1 and 0.12, so the front end moves
    // most. For negative values the extra term gives the front end back 0.04 of its 0.12 drop.
    smoothOpen(cr_, {at(1.4 + lift * 0.6, 0.52), at(1.44 + lift, 0.7),
                     at(1.41 + lift * 1.2 - 0.04 * std::min(0.0, f.brow), 0.88)});
    ink_.line(s_.hair.mix(s_.eyes, 0.3), 0.065 * R_);
    if (s_.mustache > 0.01) {
        smoothClosed(cr_, {at(0.87, 1.02), at(0.78, 1.06), at(0.7, 0.92), at(0.72, 0.72), at(0.8, 0.76)});
        ink_.fillOnly(s_.hair, std::min(1.0, s_.mustache * 1.5));
    }
    // Mouth: a line that curls up with the smile, or an open mouth.
    if (f.open > 0.05) {
        double o = f.open;
        smoothClosed(cr_, {at(0.76, 0.97), at(0.7 - 0.02 * o, 0.99), at(0.66 - 0.14 * o, 0.94), at(0.62 - 0.1 * o, 0.8),
                           at(0.7 + 0.06 * f.smile, 0.74)});
        ink_.fillOnly(Rgb::hex("#5A1E24"));
    } else {
        // A full smile lifts the inner corner from 0.7 to 0.78 and lowers the middle from 0.67 to
        // 0.65, which makes the curl.
        smoothOpen(cr_, {at(0.7, 0.96), at(0.67 - 0.02 * f.smile, 0.86), at(0.7 + 0.08 * f.smile, 0.76)});
        ink_.line(s_.lips.shade(0.8), 0.05 * R_);
    }
}

void HeadPainter::paintAccessories() {
    const double vol = s_.hairVolume;
    withAlpha(s_.headband, [&] {
        // Around the forehead, over the hair: clipped to the head and its hair.
        cairo_save(cr_);
        smoothClosed(cr_, silhouette());
        if (s_.hairCover > 0.01 || s_.hairVolume > 0.01) smoothClosed(cr_, hairCap());
        cairo_clip(cr_);
        // The band is drawn wider than the head, sloping down towards the back, and the clip trims
        // its ends to the head and hair.
        polygon(cr_, {at(1.5, 1.5), at(1.74, 1.5), at(1.66, -1.5), at(1.42, -1.5)});
        ink_.fillOnly(s_.accent);
        polygon(cr_, {at(1.59, 1.5), at(1.64, 1.5), at(1.56, -1.5), at(1.51, -1.5)});
        ink_.fillOnly(s_.accent.shade(1.3));
        cairo_restore(cr_);
    });
    withAlpha(s_.cap, [&] {
        ink_.group([&] {
            cairo_save(cr_);
            if (!ink_.outlining()) {
                // The colour is kept 0.04 radii inside the crown's edge, so the outline round it
                // is not painted over. The brim comes after the restore because it reaches 1.62
                // radii back, beyond this circle.
                circle(cr_, at(kSkullA, 0), R_ * (1.06 + 0.5 * vol));
                cairo_clip(cr_);
            }
            smoothClosed(cr_, {polar(20, 1.1 + 0.5 * vol), polar(60, 1.1 + 0.5 * vol), polar(95, 1.1 + 0.5 * vol),
                               polar(140, 1.1 + 0.5 * vol), polar(190, 1.1 + 0.5 * vol), at(1.2, -0.4), at(1.32, 0.6)});
            ink_.finish(s_.accent);
            cairo_restore(cr_);
            capsule(cr_, at(1.28, -0.95), at(1.12, -1.62), 0.1 * R_, 0.08 * R_);
            ink_.finish(s_.accent.shade(0.8));
        });
        circle(cr_, polar(95, 1.1 + 0.5 * vol), 0.07 * R_);
        ink_.fillOnly(s_.accent2);
    });
    withAlpha(s_.glasses, [&] {
        ellipse(cr_, at(1.2, 1.07), 0.27 * R_, 0.09 * R_, k_.headAngle);
        ink_.fillOnly(Rgb::hex("#D8F0FF"), 0.45);
        ellipse(cr_, at(1.2, 1.07), 0.27 * R_, 0.09 * R_, k_.headAngle);
        ink_.line(s_.accent2, 0.075 * R_);
        cairo_move_to(cr_, at(1.28, 0.98).x, at(1.28, 0.98).y);
        cairo_line_to(cr_, at(1.12, -0.05).x, at(1.12, -0.05).y);
        ink_.line(s_.accent2, 0.05 * R_);
    });
    withAlpha(s_.headphones, [&] {
        ink_.group([&] {
            // The top points rise with the hair volume so that the band passes over the hair
            // instead of through it.
            smoothOpen(cr_, {at(1.0, -0.15), at(1.6, -0.28), at(2.1 + vol, -0.22), at(2.2 + vol, -0.05)});
            ink_.line(s_.accent2, 0.14 * R_);
            if (ink_.outlining()) {
                smoothOpen(cr_, {at(1.0, -0.15), at(1.6, -0.28), at(2.1 + vol, -0.22), at(2.2 + vol, -0.05)});
                // This darker stroke is 0.03 radii wider on each side than the 0.14 band, which
                // gives the band its rim.
                cairo_set_line_width(cr_, 0.2 * R_);
                shapes::setColor(cr_, s_.accent2.shade(0.5));
                cairo_stroke(cr_);
            }
            ellipse(cr_, at(0.98, -0.14), 0.36 * R_, 0.3 * R_, k_.headAngle);
            ink_.finish(s_.accent);
            ellipse(cr_, at(0.98, -0.14), 0.2 * R_, 0.16 * R_, k_.headAngle);
            ink_.fillOnly(s_.accent2);
        });
    });
    withAlpha(s_.earrings, [&] {
        circle(cr_, at(0.66, -0.12), 0.11 * R_);
        ink_.line(Rgb::hex("#E8B840"), 0.04 * R_);
    });
}
