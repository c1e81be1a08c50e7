#include "Poses.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace poses {

namespace {

double bisect(double lo, double hi, const std::function<double(double)>& f) {
    // f is monotonic; finds f(x) = 0.
    bool rising = f(hi) > f(lo);
    for (int i = 0; i < 50; ++i) {
        double mid = (lo + hi) / 2;
        ((f(mid) > 0) == rising ? hi : lo) = mid;
    }
    return (lo + hi) / 2;
}

Pose plank(double theta, bool knees) {
    Pose p;
    p.lean = 90 - theta;
    p.neck = -24;
    p.head = -4;
    p.face.smile = 0.15;
    p.face.brow = -0.4;
    if (knees) {
        p.ground = Ground::Knee;
        p.leg[0] = {0, 80, -35};
        p.leg[1] = {-2, 95, -35};
    } else {
        // Both legs alike, so both toes rest on the floor.
        p.ground = Ground::Toe;
        p.leg[0] = {0, 0, -12};
        p.leg[1] = {0, 0, -12};
    }
    p.plantX = 0;
    for (ArmPose& a : p.arm) {
        a.flex = 90;
        a.elbow = 0;
        a.hand = HandShape::Flat;
        a.handWorld = 0;
    }
    return p;
}

} // namespace

Camera standCamera() {
    return {0.78 * kCanvasHeight, kCanvasWidth / 2.0};
}
Camera pushupCamera() {
    return {1.3 * kCanvasHeight, kCanvasWidth / 2.0};
}

Pose stand() {
    Pose p;
    p.arm[0] = {6, 14, 6, HandShape::Open};
    p.arm[1] = {-4, 12, 6, HandShape::Open};
    p.leg[0] = {4, 2, 0};
    p.leg[1] = {-4, 2, 0};
    flatFoot(p, 0);
    flatFoot(p, 1);
    p.plantX = 0.04;
    p.face.smile = 0.45;
    return p;
}

void flatFoot(Pose& p, int leg) {
    const LegPose& l = p.leg[leg];
    p.leg[leg].ankle = l.flex - p.lean - l.knee;
}

void leanTo(Pose& p, double lean) {
    for (int i = 0; i < 2; ++i) {
        p.leg[i].flex += lean - p.lean;
        flatFoot(p, i);
    }
    p.lean = lean;
}

void reach(Pose& p, int arm, Vec2 target, double weight) {
    p.arm[arm].ik = weight;
    p.arm[arm].target = target;
}

// The upper arm as seen from the side: the elbows swing out as the chest goes down, so it looks shorter.
double upperScaleAt(double height) {
    return 0.55 + 0.45 * height;
}

Pose pushup(const PuppetStyle& s, double height, bool knees) {
    const double h = s.height;
    const double armLen = (s.upperArm + s.forearm) * h;
    const double wristY = s.wristW * h * 1.3; // the flat hand rests on the floor
    auto shoulderAt = [&](double theta) {
        Pose p = plank(theta, knees);
        return Skeleton::build(s, p).shoulder[0];
    };
    // Highest: arms nearly straight above the hands. Lowest: the chest just above the floor.
    double top = bisect(2, 60, [&](double th) { return shoulderAt(th).y - wristY - 0.975 * armLen; });
    double bottom = bisect(0, top, [&](double th) {
        Pose p = plank(th, knees);
        Skeleton k = Skeleton::build(s, p);
        Frame2 t(k.hip, k.torsoAngle);
        return t.at(0.76 * k.torsoLen, 0.52 * k.chestDepth + s.bust * h).y - 0.022 * h;
    });
    // The hands sit where the forearm stands upright at the bottom (the elbow straight above the wrist),
    // moved halfway back towards under the shoulder at the top, so the forearm stays near vertical throughout.
    const Vec2 low = shoulderAt(bottom), high = shoulderAt(top);
    const double elbowY = wristY + s.forearm * h, upperSeen = s.upperArm * h * upperScaleAt(0);
    const double dy = elbowY - low.y;
    const double lowHandX = low.x - std::sqrt(std::max(0.0, upperSeen * upperSeen - dy * dy));
    Vec2 hands{0.5 * lowHandX + 0.5 * high.x, wristY};
    double theta = bottom + (top - bottom) * height;
    Pose p = plank(theta, knees);
    // Centre the figure: from the back of the feet (or the knees) to the front of the head.
    Skeleton k = Skeleton::build(s, plank((top + bottom) / 2, knees));
    double back = knees ? std::min(k.ankle[0].x, k.knee[0].x) - 0.05 * h : k.heel(s, 0).x;
    double front = k.headBase.x + 2.2 * k.headR;
    double shift = -(back + front) / 2;
    p.plantX = shift;
    for (int i = 0; i < 2; ++i) {
        reach(p, i, hands + Vec2{shift + (i == 1 ? -0.012 * h : 0.0), 0});
        p.arm[i].upperScale = upperScaleAt(height);
    }
    // Effort at the bottom: brows down, eyes squeezed, teeth-gritting open mouth; easier at the top.
    const double effort = std::clamp(1.0 - height * 1.6, 0.0, 1.0);
    p.face.brow = -0.4 + 0.2 * height - 0.5 * effort;
    p.face.smile = 0.15 + 0.25 * height - 0.35 * effort;
    p.face.open = 0.45 * effort;
    p.face.closed = 0.45 * effort;
    return p;
}

} // namespace poses
