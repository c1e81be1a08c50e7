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

// The morph frame from which the new look shows, hidden behind the brightest frame of a flash.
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
std::vector<Pose> idle(const PuppetStyle& s);
std::vector<Pose> morph(const PuppetStyle& s);
std::vector<Pose> cheer(const PuppetStyle& s);
std::vector<Pose> finish(const PuppetStyle& s);

} // namespace animations
