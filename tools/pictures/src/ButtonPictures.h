#pragma once

#include "PictureSpec.h"

#include <vector>

// Faces of the app's buttons and check boxes: the wide main button, message-box answers, play/stop, the small
// round image buttons and the trainer-selection arrows.
class ButtonPictures {
public:
    static void addTo(std::vector<PictureSpec>& out);
};
