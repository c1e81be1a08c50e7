/*
 * Shows the camera's kept pictures as pages. refresh copies the list and builds one page per
 * picture in the same order, which lets getSelfie use the page number as an index.
 */
#include "GUI/SelfieGallery.h"

#include <algorithm>

#include "Camera/SelfieCam.h"
#include "GUI/DisplayHub.h"
#include "engine/Image.h"

SelfieGallery::SelfieGallery(float width, float height) : engine::PagedList(width, height, DisplayHub::juggler()) {
    setName("selfieGallery");
}

void SelfieGallery::refresh() {
    _pictures = SelfieCam::arrSelfies();
    std::vector<std::shared_ptr<engine::DisplayObject>> items;
    for (const auto& picture : _pictures) {
        auto image = std::make_shared<engine::Image>(picture);
        image->setTouchable(false); // the list takes the swipes
        items.push_back(image);
    }
    setItems(items);
    scrollToPage(0, 0);
}

std::shared_ptr<engine::Texture> SelfieGallery::getSelfie() const {
    if (_pictures.empty() || currentPage() < 0) return nullptr;
    // With three pictures and page 3 reported, min(3, 2) gives the last one.
    return _pictures[size_t(std::min(currentPage(), int(_pictures.size()) - 1))];
}
