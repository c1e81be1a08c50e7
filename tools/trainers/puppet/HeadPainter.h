#pragma once

#include "Ink.h"
#include "Pose.h"
#include "PuppetStyle.h"
#include "Skeleton.h"

// The head in profile: skull, face, hair and what is worn on the head. Coordinates are in the
// head's frame: `a` up the head, `b` towards the face, both in head radii.
class HeadPainter {
public:
    HeadPainter(Ink& ink, const PuppetStyle& style, const Skeleton& sk, const Pose& pose);
    void paintBehind();      // ponytail, bun and long hair, behind the head
    void paint();            // one outline group: skull, face, hair
    void paintAccessories(); // headband, cap, glasses, headphones, earrings

private:
    Vec2 at(double a, double b) const;
    Vec2 polar(double deg, double radius) const; // around the skull centre; 0 = face, 90 = crown
    std::vector<Vec2> silhouette() const;
    std::vector<Vec2> hairCap() const;
    std::vector<Vec2> beard() const;
    void paintFace();
    void paintHanging(double anchorDeg, double length, double width, double outward);
    template <typename Paint> void withAlpha(double alpha, Paint&& paint);

    Ink& ink_;
    cairo_t* cr_;
    const PuppetStyle& s_;
    const Skeleton& k_;
    const Pose& p_;
    double R_;
};
