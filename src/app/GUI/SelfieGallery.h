#pragma once
#include <memory>
#include <vector>

#include "engine/PagedList.h"

namespace engine {
class Texture;
}

// The push selfies side by side, one a page, swiped through and snapping to whole pages.
class SelfieGallery : public engine::PagedList {
public:
    SelfieGallery(float width, float height);

    // The pictures the camera kept, in the order taken, as the pages.
    void refresh();
    // The picture on the page on show; past the last page the last picture; none without pages.
    std::shared_ptr<engine::Texture> getSelfie() const;
    int numSelfies() const { return int(_pictures.size()); }

private:
    std::vector<std::shared_ptr<engine::Texture>> _pictures;
};
