#include "Animations.h"

#include "Poses.h"
#include "Timeline.h"

namespace animations {

namespace {

Pose crouch() {
    Pose p = poses::stand();
    p.leg[0] = {38, 62, 0};
    p.leg[1] = {30, 58, 0};
    p.lean = 18;
    poses::flatFoot(p, 0);
    poses::flatFoot(p, 1);
    p.arm[0] = {-35, 30, 0, HandShape::Fist};
    p.arm[1] = {-40, 30, 0, HandShape::Fist};
    return p;
}

Pose airborne(double lift) {
    Pose p = poses::stand();
    p.lift = lift;
    p.leg[0] = {12, 25, -35};
    p.leg[1] = {-6, 35, -35};
    p.hairSwing = -25;
    return p;
}

} // namespace

// Breathing in; played forwards and back.
std::vector<Pose> idle(const PuppetStyle&) {
    Pose out = poses::stand();
    Pose in = out;
    in.breath = 1;
    in.neck = -3;
    in.arm[0].flex += 3;
    in.arm[1].flex -= 2;
    in.arm[0].elbow += 4;
    in.face.smile = 0.55;
    return Timeline(out).to(15, in).frames();
}

// A hop during which the look changes from the previous trainer to this one.
std::vector<Pose> morph(const PuppetStyle&) {
    Pose start = poses::stand();
    Pose dip = crouch();
    Pose jump = airborne(0.07);
    for (ArmPose& a : jump.arm)
        a = {150, 20, 0, HandShape::Open};
    jump.sparkle = 0.6;
    jump.face = {0.8, 0.5, 0.4, 0, 0, 0};
    Pose land = crouch();
    land.sparkle = 1;
    land.arm[0] = land.arm[1] = {30, 40, 0, HandShape::Open};
    Pose end = start;
    end.sparkle = 0;
    return Timeline(start).to(3, dip).to(7, jump, Ease::Out).to(11, land, Ease::In).to(15, end).frames();
}

// A cheer on being chosen: a jump with a fist pump.
std::vector<Pose> cheer(const PuppetStyle&) {
    Pose start = poses::stand();
    Pose dip = crouch();
    Pose jump = airborne(0.05);
    jump.arm[0] = {158, 15, 0, HandShape::Fist};
    jump.arm[1] = {60, 95, 0, HandShape::Fist};
    jump.face = {1, 1, 0.5, 0, 0, 0};
    jump.sparkle = 0.5;
    Pose land = start;
    land.leg[0] = {20, 30, 0};
    land.leg[1] = {15, 28, 0};
    land.lean = 8;
    poses::flatFoot(land, 0);
    poses::flatFoot(land, 1);
    land.arm[0] = {155, 35, 0, HandShape::Fist};
    land.arm[1] = {45, 110, 0, HandShape::Fist};
    land.face = {1, 0.9, 0.5, 0, 0, 0};
    land.sparkle = 1;
    Pose pump = land;
    pump.arm[0] = {165, 10, 0, HandShape::Fist};
    pump.leg[0] = start.leg[0];
    pump.leg[1] = start.leg[1];
    pump.lean = 0;
    pump.sparkle = 0.7;
    return Timeline(start).to(3, dip).to(7, jump, Ease::Out).to(10, land, Ease::In).to(15, pump).frames();
}

// Victory: a jump that lands in a V with both fists up.
std::vector<Pose> finish(const PuppetStyle&) {
    Pose start = poses::stand();
    Pose dip = crouch();
    Pose jump = airborne(0.07);
    jump.arm[0] = {135, 25, 0, HandShape::Fist};
    jump.arm[1] = {195, 25, 0, HandShape::Fist};
    jump.face = {1, 1, 0.6, 0, 0, 0};
    jump.sparkle = 0.4;
    Pose victory = start;
    // A V seen from the side: one fist up in front, one up behind.
    victory.arm[0] = {140, 18, 0, HandShape::Fist};
    victory.arm[1] = {205, 18, 0, HandShape::Fist};
    poses::leanTo(victory, -5);
    victory.neck = -12;
    victory.face = {1, 1, 0.6, 0, 0, 0};
    victory.sparkle = 1;
    Pose proud = victory;
    proud.face = {1, 0.7, 0.5, 1, 0, 0};
    proud.sparkle = 0.8;
    return Timeline(start).to(4, dip).to(8, jump, Ease::Out).to(12, victory, Ease::In).to(15, proud).hold(17).frames();
}

} // namespace animations
