#include "Animations.h"

#include "Poses.h"
#include "Timeline.h"

#include <algorithm>
#include <functional>
#include <map>

namespace animations {

const std::vector<std::string>& trainerKinds() {
    static const std::vector<std::string> kinds = {"Pushup",   "Idle",     "Morph",    "Select",   "What",
                                                   "Water",    "Watch",    "Thumbs",   "OK",       "Stretch1",
                                                   "Stretch2", "Stretch3", "Stretch4", "Stretch5", "Finish"};
    return kinds;
}

const std::vector<std::string>& calibrationKinds() {
    static const std::vector<std::string> kinds = {"PushupsEasy", "PushupsNormal"};
    return kinds;
}

std::vector<FrameSpec> build(const std::string& kind, const PuppetStyle& style, const PuppetStyle& predecessor) {
    using Maker = std::function<std::vector<Pose>(const PuppetStyle&)>;
    static const std::map<std::string, Maker> makers = {
        {"Pushup", pushup},
        {"PushupsEasy", [](const PuppetStyle& s) { return calibration(s, true); }},
        {"PushupsNormal", [](const PuppetStyle& s) { return calibration(s, false); }},
        {"What", what},
        {"Water", water},
        {"Watch", watch},
        {"Thumbs", thumbs},
        {"OK", ok},
        {"Stretch1", [](const PuppetStyle& s) { return stretch(s, 1); }},
        {"Stretch2", [](const PuppetStyle& s) { return stretch(s, 2); }},
        {"Stretch3", [](const PuppetStyle& s) { return stretch(s, 3); }},
        {"Stretch4", [](const PuppetStyle& s) { return stretch(s, 4); }},
        {"Stretch5", [](const PuppetStyle& s) { return stretch(s, 5); }},
        {"Idle", idle},
        {"Select", cheer},
        {"Finish", finish},
    };
    std::vector<Pose> poses;
    if (kind == "Morph") {
        poses = morph(style, predecessor);
    } else {
        auto maker = makers.find(kind);
        if (maker == makers.end()) return {};
        poses = maker->second(style);
    }
    // The push-up positions, and the prompt that starts from one, are seen from closer.
    const bool close = kind == "Pushup" || kind == "What" || kind.starts_with("Pushups");
    const Camera camera = close ? poses::pushupCamera() : poses::standCamera();
    std::vector<FrameSpec> frames;
    const int n = static_cast<int>(poses.size());
    for (int i = 0; i < n; ++i) {
        FrameSpec f{style, poses[static_cast<size_t>(i)], camera};
        // Blending two looks would ghost one through the other (a cap over a bun): the look switches on one frame.
        if (kind == "Morph" && i < kMorphSwitchFrame) f.style = predecessor;
        // Every finish ends the workout in a shower of confetti, whatever the trainer's own reaction.
        if (kind == "Finish") f.pose.confetti = n > 1 ? 0.15 + 0.85 * double(i) / (n - 1) : 1.0;
        frames.push_back(f);
    }
    return frames;
}

} // namespace animations
