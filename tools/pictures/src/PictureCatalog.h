#pragma once

#include "PictureSpec.h"

#include <vector>

// Every packaged picture, with its path relative to the package folder (all under "assets/").
class PictureCatalog {
public:
    static std::vector<PictureSpec> all();
};
