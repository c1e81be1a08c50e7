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
    out.push_back({"appIcon.png", 256, 256, appIcon});
    // The theme's sizes and the web manifest's (192, 512), each drawn at its own size rather than scaled.
    for (int size : {16, 24, 32, 48, 64, 128, 192, 256, 512})
        out.push_back({"icons/icon-" + std::to_string(size) + ".png", size, size, appIcon});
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

void BrandPictures::appIcon(Canvas& c) {
    // A bold silhouette in a few thick strokes, so it reads at 16 px: body and arm have a floor width in
    // pixels; the floor and the phone join only where there are pixels enough for them.
    const double s = c.width();
    auto px = [s](double unit, double minPixels) { return std::max(unit * s, minPixels); };
    const double inset = s <= 24 ? 0 : s * 0.03;
    c.roundedRect(inset, inset, s - 2 * inset, s - 2 * inset, s * 0.22);
    c.fill(Palette::mainBlue);
    // Nearly level, as at the top of a push-up: the straight arm stands clear under the shoulder and the head
    // rounds off the line ahead of it.
    const Canvas::Point feet{0.12 * s, 0.69 * s}, hips{0.42 * s, 0.595 * s}, shoulder{0.66 * s, 0.515 * s},
        hand{0.67 * s, 0.775 * s};
    if (s >= 48) c.polyline({{0.08 * s, 0.80 * s}, {0.92 * s, 0.80 * s}}, px(0.025, 1.5), Palette::white, 0.55);
    if (s >= 48) {
        c.roundedRect(0.74 * s, 0.755 * s, 0.17 * s, 0.045 * s, 0.012 * s);
        c.fill(Palette::phoneBody);
    }
    c.polyline({feet, hips}, px(0.12, 2.4), Palette::white);
    c.polyline({hips, shoulder}, px(0.17, 3.2), Palette::white);
    c.polyline({shoulder, hand}, px(0.10, 2.2), Palette::white);
    c.circle(0.81 * s, 0.43 * s, px(0.105, 2.6));
    c.fill(Palette::white);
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
