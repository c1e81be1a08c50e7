#pragma once

#include "PictureSpec.h"

#include <vector>

// Round badge icons of the history, reminders, settings and finish screens, the set strip's check mark, the
// spinner and the share button's glyph.
class IconPictures {
public:
    static void addTo(std::vector<PictureSpec>& out);
};
