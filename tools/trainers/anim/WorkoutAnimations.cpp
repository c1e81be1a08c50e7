#include "Animations.h"

#include "Poses.h"
#include "Timeline.h"

namespace animations {

namespace {

std::vector<Pose> sweep(const PuppetStyle& s, int frames, bool knees, bool fromTop) {
    std::vector<Pose> out;
    for (int i = 0; i < frames; ++i) {
        double t = ease(Ease::InOut, double(i) / (frames - 1));
        out.push_back(poses::pushup(s, fromTop ? 1 - t : t, knees));
    }
    return out;
}

} // namespace

// From the lowest to the highest position; the clip plays it up, and reversed down.
std::vector<Pose> pushup(const PuppetStyle& s) {
    return sweep(s, 16, false, false);
}

// Played there and back from the top.
std::vector<Pose> calibration(const PuppetStyle& s, bool knees) {
    return sweep(s, 14, knees, true);
}

// Waiting at the bottom for the user: looks up, lifts a hand, puzzled.
std::vector<Pose> what(const PuppetStyle& s) {
    Pose low = poses::pushup(s, 0, false);
    Pose up = poses::pushup(s, 0.35, false);
    up.neck = -38;
    up.head = -12;
    up.face = {-0.1, 0.15, 0.9, 0, 1, 0};
    Pose ask = up;
    ask.arm[0].ik = 0;
    ask.arm[0].handWorld = NAN;
    ask.arm[0].flex = 130;
    ask.arm[0].elbow = 100;
    ask.arm[0].wrist = -45;
    ask.arm[0].hand = HandShape::PalmUp;
    ask.face = {-0.3, 0.3, 1.0, 0, 1, 0};
    ask.question = 1;
    Pose tilt = ask;
    tilt.head = -20;
    tilt.neck = -40;
    return Timeline(low).to(4, up).to(8, ask, Ease::Out).to(11, tilt).hold(13).frames();
}

} // namespace animations
