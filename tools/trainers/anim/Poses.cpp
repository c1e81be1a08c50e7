#include "Poses.h"

#include <algorithm>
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
        p.ground = Ground::Toe;
        p.leg[0] = {0, 0, -12};
        p.leg[1] = {-1.5, 0, -12};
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

Pose pushup(const PuppetStyle& s, double height, bool knees) {
    const double h = s.height;
    const double armLen = (s.upperArm + s.forearm) * h;
    const double wristY = s.wristW * h * 1.3; // the flat hand rests on the floor
    auto shoulderAt = [&](double theta) {
        Pose p = plank(theta, knees);
        return Skeleton::build(s, p).shoulder[0];
    };
    // Highest: arms nearly straight above the hands. Lowest: the chest a fist above the floor.
    double top = bisect(2, 60, [&](double th) { return shoulderAt(th).y - wristY - 0.975 * armLen; });
    double bottom = bisect(0, top, [&](double th) {
        Pose p = plank(th, knees);
        Skeleton k = Skeleton::build(s, p);
        Frame2 t(k.hip, k.torsoAngle);
        return t.at(0.76 * k.torsoLen, 0.52 * k.chestDepth + s.bust * h).y - 0.05 * h;
    });
    Vec2 hands{shoulderAt(top).x + 0.02 * h, wristY};
    double theta = bottom + (top - bottom) * height;
    Pose p = plank(theta, knees);
    // Centre the figure: from the back of the feet (or the knees) to the front of the head.
    Skeleton k = Skeleton::build(s, plank((top + bottom) / 2, knees));
    double back = knees ? std::min(k.ankle[0].x, k.knee[0].x) - 0.05 * h : k.heel(s, 0).x;
    double front = k.headBase.x + 2.2 * k.headR;
    double shift = -(back + front) / 2;
    p.plantX = shift;
    for (int i = 0; i < 2; ++i)
        reach(p, i, hands + Vec2{shift + (i == 1 ? -0.012 * h : 0.0), 0});
    p.face.brow = -0.4 + 0.2 * height;
    return p;
}

} // namespace poses
