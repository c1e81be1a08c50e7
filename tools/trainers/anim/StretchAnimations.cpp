#include "Animations.h"

#include "Poses.h"
#include "Timeline.h"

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

std::vector<Pose> reachAndFold(const PuppetStyle& s) {
    Pose rest = poses::stand();
    Pose upTall = rest;
    for (ArmPose& a : upTall.arm)
        a = {164, 6, 0, HandShape::Open};
    upTall.arm[1].flex = 160;
    upTall.neck = -12;
    upTall.leg[0].ankle = upTall.leg[1].ankle = 22; // on the toes
    upTall.face = {0.6, 0, 0.4, 1, 0, 0};
    Pose fold = rest;
    fold.lean = 105;
    fold.leg[0] = {fold.lean - 4, 0, 0}; // flex is measured from the torso: legs stay upright
    fold.leg[1] = {fold.lean - 8, 0, 0};
    poses::flatFoot(fold, 0);
    poses::flatFoot(fold, 1);
    fold.neck = 20;
    fold.head = 10;
    fold.plantX = 0.1;
    for (ArmPose& a : fold.arm)
        a = {172, 6, 0, HandShape::Open};
    Skeleton k = Skeleton::build(s, fold);
    poses::reach(fold, 0, k.toe(s, 0) + Vec2{-0.02 * s.height, 0.05 * s.height});
    poses::reach(fold, 1, k.toe(s, 1) + Vec2{-0.04 * s.height, 0.06 * s.height});
    fold.face = {0.3, 0, 0, 1, 0, 0};
    Pose roll = rest;
    roll.lean = 50;
    roll.neck = 25;
    roll.leg[0].flex = roll.lean - 3;
    roll.leg[1].flex = roll.lean - 7;
    poses::flatFoot(roll, 0);
    poses::flatFoot(roll, 1);
    roll.plantX = 0.07;
    roll.arm[0] = roll.arm[1] = {95, 10, 0, HandShape::Open};
    return Timeline(rest).to(6, upTall).to(12, fold).to(16, roll).to(19, rest).frames();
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
    return Timeline(rest).to(7, open).to(11, deeper).hold(13).frames();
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
    return Timeline(rest).to(4, step).to(9, low).to(12, lower).hold(13).frames();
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
    return Timeline(rest).to(5, half).to(9, deep).to(12, hold).hold(13).frames();
}

} // namespace

// Stretch1 and Stretch2 have three movements (0-5, 6-13, 14-; 0-6, 7-12, 13-) that the rest timing
// plays one after another; the others play forwards at the start and backwards at the end.
std::vector<Pose> stretch(const PuppetStyle& s, int number) {
    switch (number) {
    case 1:
        return quads(s);
    case 2:
        return reachAndFold(s);
    case 3:
        return chestOpener(s);
    case 4:
        return lunge(s);
    default:
        return squat(s);
    }
}

} // namespace animations
