#include "BrandPictures.h"

#include "Faces.h"
#include "Figures.h"
#include "Glyphs.h"
#include "Palette.h"
#include "Wordmark.h"

#include <algorithm>
#include <cmath>
#include <string>

void BrandPictures::addTo(std::vector<PictureSpec>& out) {
    out.push_back({"splash.jpg", 2048, 1152, splash});
    out.push_back({"appIcon.png", 256, 256, [](Canvas& c) {
                       Faces::tile(c, Palette::mainBlue);
                       // Centred on the tile and drawn heavy, so figure and phone survive 32 px; the phone is a
                       // dark slab with a white rim rather than an outline.
                       const double x = 30, y = 62, w = 200, weight = 1.9;
                       const double phoneH = w * 0.045 * weight;
                       Figures::draw(c, Figures::Pose::pushupUp, x, y, w, Palette::white, weight);
                       Glyphs::phone(c, x + w * 0.77, y + w * 0.485 - phoneH, w * 0.23, phoneH, Palette::white,
                                     Palette::phoneBody);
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
    if (weeks < 0) {
        background(c);
        Figures::withPhone(c, 80, 120, 520, Palette::white, Palette::mainBlueDark);
        Glyphs::clock(c, 800, 256, 330, Palette::white, Palette::mainBlue);
        return;
    }
    // The longer away, the warmer the colour and the further down the figure: four pictures that differ at a
    // glance, each with its number of weeks large on the calendar page.
    const uint32_t grounds[] = {Palette::mainBlue, 0x1E9E7A, 0xF08A24, Palette::stopRed};
    const uint32_t shades[] = {Palette::mainBlueDark, 0x157F62, 0xC96D14, 0xB8363A};
    const Figures::Pose poses[] = {Figures::Pose::pushupUp, Figures::Pose::pushupDown, Figures::Pose::plank,
                                   Figures::Pose::situp};
    const int i = std::clamp(weeks, 1, 4) - 1;
    const double w = c.width(), h = c.height();
    c.fillRect(0, 0, w, h, grounds[i]);
    c.circle(w * 0.85, h * 0.1, h * 0.55);
    c.fill(Palette::white, 0.08);
    c.circle(w * 0.1, h * 1.0, h * 0.45);
    c.fill(shades[i], 0.45);
    if (i < 2)
        Figures::withPhone(c, 80, 120, 520, Palette::white, shades[i]);
    else if (i == 2)
        Figures::draw(c, poses[i], 80, 120, 520, Palette::white);
    else
        Figures::draw(c, poses[i], 120, 20, 420, Palette::white);
    Glyphs::calendar(c, 800, 266, 330, Palette::white, grounds[i], 0);
    Wordmark::draw(c, std::to_string(weeks), 800, 374, 190, grounds[i]);
}
