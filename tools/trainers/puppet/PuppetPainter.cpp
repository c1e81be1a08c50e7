#include "PuppetPainter.h"

#include "HeadPainter.h"

#include <algorithm>

using namespace shapes;

// Dividing by the scale keeps the ink width at 1.6 pixels whatever the camera zoom. Ink strokes at
// twice that, and the fill then covers the inner half.
PuppetPainter::PuppetPainter(cairo_t* cr, const PuppetStyle& style, const Skeleton& sk, const Pose& pose,
                             double pxPerUnit)
    : cr_(cr), s_(style), k_(sk), p_(pose), ink_(cr, 1.6 / pxPerUnit), h_(style.height) {}

void PuppetPainter::paint() {
    HeadPainter head(ink_, s_, k_, p_);
    ink_.group([&] { paintArm(1, 0.8); });
    ink_.group([&] { paintLeg(1, 0.8); });
    // The near leg shares the torso's outline so the hip reads as one shape.
    ink_.group([&] {
        paintTorso();
        paintLeg(0, 1.0);
        paintShirtOverHip();
    });
    head.paintBehind();
    ink_.group([&] { head.paint(); });
    head.paintAccessories();
    ink_.group([&] { paintArm(0, 1.0); });
}

// Points are given as distance along the torso and distance forward. They climb the front from hip
// to neck and return down the back, an order the closed curve depends on. Belly, bust and butt
// push out their strongest point in full and its neighbours by a fraction.
std::vector<Vec2> PuppetPainter::torsoOutline() const {
    const double L = k_.torsoLen, cd = k_.chestDepth, wd = s_.waistDepth * h_, hd = s_.hipDepth * h_;
    const double belly = s_.belly * h_, bust = s_.bust * h_, butt = s_.butt * h_;
    Frame2 t(k_.hip, k_.torsoAngle);
    return {t.at(-0.13 * L, 0.14 * hd),
            t.at(0.05 * L, 0.46 * hd + 0.3 * belly),
            t.at(0.35 * L, 0.44 * wd + belly),
            t.at(0.6 * L, 0.47 * cd + 0.4 * bust),
            t.at(0.76 * L, 0.52 * cd + bust),
            t.at(0.93 * L, 0.38 * cd),
            t.at(1.02 * L, 0.14 * cd),
            t.at(1.0 * L, -0.26 * cd),
            t.at(0.86 * L, -0.5 * cd),
            t.at(0.56 * L, -0.42 * cd),
            t.at(0.3 * L, -0.4 * wd - 0.3 * butt),
            t.at(0.04 * L, -0.47 * hd - butt),
            t.at(-0.12 * L, -0.44 * hd - 0.5 * butt),
            t.at(-0.2 * L, -0.22 * hd)};
}

void PuppetPainter::paintTorso() {
    const double L = k_.torsoLen;
    Frame2 t(k_.hip, k_.torsoAngle);
    // The neck runs a quarter of a head radius into the head, which is painted later and hides the
    // joint.
    Vec2 neckTop = k_.headBase + dirDeg(k_.headAngle) * (0.25 * k_.headR);
    capsule(cr_, k_.neckBase, neckTop, s_.neckW * h_, s_.neckW * h_ * 0.95);
    ink_.finish(s_.skin.shade(0.92));
    auto outline = torsoOutline();
    smoothClosed(cr_, outline);
    ink_.finish(s_.shirt);
    // The bands below only recolour the inside, so the outline pass ends here.
    if (ink_.outlining()) return;
    // Skin, trousers and shirt as bands across the torso.
    cairo_save(cr_);
    smoothClosed(cr_, outline);
    cairo_clip(cr_);
    // Large enough for plain rectangles to cross the whole torso; the clip trims them to its
    // shape.
    const double far = 2.0 * L;
    polygon(cr_, {t.at(-far, -far), t.at(far, -far), t.at(far, far), t.at(-far, far)});
    ink_.fillOnly(s_.skin);
    polygon(cr_, {t.at(-far, -far), t.at(s_.pantsTop * L, -far), t.at(s_.pantsTop * L, far), t.at(-far, far)});
    ink_.fillOnly(s_.pants);
    // The shirt goes over the trousers, so where they overlap it hangs outside them. With
    // shirtBottom 0.3 and pantsTop 0.2, the skin between 0.2 and 0.3 of the torso stays bare.
    polygon(cr_, {t.at(s_.shirtBottom * L, -far), t.at(far, -far), t.at(far, far), t.at(s_.shirtBottom * L, far)});
    ink_.fillOnly(s_.shirt);
    // Neckline: skin above a line from the front of the chest to the back of the neck.
    const double cd = k_.chestDepth;
    Vec2 p1 = t.at(s_.neckline * L, 0.6 * cd), p2 = t.at(1.04 * L, -0.5 * cd);
    // Extends the neckline both ways and upwards along the torso, so the skin covers all of the
    // chest above that line. A smaller neckline value starts it lower at the front.
    Vec2 along = (p2 - p1) * (far / (p2 - p1).length()), up = dirDeg(k_.torsoAngle) * far;
    polygon(cr_, {p1 - along, p2 + along, p2 + along + up, p1 - along + up});
    ink_.fillOnly(s_.skin);
    // The waistband line is needed only when the shirt stops short of the trousers.
    if (s_.shirtBottom > s_.pantsTop) {
        Vec2 a = t.at(s_.pantsTop * L, -far), b = t.at(s_.pantsTop * L, far);
        cairo_move_to(cr_, a.x, a.y);
        cairo_line_to(cr_, b.x, b.y);
        ink_.line(s_.pants.shade(0.75), 0.012 * h_);
    }
    cairo_restore(cr_);
    // Drawn after the clip is lifted, since the whistle hangs in front of the chest and may swing
    // clear of the outline.
    if (s_.whistle > 0.01) {
        Vec2 hang = t.at(0.66 * L, 0.56 * cd);
        smoothOpen(cr_, {t.at(1.0 * L, -0.15 * cd), t.at(0.86 * L, 0.3 * cd), hang});
        ink_.line(s_.accent2, 0.004 * h_, s_.whistle);
        // Straight down in the world, so the whistle hangs plumb even when the torso leans.
        Vec2 end = hang + dirDeg(-90) * (0.035 * h_);
        capsule(cr_, hang, end, 0.008 * h_, 0.012 * h_);
        ink_.fillOnly(s_.accent, s_.whistle);
    }
}

Limb PuppetPainter::armLimb(int i) const {
    const double h = h_;
    // Shoulder round into the upper arm, biceps and triceps, the forearm's muscle just below the elbow.
    Limb l{k_.shoulder[i], k_.elbow[i], k_.wrist[i], s_.armW * h * 1.12, s_.foreW * h * 1.05, s_.wristW * h};
    l.first = {0.08, 0.1, 0.45};
    l.second = {0.06, 0.16, 0.22};
    return l;
}

// A shirt that reaches the hip hangs over the top of the near thigh, so the thigh's round end never shows on it.
// Only the round end behind the hip joint: a thigh raised along the belly stays in front of the shirt.
void PuppetPainter::paintShirtOverHip() {
    const double L = k_.torsoLen, top = (s_.thighW * s_.pantsLoose * h_) / L + 0.05;
    if (ink_.outlining() || s_.shirtBottom >= top) return;
    Frame2 t(k_.hip, k_.torsoAngle);
    const double far = 2.0 * L;
    cairo_save(cr_);
    smoothClosed(cr_, torsoOutline());
    cairo_clip(cr_);
    Frame2 thigh(k_.hipJoint[0], k_.thighAngle[0]);
    polygon(cr_, {thigh.at(0, -far), thigh.at(-far, -far), thigh.at(-far, far), thigh.at(0, far)});
    cairo_clip(cr_);
    polygon(cr_,
            {t.at(s_.shirtBottom * L, -far), t.at(top * L, -far), t.at(top * L, far), t.at(s_.shirtBottom * L, far)});
    ink_.fillOnly(s_.shirt);
    cairo_restore(cr_);
}

void PuppetPainter::paintArm(int i, double shade) {
    const double h = h_;
    const Vec2 E = k_.elbow[i], W = k_.wrist[i];
    const double rw = s_.wristW * h;
    Rgb skin = s_.skin.shade(shade), shirt = s_.shirt.shade(shade);
    if (i == 0 && p_.bottle > 0.01) paintBottle();
    // Over the torso the near arm's outline fades out round the shoulder, so the arm grows out of the body
    // instead of sitting on it like a disc on a pin.
    const bool fade = i == 0 && ink_.outlining();
    if (fade) cairo_push_group(cr_);
    const Limb arm = armLimb(i);
    limb(cr_, arm);
    ink_.finish(skin);
    const double loose = s_.shirtLoose;
    if (s_.sleeve > 0.01) {
        // The sleeve is the arm's own shape, a little wider, so it bends with the elbow.
        const double end = std::clamp(s_.sleeve, 0.0, 2.0);
        const Limb cloth = arm.scaled(loose * 0.98, loose, loose);
        limb(cr_, cloth, 0, end);
        ink_.finish(shirt);
        paintHem(cloth, end, shirt);
        if (s_.stripe > 0.01) {
            stripe(arm, std::min(end, 1.96));
            ink_.line(s_.stripeColor.shade(shade), 0.008 * h * s_.stripe);
        }
    }
    if (fade) {
        cairo_pop_group_to_source(cr_);
        const Vec2 S = k_.shoulder[i];
        cairo_pattern_t* mask = cairo_pattern_create_radial(S.x, S.y, 1.0 * arm.ra, S.x, S.y, 1.6 * arm.ra);
        cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 1);
        cairo_mask(cr_, mask);
        cairo_pattern_destroy(mask);
    }
    if (i == 0 && s_.watch > 0.01) {
        limb(cr_, arm.scaled(1.2, 1.2, 1.2), 1.87, 2);
        ink_.finish(s_.accent2.shade(shade));
        Vec2 face = lerp(W, E, 0.07);
        circle(cr_, face, rw * 1.05);
        ink_.finish(s_.accent2.shade(shade));
        circle(cr_, face, rw * 0.78);
        ink_.fillOnly(Rgb::hex("#F4F4F0"));
    }
    if (i == 1 && s_.wristband > 0.01) {
        limb(cr_, arm.scaled(1.25, 1.25, 1.25), 1.78, 2);
        ink_.finish(s_.accent.shade(shade), s_.wristband);
    }
    paintHand(i, shade);
}

// Down the middle of the cloth, round the joint, up to `end`.
void PuppetPainter::stripe(const Limb& l, double end) {
    if (end <= 1) {
        const Vec2 e = limbAt(l, end);
        cairo_move_to(cr_, l.a.x, l.a.y);
        cairo_line_to(cr_, e.x, e.y);
    } else {
        smoothOpen(cr_, {l.a, l.b, limbAt(l, end)});
    }
}

// A darker seam where cloth ends on the limb, so a hem reads where the colours are close.
void PuppetPainter::paintHem(const Limb& cloth, double u, Rgb color) {
    if (u <= 0.02 || u >= 1.98 || ink_.outlining()) return;
    const Vec2 c = limbAt(cloth, u);
    const Vec2 along = u < 1 ? cloth.b - cloth.a : cloth.c - cloth.b;
    const double len = along.length();
    if (len < 1e-9) return;
    const Vec2 n = (along * (1 / len)).left();
    const double r = u < 1 ? lerp(cloth.ra, cloth.rb, u) : lerp(cloth.rb, cloth.rc, u - 1);
    const Vec2 p1 = c + n * (0.92 * r), p2 = c - n * (0.92 * r);
    cairo_move_to(cr_, p1.x, p1.y);
    cairo_line_to(cr_, p2.x, p2.y);
    ink_.line(color.shade(0.72), 0.006 * h_);
}

void PuppetPainter::paintHand(int i, double shade) {
    // Cartoon hands: a little larger than life, the gestures larger still so they read.
    const HandShape shape = p_.arm[i].hand;
    const bool gesture = shape == HandShape::Ok || shape == HandShape::Thumb;
    const double size = gesture ? 1.4 : 1.12;
    // A gesture reads by its shape, so slim wrists still get a hand broad enough to show it.
    const double hl = s_.handLen * h_ * size, hw = (gesture ? std::max(s_.wristW, 0.021) : s_.wristW) * h_ * size;
    Vec2 W = k_.wrist[i];
    Vec2 f = dirDeg(k_.handAngle[i]), n = f.left();
    Rgb skin = s_.skin.shade(shade);
    auto at = [&](double u, double v) { return W + f * (u * hl) + n * (v * hw); };
    auto piece = [&](Vec2 a, Vec2 b, double ra, double rb) {
        capsule(cr_, a, b, ra * hw, rb * hw);
        ink_.finish(skin);
    };
    // A line inside the hand where two parts of it meet (fill pass only, the outline hides it).
    auto crease = [&](const std::vector<Vec2>& pts) {
        smoothOpen(cr_, pts);
        ink_.line(skin.mix(Rgb{0.13, 0.1, 0.16}, 0.5), 1.1 * ink_.lineWidth());
    };
    switch (shape) {
    case HandShape::Open:
    case HandShape::PalmUp: {
        // Relaxed: the fingers curl a little towards the palm, the thumb stands off in front.
        piece(at(0, 0), at(0.48, 0.05), 1.0, 1.2);
        piece(at(0.44, -0.1), at(0.98, 0.12), 1.0, 0.62);
        piece(at(0.14, 0.75), at(0.52, 1.38), 0.46, 0.38);
        crease({at(0.62, -0.42), at(0.8, -0.32), at(0.95, -0.12)});
        crease({at(0.6, 0.28), at(0.78, 0.4), at(0.9, 0.48)});
        crease({at(0.16, 0.42), at(0.3, 0.72), at(0.36, 0.92)});
        break;
    }
    case HandShape::Flat: {
        // A palm flat on the floor (1.16 half-widths below the wrist), two fingers seen at its front, the thumb
        // lying forward over the knuckles.
        smoothClosed(cr_, {at(-0.06, -0.98), at(0.25, -1.13), at(0.6, -1.14), at(0.56, -0.4), at(0.3, 0.42),
                           at(0.0, 0.86), at(-0.16, 0.2)});
        ink_.finish(skin);
        piece(at(0.45, -0.55), at(0.98, -0.72), 0.42, 0.33);
        piece(at(0.45, -0.86), at(1.07, -0.88), 0.32, 0.28);
        piece(at(0.08, -0.02), at(0.62, -0.3), 0.46, 0.36);
        crease({at(0.66, -0.83), at(0.84, -0.86), at(0.98, -0.87)});
        crease({at(0.22, -0.42), at(0.44, -0.64), at(0.62, -0.7)});
        break;
    }
    case HandShape::Fist:
    case HandShape::Grip: {
        // The four curled fingers stack in front of the palm, the thumb folds over them. A grip is opened
        // round what it holds (the bottle runs across the fingers), a fist is closed tight.
        const bool grip = shape == HandShape::Grip;
        const double reach = grip ? 0.56 : 0.44;
        piece(at(0.0, 0.0), at(0.2, 0.0), 1.12, 1.22);
        for (int j = 0; j < 4; ++j) {
            const double v = 0.8 - 0.53 * j;
            capsule(cr_, at(0.16, v), at(reach, v - 0.04), 0.36 * hw, 0.34 * hw);
            ink_.finish(skin.shade(1.0 - 0.025 * j));
        }
        piece(at(0.04, 1.0), at(grip ? 0.36 : 0.3, 0.62), 0.4, 0.34);
        for (int j = 0; j < 3; ++j) {
            const double v = 0.535 - 0.53 * j;
            crease({at(0.24, v), at(reach - 0.02, v - 0.04)});
        }
        crease({at(0.08, 0.66), at(0.2, 0.4), at(grip ? 0.36 : 0.3, 0.3)});
        break;
    }
    case HandShape::Thumb: {
        // Seen from the side: a thick thumb standing up out of a fist whose four curled fingers stack in front.
        const Vec2 up{0, 1}, fwd{f.x >= 0 ? 1.0 : -1.0, 0};
        const Vec2 c = W + f * (0.42 * hl);
        const Vec2 thumbBase = c + up * (0.7 * hw) - fwd * (0.12 * hl);
        capsule(cr_, thumbBase, thumbBase + (up * 0.95 - fwd * 0.18) * (0.62 * hl), 0.62 * hw, 0.56 * hw);
        ink_.finish(skin);
        capsule(cr_, c - fwd * (0.3 * hl) + up * (0.1 * hw), c - fwd * (0.05 * hl) - up * (0.4 * hw), 1.2 * hw,
                1.2 * hw);
        ink_.finish(skin);
        for (int j = 0; j < 4; ++j) {
            const Vec2 row = c + up * ((0.75 - 0.62 * j) * hw);
            capsule(cr_, row - fwd * (0.05 * hl), row + fwd * (0.2 * hl), 0.36 * hw, 0.36 * hw);
            ink_.finish(skin.shade(1.0 - 0.03 * j));
        }
        break;
    }
    case HandShape::Ok: {
        piece(at(0, 0), at(0.45, 0), 1.05, 1.25);
        for (int j = 0; j < 3; ++j) {
            Vec2 base = at(0.4, -0.35 - 0.5 * j);
            piece(base, base + dirDeg(k_.handAngle[i] - 8.0 - 14.0 * j) * (0.62 * hl), 0.4, 0.34);
        }
        Vec2 c = at(0.62, 1.15);
        circle(cr_, c, 1.0 * hw);
        circle(cr_, c, 0.45 * hw);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        ink_.finish(skin);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        break;
    }
    }
}

void PuppetPainter::paintBottle() {
    const double hl = s_.handLen * h_;
    Vec2 W = k_.wrist[0];
    // The bottle stands at right angles to the hand, so it tips as the hand turns.
    Vec2 f = dirDeg(k_.handAngle[0]), up = f.left();
    Vec2 c = W + f * (0.28 * hl);
    const double len = 0.2 * h_, r = 0.022 * h_, a = p_.bottle;
    Vec2 bottom = c - up * (0.55 * len), top = c + up * (0.38 * len);
    capsule(cr_, bottom, top, r, r * 0.9);
    ink_.finish(Rgb::hex("#8FD3F4"), a);
    if (!ink_.outlining()) {
        // The water is measured from the bottom and takes up 0.55 of the bottle; being inside, it
        // needs no outline.
        coverPiece(cr_, bottom, top, r * 0.8, r * 0.7, 0.55);
        ink_.fillOnly(Rgb::hex("#4BA8E0"), a);
    }
    capsule(cr_, top, top + up * (0.08 * len), r * 0.55, r * 0.5);
    ink_.finish(s_.accent, a);
}

Limb PuppetPainter::legLimb(int i) const {
    const double h = h_;
    // The thigh full in front, the calf swelling behind just below the knee.
    Limb l{k_.hipJoint[i], k_.knee[i], k_.ankle[i], s_.thighW * h, s_.kneeW * h, s_.ankleW * h};
    l.first = {0.1, 0.04, 0.35};
    l.second = {0.02, 0.2, 0.3};
    return l;
}

void PuppetPainter::paintLeg(int i, double shade) {
    const double h = h_;
    Rgb skin = s_.skin.shade(shade), pants = s_.pants.shade(shade);
    const Limb leg = legLimb(i);
    limb(cr_, leg);
    ink_.finish(skin);
    const double loose = s_.pantsLoose;
    const double end = std::clamp(s_.pantsLen, 0.0, 2.0);
    const Limb cloth = leg.scaled(loose, loose, loose * 1.1);
    limb(cr_, cloth, 0, end);
    ink_.finish(pants);
    paintHem(cloth, end, pants);
    if (s_.sockLen > 0.01) {
        limb(cr_, leg.scaled(1.1, 1.1, 1.12), 2 - s_.sockLen, 2);
        ink_.finish(s_.socks.shade(shade));
    }
    if (s_.stripe > 0.01) {
        stripe(leg, std::min(end, 1.96));
        ink_.line(s_.stripeColor.shade(shade), 0.009 * h * s_.stripe);
    }
    paintShoe(i, shade);
}

// The outline is laid out from the ankle, with the sole ankleH below it along the foot's own axes,
// so the shoe turns with the foot.
void PuppetPainter::paintShoe(int i, double shade) {
    const double L = s_.footLen * h_, ah = s_.ankleH * h_, aw = s_.ankleW * h_;
    Vec2 A = k_.ankle[i];
    Vec2 f = dirDeg(k_.footAngle[i]), n = f.left();
    auto at = [&](double u, double v) { return A + f * u + n * v; };
    std::vector<Vec2> pts = {at(-0.22 * L, -ah),      at(-0.27 * L, -0.45 * ah), at(-0.2 * L, 0.2 * ah),
                             at(-0.08 * L, 1.1 * aw), at(0.12 * L, 0.9 * aw),    at(0.42 * L, 0.1 * ah),
                             at(0.7 * L, -0.25 * ah), at(0.84 * L, -0.6 * ah),   at(0.78 * L, -ah)};
    smoothClosed(cr_, pts);
    ink_.finish(s_.shoes.shade(shade));
    if (ink_.outlining()) return;
    cairo_save(cr_);
    smoothClosed(cr_, pts);
    cairo_clip(cr_);
    // The sole fills the lowest 0.32 of the ankle height; its rectangle overshoots the shoe and
    // the clip cuts it to shape.
    polygon(cr_, {at(-L, -0.68 * ah), at(2 * L, -0.68 * ah), at(2 * L, -3 * ah), at(-L, -3 * ah)});
    ink_.fillOnly(s_.soles.shade(shade));
    cairo_restore(cr_);
}
