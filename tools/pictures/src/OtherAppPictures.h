#pragma once

#include "PictureSpec.h"

#include <vector>

// Buttons of the maker's other apps (sit-ups, squats, plank, pull-ups, in the order of their store links).
class OtherAppPictures {
public:
    static void addTo(std::vector<PictureSpec>& out);
};
