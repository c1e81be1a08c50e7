#pragma once

#include "FrameSpec.h"
#include "Skeleton.h"

// Postures and cameras the animations start from.
namespace poses {

Camera standCamera();
// The push-up camera: closer, the figure centred along the floor.
Camera pushupCamera();

Pose stand();
// A push-up position; `height` 0 is the lowest point, 1 arms straight. `knees` for the easy variant.
Pose pushup(const PuppetStyle& style, double height, bool knees);

// Sets the ankle so that the foot lies flat on the floor.
void flatFoot(Pose& p, int leg);
// Tilts the torso while the legs keep their stance (leg angles are measured from the torso).
void leanTo(Pose& p, double lean);
// Reaches the arm's wrist to a world point of the posed figure.
void reach(Pose& p, int arm, Vec2 target, double weight = 1.0);

} // namespace poses
