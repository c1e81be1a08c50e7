#pragma once

#include "FrameSpec.h"

#include <string>
#include <vector>

// The frames of every animation kind, in playing order.
namespace animations {

const std::vector<std::string>& trainerKinds();
const std::vector<std::string>& calibrationKinds();

// `predecessor` is the trainer before this one in the list (the morph starts from it).
std::vector<FrameSpec> build(const std::string& kind, const PuppetStyle& style, const PuppetStyle& predecessor);

// The morph frame from which the new look shows: the figure is edge-on, a quarter of the way round its spin.
inline constexpr int kMorphSwitchFrame = 7;

// Groups of kinds, each in its own source file.
std::vector<Pose> pushup(const PuppetStyle& s);
std::vector<Pose> calibration(const PuppetStyle& s, bool knees);
std::vector<Pose> what(const PuppetStyle& s);
std::vector<Pose> water(const PuppetStyle& s);
std::vector<Pose> watch(const PuppetStyle& s);
std::vector<Pose> thumbs(const PuppetStyle& s);
std::vector<Pose> ok(const PuppetStyle& s);
std::vector<Pose> stretch(const PuppetStyle& s, int number);
// The trainer's stance at both ends of the idle loop; the morph lands in it and the cheer sets off from it.
Pose idleStance(const PuppetStyle& s);
std::vector<Pose> idle(const PuppetStyle& s);
std::vector<Pose> morph(const PuppetStyle& s, const PuppetStyle& predecessor);
std::vector<Pose> cheer(const PuppetStyle& s);
std::vector<Pose> finish(const PuppetStyle& s);

} // namespace animations
