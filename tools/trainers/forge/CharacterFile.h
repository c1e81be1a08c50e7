#pragma once

#include "PuppetStyle.h"

#include <string>
#include <vector>

// The committed description of the six trainers, in list order, and of the calibration figure.
struct CharacterFile {
    std::vector<PuppetStyle> trainers;
    PuppetStyle calibration;

    bool load(const std::string& path, std::string& error);
    // The trainer before `index` in the list, wrapping around (the first one's is the last).
    const PuppetStyle& predecessor(size_t index) const;
};
