#pragma once

#include "Pose.h"

#include <vector>

enum class Ease { Linear, InOut, In, Out, OutBack };

double ease(Ease e, double t);

// Key poses at frame numbers; the frames between are blended with the ease of the key they run to.
class Timeline {
public:
    explicit Timeline(const Pose& start) { keys_.push_back({0, start, Ease::Linear}); }

    Timeline& to(int frame, const Pose& pose, Ease e = Ease::InOut);
    Timeline& hold(int frame) { return to(frame, keys_.back().pose, Ease::Linear); }
    const Pose& last() const { return keys_.back().pose; }
    int length() const { return keys_.back().frame + 1; }
    Pose at(int frame) const;
    std::vector<Pose> frames() const;

private:
    struct Key {
        int frame;
        Pose pose;
        Ease ease;
    };
    std::vector<Key> keys_;
};
