#pragma once

#include "PictureSpec.h"

#include <vector>

// The selfie share card: its frame, its two buttons, and the hand of the swipe help shown over it.
class CardPictures {
public:
    static void addTo(std::vector<PictureSpec>& out);

private:
    static void frame(Canvas& c);
    static void swipeHand(Canvas& c);
};
