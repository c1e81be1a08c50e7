#include "CardPictures.h"

#include "Faces.h"
#include "Glyphs.h"
#include "Palette.h"

void CardPictures::addTo(std::vector<PictureSpec>& out) {
    // The card lays itself out from this picture's size; 1000 wide suits its 40-pixel caption.
    out.push_back({"selfieCardBG.png", 1000, 760, frame});
    // Button height is a 5.5th of the card's; two of them leave a third of the spare width between and beside.
    out.push_back({"btnCardShare.png", 400, 138, [](Canvas& c) {
                       Faces::pill(c, Palette::mainBlue, Palette::mainBlueDark);
                       Glyphs::share(c, 200, 64, 104, Palette::white);
                   }});
    out.push_back({"btnCardPost.png", 400, 138, [](Canvas& c) {
                       Faces::pill(c, Palette::titleBlue, Palette::futureBlue);
                       Glyphs::speechBubble(c, 200, 66, 108, Palette::white, Palette::titleBlue);
                   }});
    out.push_back({"swipeHand.png", 320, 400, swipeHand});
}

void CardPictures::frame(Canvas& c) {
    const double w = c.width();
    const double h = c.height();
    c.roundedRect(0, 0, w, h, 28);
    c.fill(Palette::mainBlue);
    c.roundedRect(8, 8, w - 16, h - 16, 22);
    c.fill(Palette::white);
    c.roundedRect(16, 16, w - 32, h - 32, 16);
    c.fill(Palette::bgGrey);
}

void CardPictures::swipeHand(Canvas& c) {
    // Drawn twice: fat dark strokes first, then the white shapes on top, so only the outer outline shows.
    auto shapes = [&](uint32_t rgb, double grow) {
        c.polyline({{150, 50}, {150, 200}}, 66 + grow, rgb);
        c.roundedRect(92 - grow / 2, 170 - grow / 2, 178 + grow, 190 + grow, 56 + grow / 2);
        c.fill(rgb);
        for (int i = 0; i < 3; ++i)
            c.polyline({{200, 196 + i * 46.0}, {246, 196 + i * 46.0}}, 50 + grow, rgb);
        c.polyline({{112, 272}, {62, 222}}, 56 + grow, rgb);
        c.roundedRect(118 - grow / 2, 340 - grow / 2, 134 + grow, 60 + grow, 8);
        c.fill(rgb);
    };
    shapes(Palette::darkBlue, 16);
    shapes(Palette::white, 0);
    // Finger joints as short creases.
    for (int i = 0; i < 2; ++i)
        c.polyline({{206, 219 + i * 46.0}, {232, 219 + i * 46.0}}, 5, Palette::lightGrey);
    c.fillRect(118, 360, 134, 40, Palette::mainBlue);
}
