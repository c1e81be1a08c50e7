/*
 * Appends one tile button per pose, a white figure centred on a coloured tile. The array order
 * sets the file numbers, so btnOtherApp1.png is the sit-up and reordering entries changes which
 * picture each name holds.
 */
#include "OtherAppPictures.h"

#include "Faces.h"
#include "Figures.h"
#include "Palette.h"

#include <string>

void OtherAppPictures::addTo(std::vector<PictureSpec>& out) {
    struct App {
        Figures::Pose pose;
        uint32_t rgb;
    };
    const App apps[] = {{Figures::Pose::situp, Palette::currentBlue},
                        {Figures::Pose::squat, Palette::titleBlue},
                        {Figures::Pose::plank, Palette::mainBlue},
                        {Figures::Pose::pullup, Palette::futureBlue}};
    int n = 0;
    for (const App& app : apps) {
        std::string path = "btnOtherApp" + std::to_string(++n) + ".png";
        // Captured by value, because draw runs after the loop and its array are gone.
        out.push_back({path, 384, 384, [app](Canvas& c) {
                           Faces::tile(c, app.rgb);
                           double w = 260;
                           double h = w * Figures::aspect(app.pose);
                           Figures::draw(c, app.pose, (384 - w) / 2, (384 - h) / 2, w, Palette::white, 1.3);
                       }});
    }
}
