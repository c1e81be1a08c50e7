#include "BrandPictures.h"

#include "Faces.h"
#include "Figures.h"
#include "Glyphs.h"
#include "Palette.h"
#include "Wordmark.h"

#include <cmath>
#include <string>

void BrandPictures::addTo(std::vector<PictureSpec>& out) {
    out.push_back({"splash.jpg", 2048, 1152, splash});
    out.push_back({"appIcon.png", 256, 256, [](Canvas& c) {
                       Faces::tile(c, Palette::mainBlue);
                       Figures::withPhone(c, 28, 78, 200, Palette::white, Palette::mainBlueDark, 1.35);
                   }});
    out.push_back({"exportIcon.png", 800, 800, [](Canvas& c) {
                       background(c);
                       Figures::withPhone(c, 120, 150, 560, Palette::white, Palette::mainBlueDark);
                       Wordmark::draw(c, "Tapdown", 400, 640, 150, Palette::white);
                   }});
    out.push_back({"notifReg.jpg", 1024, 512, [](Canvas& c) { notification(c, -1); }});
    for (int weeks = 1; weeks <= 4; ++weeks) {
        std::string path = "notif" + std::to_string(weeks) + "w.jpg";
        out.push_back({path, 1024, 512, [weeks](Canvas& c) { notification(c, weeks); }});
    }
}

void BrandPictures::background(Canvas& c) {
    const double w = c.width();
    const double h = c.height();
    c.fillRect(0, 0, w, h, Palette::mainBlue);
    // Two large soft circles give the flat field a little depth without a gradient.
    c.circle(w * 0.85, h * 0.1, h * 0.55);
    c.fill(Palette::white, 0.07);
    c.circle(w * 0.1, h * 1.0, h * 0.45);
    c.fill(Palette::mainBlueDark, 0.35);
}

void BrandPictures::splash(Canvas& c) {
    background(c);
    // Everything important stays inside the middle 4:3 so a cover fit on any screen keeps it.
    Figures::withPhone(c, 624, 300, 800, Palette::white, Palette::mainBlueDark);
    Wordmark::draw(c, "Tapdown", 1024, 900, 200, Palette::white);
}

void BrandPictures::notification(Canvas& c, int weeks) {
    background(c);
    Figures::withPhone(c, 80, 120, 520, Palette::white, Palette::mainBlueDark);
    if (weeks < 0)
        Glyphs::clock(c, 800, 256, 330, Palette::white, Palette::mainBlue);
    else
        Glyphs::calendar(c, 800, 266, 330, Palette::white, Palette::mainBlue, weeks);
}
