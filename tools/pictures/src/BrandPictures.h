#pragma once

#include "PictureSpec.h"

#include <vector>

// Pictures that show the app itself: the splash, the desktop icon, the export picture shared when none is given,
// and the notification pictures.
class BrandPictures {
public:
    static void addTo(std::vector<PictureSpec>& out);

private:
    static void background(Canvas& c);
    static void splash(Canvas& c);
    static void appIcon(Canvas& c);
    static void notification(Canvas& c, int weeks);
};
