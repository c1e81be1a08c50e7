#pragma once

#include "Ink.h"
#include "Pose.h"
#include "PuppetStyle.h"
#include "Skeleton.h"

// Paints a posed puppet in side view, back to front: far arm and leg, torso, near leg, head,
// near arm. The caller's matrix maps world units to pixels.
class PuppetPainter {
public:
    PuppetPainter(cairo_t* cr, const PuppetStyle& style, const Skeleton& sk, const Pose& pose, double pxPerUnit);
    void paint();

private:
    shapes::Limb armLimb(int i) const;
    shapes::Limb legLimb(int i) const;
    void paintArm(int i, double shade);
    void paintShirtOverHip();
    void stripe(const shapes::Limb& l, double end);
    void paintHem(const shapes::Limb& cloth, double u, Rgb color);
    void paintHand(int i, double shade);
    void paintBottle();
    void paintLeg(int i, double shade);
    void paintShoe(int i, double shade);
    void paintTorso();
    std::vector<Vec2> torsoOutline() const;

    cairo_t* cr_;
    const PuppetStyle& s_;
    const Skeleton& k_;
    const Pose& p_;
    Ink ink_;
    double h_;
};
