#pragma once

#include "Pose.h"
#include "PuppetStyle.h"

// World positions and absolute angles of every joint of a posed puppet (index 0 near, 1 far).
struct Skeleton {
    double torsoAngle = 90, neckAngle = 90, headAngle = 90;
    Vec2 hip, neckBase, headBase;
    Vec2 shoulder[2], elbow[2], wrist[2];
    double upperAngle[2]{}, foreAngle[2]{}, handAngle[2]{};
    Vec2 hipJoint[2], knee[2], ankle[2];
    double thighAngle[2]{}, shinAngle[2]{}, footAngle[2]{};

    // Sizes after scaling by the trainer's height.
    double torsoLen = 0, chestDepth = 0, headR = 0;

    static Skeleton build(const PuppetStyle& style, const Pose& pose);

    // Sole points of a foot: heel and toe on the floor line of a flat foot.
    Vec2 heel(const PuppetStyle& s, int leg) const;
    Vec2 toe(const PuppetStyle& s, int leg) const;
    void translate(Vec2 d);
};
