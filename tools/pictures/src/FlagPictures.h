#pragma once

#include "PictureSpec.h"

#include <vector>

// The fourteen language flags, one per interface locale, drawn from their geometry on a common 3:2 card.
class FlagPictures {
public:
    static void addTo(std::vector<PictureSpec>& out);
};
