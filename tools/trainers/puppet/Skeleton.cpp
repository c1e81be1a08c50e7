/*
 * Turns a pose's relative joint angles into world positions and absolute angles. Build places the
 * torso, head and legs from the root, then shifts them so the chosen contact point meets the
 * floor. The arms come last, since their reach targets are compared with the shoulders' final
 * positions. Hands can follow the joint angles, the reach solution or a blend of both.
 */
#include "Skeleton.h"

#include <algorithm>

namespace {

// Two-bone reach from `root` to `target`; `bendSign` +1 bends the second bone counter-clockwise.
void solveTwoBone(Vec2 root, Vec2 target, double l1, double l2, double bendSign, double& a1, double& a2) {
    Vec2 d = target - root;
    // Keeps the triangle solvable: a target out of reach leaves the arm almost straight, and one
    // on the root doesn't divide by zero.
    double dist = std::clamp(d.length(), std::abs(l1 - l2) + 1e-6, l1 + l2 - 1e-6);
    double base = angleDeg(d);
    // Law of cosines for the angle at the root. Bones 3 and 4 with a target 5 away along +x give
    // 0.6, about 53 degrees; with bendSign +1, a1 is -53 and a2 is 37.
    double cosA = (l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist);
    double inner = toDeg(std::acos(std::clamp(cosA, -1.0, 1.0)));
    a1 = base - bendSign * inner;
    Vec2 mid = root + dirDeg(a1) * l1;
    a2 = angleDeg(target - mid);
}

double blendAngle(double a, double b, double t) {
    // Takes the shorter way round: from 170 to -170 the difference is 20, not -340, so halfway is
    // 180.
    double d = std::remainder(b - a, 360.0);
    return a + d * t;
}

} // namespace

Vec2 Skeleton::heel(const PuppetStyle& s, int leg) const {
    Frame2 f(ankle[leg], footAngle[leg]);
    return f.at(-0.22 * s.footLen * s.height, 0) + dirDeg(footAngle[leg]).left() * (-s.ankleH * s.height);
}

Vec2 Skeleton::toe(const PuppetStyle& s, int leg) const {
    Frame2 f(ankle[leg], footAngle[leg]);
    return f.at(0.8 * s.footLen * s.height, 0) + dirDeg(footAngle[leg]).left() * (-s.ankleH * s.height);
}

void Skeleton::translate(Vec2 d) {
    // Only positions move; angles and sizes don't depend on place. A joint added to the skeleton
    // must be listed here, or it stays behind when the figure is grounded.
    for (Vec2* p : {&hip, &neckBase, &headBase})
        *p += d;
    for (int i = 0; i < 2; ++i)
        for (Vec2* p : {&shoulder[i], &elbow[i], &wrist[i], &hipJoint[i], &knee[i], &ankle[i]})
            *p += d;
}

Skeleton Skeleton::build(const PuppetStyle& s, const Pose& p) {
    const double h = s.height;
    Skeleton k;
    k.torsoLen = s.torsoLen * h;
    k.chestDepth = s.chestDepth * h * (1 + 0.05 * p.breath);
    k.headR = s.headR * h;
    k.torsoAngle = 90 - p.lean;
    k.hip = p.root;
    Frame2 torso(k.hip, k.torsoAngle);
    const double lift = 0.012 * h * p.breath; // shoulders rise on the in-breath
    k.neckBase = torso.at(k.torsoLen + lift * 0.5, 0.03 * k.chestDepth);
    k.shoulder[0] = torso.at(0.84 * k.torsoLen + lift, -0.1 * k.chestDepth);
    k.shoulder[1] = torso.at(0.84 * k.torsoLen + lift, -0.16 * k.chestDepth);
    k.neckAngle = k.torsoAngle - p.neck;
    k.headBase = k.neckBase + dirDeg(k.neckAngle) * (s.neckLen * h);
    k.headAngle = k.neckAngle - p.head;
    k.hipJoint[0] = k.hip;
    k.hipJoint[1] = torso.at(0.01 * k.torsoLen, -0.05 * s.hipDepth * h);

    for (int i = 0; i < 2; ++i) {
        const LegPose& leg = p.leg[i];
        // Angles accumulate down the leg. Upright with zero flex, knee and ankle, the thigh and
        // shin point to -90 and the foot to 0; flex 30 and knee 40 give -60 and -100.
        k.thighAngle[i] = k.torsoAngle - 180 + leg.flex;
        k.knee[i] = k.hipJoint[i] + dirDeg(k.thighAngle[i]) * (s.thigh * h);
        k.shinAngle[i] = k.thighAngle[i] - leg.knee;
        k.ankle[i] = k.knee[i] + dirDeg(k.shinAngle[i]) * (s.shin * h);
        k.footAngle[i] = k.shinAngle[i] + 90 - leg.ankle;
    }

    // Put the figure on the floor before the hands reach for it.
    Vec2 shift{0, p.lift};
    if (p.ground == Ground::Feet) {
        double low = 1e9;
        for (int i = 0; i < 2; ++i)
            low = std::min({low, k.heel(s, i).y, k.toe(s, i).y});
        // The plant leg's ankle fixes x, while the lowest sole point of either foot fixes y, so
        // neither foot sinks below the lift height.
        shift = Vec2{p.plantX - k.ankle[p.plantLeg].x, -low + p.lift};
    } else if (p.ground == Ground::Toe) {
        Vec2 t = k.toe(s, 0);
        shift = Vec2{p.plantX - t.x, -t.y + p.lift};
    } else if (p.ground == Ground::Knee) {
        Vec2 kn = k.knee[0];
        // Leaves the knee's centre one knee width above the floor, plus any lift.
        shift = Vec2{p.plantX - kn.x, s.kneeW * h - kn.y + p.lift};
    }
    k.translate(shift);

    for (int i = 0; i < 2; ++i) {
        const ArmPose& arm = p.arm[i];
        double up = k.torsoAngle - 180 + arm.flex;
        double fore = up + arm.elbow;
        if (arm.ik > 0) {
            double ikUp = 0, ikFore = 0;
            solveTwoBone(k.shoulder[i], arm.target, s.upperArm * h * arm.upperScale, s.forearm * h, +1, ikUp, ikFore);
            // Blending angles rather than wrist positions keeps the bone lengths intact, so at
            // partial weights the wrist need not lie on a straight line to the target.
            up = blendAngle(up, ikUp, arm.ik);
            fore = blendAngle(fore, ikFore, arm.ik);
        }
        k.upperAngle[i] = up;
        k.elbow[i] = k.shoulder[i] + dirDeg(up) * (s.upperArm * h * arm.upperScale);
        k.foreAngle[i] = fore;
        k.wrist[i] = k.elbow[i] + dirDeg(fore) * (s.forearm * h);
        // NaN marks an unset world angle; the hand then turns with the forearm.
        k.handAngle[i] = std::isnan(arm.handWorld) ? fore + arm.wrist : arm.handWorld;
    }
    return k;
}
