#pragma once

#include "PictureSpec.h"

#include <vector>

// The set-up scene of the first run: the floor, the book on it and the hand that puts the phone down.
class ScenePictures {
public:
    static void addTo(std::vector<PictureSpec>& out);

private:
    static void floor(Canvas& c);
    static void book(Canvas& c);
    static void handPhone(Canvas& c);
};
