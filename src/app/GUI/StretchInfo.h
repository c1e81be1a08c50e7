#pragma once
#include <string>

// One stretch of the rest trainer: its animation and the frames at which its later parts begin.
struct StretchInfo {
    static constexpr int NO_SECOND_STRETCH = -1;

    std::string name;
    // First frame of the half-time part (0 when the stretch is one part).
    int firstPause = 0;
    // First frame of the closing part, or NO_SECOND_STRETCH for a one-part stretch that closes by
    // playing backwards.
    int secondPause = NO_SECOND_STRETCH;

    bool hasSecondPause() const { return secondPause != NO_SECOND_STRETCH; }
};
