#include "Animations.h"

#include "Poses.h"
#include "Timeline.h"

#include <algorithm>

namespace animations {

namespace {

// Standing on one leg, the other heel pulled to the seat by the hand of the same side.
Pose quad(const PuppetStyle& s, int leg) {
    Pose p = poses::stand();
    int other = 1 - leg;
    p.plantLeg = other;
    p.leg[other] = {0, 2, 0};
    poses::flatFoot(p, other);
    p.leg[leg] = {-8, 150, -40};
    p.arm[other] = {85, 10, 0, HandShape::Open};
    p.face = {0.5, 0, 0.2, 0, 0, 0};
    Skeleton k = Skeleton::build(s, p);
    poses::reach(p, leg, k.ankle[leg] + Vec2{0.01 * s.height, 0.03 * s.height});
    p.arm[leg].hand = HandShape::Fist;
    return p;
}

std::vector<Pose> quads(const PuppetStyle& s) {
    Pose rest = poses::stand();
    Pose mid = rest;
    mid.arm[0] = {40, 20, 0, HandShape::Open};
    mid.arm[1] = {40, 20, 0, HandShape::Open};
    return Timeline(rest).to(5, quad(s, 0)).to(9, mid).to(13, quad(s, 1)).to(17, mid).to(19, rest).frames();
}

// Feet planted where they stand at rest: `leg` keeps its ankle at its standing place.
void plantAtRest(const PuppetStyle& s, Pose& p, int leg) {
    Pose rest = poses::stand();
    p.plantLeg = leg;
    p.plantX = Skeleton::build(s, rest).ankle[leg].x;
}

// Standing hamstring stretch: the heel of `leg` forward on the floor, that leg straight and its
// toes up, the other knee soft; the hips hinge back and both hands slide down the straight shin.
Pose hamstring(const PuppetStyle& s, int leg, double depth) {
    const int back = 1 - leg;
    Pose p = poses::stand();
    p.lean = 60 + 12 * depth;
    plantAtRest(s, p, back);
    // The back thigh tips forward and the shin back, so the hips sit a little behind the back foot.
    const double thighFwd = 24 + 4 * depth, kneeBend = 56 + 8 * depth;
    p.leg[back] = {p.lean + thighFwd, kneeBend, 0};
    poses::flatFoot(p, back);
    const double toesUp = 30 + 6 * depth;
    // Swing the straight front leg forward until its heel is as low as the back sole.
    auto setFront = [&](double fwd) { p.leg[leg] = {p.lean + fwd, 1, fwd - toesUp}; };
    double lo = 0, hi = 70;
    for (int i = 0; i < 50; ++i) {
        double mid = (lo + hi) / 2;
        setFront(mid);
        Skeleton k = Skeleton::build(s, p);
        double backSole = std::min(k.heel(s, back).y, k.toe(s, back).y);
        (k.heel(s, leg).y < backSole ? lo : hi) = mid;
    }
    setFront((lo + hi) / 2);
    p.neck = -6; // a long back, the eyes on the front foot
    p.head = 2;
    p.face = {0.45, 0, 0.3, depth, 0, 0};
    Skeleton k = Skeleton::build(s, p);
    // Hands on the shin, from just below the knee towards the ankle as the stretch deepens.
    Vec2 along = k.ankle[leg] - k.knee[leg];
    Vec2 front = dirDeg(k.shinAngle[leg]).left() * -1.0; // the shin's top side
    for (int a = 0; a < 2; ++a) {
        double u = 0.35 + 0.3 * depth - 0.08 * a;
        poses::reach(p, a, k.knee[leg] + along * u + front * ((0.045 + 0.01 * a) * s.height));
        p.arm[a].hand = HandShape::Open;
    }
    return p;
}

// Stretch2: one leg (frames 0-6), the other (7-12), back to standing (13-19).
std::vector<Pose> hamstrings(const PuppetStyle& s) {
    Pose rest = poses::stand();
    Pose restOnBack = rest; // the same stance, held by the far foot while the near leg steps out
    plantAtRest(s, restOnBack, 1);
    Pose mid = restOnBack;
    mid.arm[0] = {30, 24, 0, HandShape::Open};
    mid.arm[1] = {26, 24, 0, HandShape::Open};
    mid.face = {0.6, 0.2, 0.3, 0, 0, 0};
    std::vector<Pose> frames = Timeline(restOnBack)
                                   .to(4, hamstring(s, 0, 0))
                                   .to(6, hamstring(s, 0, 1), Ease::Out)
                                   .to(9, mid)
                                   .to(11, hamstring(s, 1, 0))
                                   .to(12, hamstring(s, 1, 1), Ease::Out)
                                   .to(19, rest)
                                   .frames();
    // From the upright middle on, the near leg is the one standing still: plant it, so the feet
    // never slide while the blend hands the ground from one foot to the other.
    for (size_t f = 10; f < frames.size(); ++f)
        plantAtRest(s, frames[f], 0);
    return frames;
}

std::vector<Pose> chestOpener(const PuppetStyle&) {
    Pose rest = poses::stand();
    Pose open = rest;
    open.arm[0] = {-48, 6, 10, HandShape::Fist};
    open.arm[1] = {-50, 6, 10, HandShape::Fist};
    poses::leanTo(open, -8);
    open.neck = -16;
    open.head = -8;
    open.breath = 1;
    open.face = {0.7, 0, 0.3, 1, 0, 0};
    Pose deeper = open;
    deeper.arm[0].flex = deeper.arm[1].flex = -60;
    poses::leanTo(deeper, -11);
    return Timeline(rest).to(6, open).to(13, deeper).frames();
}

std::vector<Pose> lunge(const PuppetStyle&) {
    Pose rest = poses::stand();
    Pose step = rest;
    step.leg[0] = {40, 30, 0};
    step.leg[1] = {-25, 20, 20};
    step.arm[0] = {60, 30, 0, HandShape::Open};
    step.arm[1] = {-20, 20, 0, HandShape::Open};
    step.plantLeg = 1;
    step.plantX = -0.1;
    poses::flatFoot(step, 0);
    Pose low = rest;
    low.leg[0] = {82, 88, 0};
    low.leg[1] = {-38, 78, 45};
    poses::flatFoot(low, 0);
    low.plantX = 0.2;
    for (ArmPose& a : low.arm)
        a = {188, 6, 0, HandShape::Open};
    low.arm[1].flex = 184;
    low.neck = -4;
    low.face = {0.6, 0, 0.3, 0, 0.5, 0};
    Pose lower = low;
    lower.leg[0] = {86, 96, 0};
    lower.leg[1] = {-42, 74, 48};
    poses::flatFoot(lower, 0);
    return Timeline(rest).to(4, step).to(9, low).to(13, lower).frames();
}

std::vector<Pose> squat(const PuppetStyle&) {
    Pose rest = poses::stand();
    Pose half = rest;
    half.leg[0] = half.leg[1] = {55, 75, 0};
    half.leg[1].flex = 52;
    half.lean = 25;
    half.arm[0] = half.arm[1] = {70, 20, 0, HandShape::Open};
    poses::flatFoot(half, 0);
    poses::flatFoot(half, 1);
    Pose deep = rest;
    deep.leg[0] = {112, 140, 0};
    deep.leg[1] = {108, 138, 0};
    deep.lean = 32;
    deep.neck = -20;
    poses::flatFoot(deep, 0);
    poses::flatFoot(deep, 1);
    deep.arm[0] = {80, 75, 10, HandShape::Open};
    deep.arm[1] = {78, 75, 10, HandShape::Open};
    deep.face = {0.5, 0, 0.3, 0, 0, 0};
    Pose hold = deep;
    hold.lean = 28;
    poses::flatFoot(hold, 0);
    poses::flatFoot(hold, 1);
    hold.face.closed = 1;
    return Timeline(rest).to(5, half).to(9, deep).to(13, hold).frames();
}

} // namespace

// Stretch1 and Stretch2 have three movements (0-5, 6-13, 14-; 0-6, 7-12, 13-) that the rest timing
// plays one after another; the others play forwards at the start and backwards at the end.
std::vector<Pose> stretch(const PuppetStyle& s, int number) {
    switch (number) {
    case 1:
        return quads(s);
    case 2:
        return hamstrings(s);
    case 3:
        return chestOpener(s);
    case 4:
        return lunge(s);
    default:
        return squat(s);
    }
}

} // namespace animations
