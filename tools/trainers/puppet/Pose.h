#pragma once

#include "Vec2.h"

#include <cmath>

enum class HandShape { Open, Flat, Fist, Thumb, Ok, Grip, PalmUp };

// Joint angles in degrees, relative to the parent bone. Arms and legs: 0 hangs along the torso,
// positive flex swings forward; elbows bend forward, knees backward.
struct ArmPose {
    double flex = 4, elbow = 12, wrist = 0;
    HandShape hand = HandShape::Open;
    double ik = 0; // 0..1: how far the wrist is pulled to `target` (hands on the floor)
    Vec2 target;
    double handWorld = NAN; // absolute hand angle when set (a palm flat on the floor)
    double upperScale = 1;  // seen length of the upper arm: below 1 when the elbow swings out towards the viewer
};

struct LegPose {
    double flex = 0, knee = 0, ankle = 0;
};

enum class Ground {
    None, // root as given
    Feet, // lowest sole point on the floor, the plant leg's ankle at plantX
    Toe,  // near toe tip on the floor at plantX (push-up)
    Knee  // near knee on the floor at plantX (knee push-up)
};

struct Face {
    double smile = 0.3, open = 0, brow = 0, closed = 0, look = 0, wink = 0;
};

// One frame's posture, expression and props of a puppet; blends field by field.
struct Pose {
    Vec2 root;                 // hip joint
    double lean = 0;           // torso forward from upright
    double neck = 0, head = 0; // forward bends
    double breath = 0;         // 0 exhaled .. 1 chest full
    ArmPose arm[2];            // 0 near the viewer, 1 far
    LegPose leg[2];
    Face face;
    Ground ground = Ground::Feet;
    int plantLeg = 0;
    double plantX = 0;
    double lift = 0;     // extra height above the ground (a jump)
    double bottle = 0;   // water bottle in the near hand
    double question = 0; // question mark over the head
    double sparkle = 0;
    double hairSwing = 0; // degrees the hanging hair trails behind
    double turn = 0;      // degrees turned about the vertical axis (a spin): drawn squashed, mirrored past a quarter
    double confetti = 0;  // 0..1: how far a shower of confetti has fallen (the finish)

    static Pose blend(const Pose& a, const Pose& b, double t);
};
