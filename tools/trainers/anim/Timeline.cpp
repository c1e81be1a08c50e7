/*
 * Turns key poses into one pose per frame by finding the two keys around a frame and blending them
 * with an eased weight.
 */
#include "Timeline.h"

#include <algorithm>

double ease(Ease e, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (e) {
    case Ease::Linear:
        return t;
    case Ease::InOut:
        return 0.5 - 0.5 * std::cos(std::numbers::pi * t);
    case Ease::In:
        return t * t;
    case Ease::Out:
        return 1 - (1 - t) * (1 - t);
    case Ease::OutBack: {
        const double c = 1.70158;
        double u = t - 1;
        // Overshoots before settling: t = 0.5 gives about 1.09, so the blend gets a weight above
        // 1.
        return 1 + (c + 1) * u * u * u + c * u * u;
    }
    }
    return t;
}

Timeline& Timeline::to(int frame, const Pose& pose, Ease e) {
    // Keeps key frames strictly rising, so at() never divides by zero: after a key at 9, asking
    // for 9 gives 10.
    keys_.push_back({std::max(frame, keys_.back().frame + 1), pose, e});
    return *this;
}

Pose Timeline::at(int frame) const {
    if (frame <= keys_.front().frame) return keys_.front().pose;
    for (size_t i = 1; i < keys_.size(); ++i) {
        const Key& a = keys_[i - 1];
        const Key& b = keys_[i];
        if (frame <= b.frame) {
            double t = double(frame - a.frame) / double(b.frame - a.frame);
            return Pose::blend(a.pose, b.pose, ease(b.ease, t));
        }
    }
    return keys_.back().pose;
}

std::vector<Pose> Timeline::frames() const {
    std::vector<Pose> out;
    // The last key's own frame counts: a last key at 15 gives 16 poses.
    for (int f = 0; f < length(); ++f)
        out.push_back(at(f));
    return out;
}
