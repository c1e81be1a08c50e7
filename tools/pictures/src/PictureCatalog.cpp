#include "PictureCatalog.h"

#include "BrandPictures.h"
#include "ButtonPictures.h"
#include "CardPictures.h"
#include "FlagPictures.h"
#include "IconPictures.h"
#include "OtherAppPictures.h"
#include "ScenePictures.h"

// Gathers the specs from every picture group into one list, in call order, then prefixes each path
// with the folder. The groups must therefore supply bare names, or the prefix would appear twice.
std::vector<PictureSpec> PictureCatalog::all() {
    std::vector<PictureSpec> specs;
    BrandPictures::addTo(specs);
    ScenePictures::addTo(specs);
    ButtonPictures::addTo(specs);
    IconPictures::addTo(specs);
    FlagPictures::addTo(specs);
    CardPictures::addTo(specs);
    OtherAppPictures::addTo(specs);
    for (PictureSpec& spec : specs)
        spec.path = "assets/" + spec.path;
    return specs;
}
