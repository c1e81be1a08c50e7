#pragma once

#include "Canvas.h"

#include <cstdint>
#include <string>

// The app's name set in Lato Black (the packaged face's heavy sibling from the same Debian package), centred.
class Wordmark {
public:
    static void draw(Canvas& c, const std::string& text, double cx, double baselineY, double size, uint32_t rgb);
};
