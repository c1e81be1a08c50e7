/*
 * Mixes two poses into one between them: numbers and points move linearly with t, while values
 * with no halfway, such as hand shapes, switch at t = 0.5.
 */
#include "Pose.h"

namespace {

ArmPose blendArm(const ArmPose& a, const ArmPose& b, double t) {
    ArmPose o;
    o.flex = lerp(a.flex, b.flex, t);
    o.elbow = lerp(a.elbow, b.elbow, t);
    o.wrist = lerp(a.wrist, b.wrist, t);
    o.hand = t < 0.5 ? a.hand : b.hand;
    o.ik = lerp(a.ik, b.ik, t);
    o.upperScale = lerp(a.upperScale, b.upperScale, t);
    // An arm with ik 0 does not use its target, so the other arm's is taken whole; blending ik 0
    // to 1 at t = 0.25 pulls by 0.25 straight towards b's target.
    o.target = a.ik == 0 ? b.target : (b.ik == 0 ? a.target : lerp(a.target, b.target, t));
    // NAN means unset and would spread through lerp, so if either side is unset the angle switches
    // halfway.
    if (std::isnan(a.handWorld) || std::isnan(b.handWorld))
        o.handWorld = t < 0.5 ? a.handWorld : b.handWorld;
    else
        o.handWorld = lerp(a.handWorld, b.handWorld, t);
    return o;
}

} // namespace

Pose Pose::blend(const Pose& a, const Pose& b, double t) {
    // Supplies ground and plantLeg, which nothing below blends.
    Pose o = t < 0.5 ? a : b;
    o.root = lerp(a.root, b.root, t);
    o.lean = lerp(a.lean, b.lean, t);
    o.neck = lerp(a.neck, b.neck, t);
    o.head = lerp(a.head, b.head, t);
    o.breath = lerp(a.breath, b.breath, t);
    for (int i = 0; i < 2; ++i) {
        o.arm[i] = blendArm(a.arm[i], b.arm[i], t);
        o.leg[i].flex = lerp(a.leg[i].flex, b.leg[i].flex, t);
        o.leg[i].knee = lerp(a.leg[i].knee, b.leg[i].knee, t);
        o.leg[i].ankle = lerp(a.leg[i].ankle, b.leg[i].ankle, t);
    }
    o.face.smile = lerp(a.face.smile, b.face.smile, t);
    o.face.open = lerp(a.face.open, b.face.open, t);
    o.face.brow = lerp(a.face.brow, b.face.brow, t);
    o.face.closed = lerp(a.face.closed, b.face.closed, t);
    o.face.look = lerp(a.face.look, b.face.look, t);
    o.face.wink = lerp(a.face.wink, b.face.wink, t);
    o.plantX = lerp(a.plantX, b.plantX, t);
    o.lift = lerp(a.lift, b.lift, t);
    o.bottle = lerp(a.bottle, b.bottle, t);
    o.question = lerp(a.question, b.question, t);
    o.sparkle = lerp(a.sparkle, b.sparkle, t);
    o.confetti = lerp(a.confetti, b.confetti, t);
    o.hairSwing = lerp(a.hairSwing, b.hairSwing, t);
    // Degrees are not wrapped: 350 to 10 runs back through 180.
    o.turn = lerp(a.turn, b.turn, t);
    return o;
}
