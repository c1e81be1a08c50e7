/*
 * Appends entries to the picture list, each a path, a pixel size and a function that paints it.
 * addTo itself paints nothing; the stored functions do so once they are called with a Canvas.
 * Where a glyph is used, the face is painted first, because later fills cover earlier ones. The
 * two helpers scale with the canvas, whereas the painters with literal coordinates fit only the
 * size listed beside them.
 */
#include "ButtonPictures.h"

#include "Faces.h"
#include "Glyphs.h"
#include "Palette.h"

namespace {

void drawCheckBox(Canvas& c, bool ticked) {
    // Sizes derive from the width alone, so the canvas must be square. At 160 pixels the margin is
    // 12.8 and the box 134.4 wide.
    double s = c.width();
    double m = s * 0.08;
    c.roundedRect(m, m, s - 2 * m, s - 2 * m, s * 0.18);
    if (ticked) {
        c.fill(Palette::mainBlue);
        Glyphs::check(c, s / 2, s / 2, s * 0.78, Palette::white, 0.15);
    } else {
        // Same outer size as the ticked face: a blue rim inside the box, not a stroke around it.
        c.fill(Palette::mainBlue);
        const double rim = s * 0.07;
        // Taking the rim off the radius as well keeps both corners concentric, so the rim is
        // equally wide all round: at 160 pixels, 28.8 - 11.2 = 17.6.
        c.roundedRect(m + rim, m + rim, s - 2 * (m + rim), s - 2 * (m + rim), s * 0.18 - rim);
        c.fill(Palette::white);
        Glyphs::cross(c, s / 2, s / 2, s * 0.62, Palette::lightGrey, 0.15);
    }
}

void drawRoundButton(Canvas& c, uint32_t rgb, void (*glyph)(Canvas&, double, double, double, uint32_t)) {
    Faces::disc(c, rgb);
    glyph(c, c.width() / 2.0, c.height() / 2.0, c.width() * 0.62, Palette::white);
}

} // namespace

void ButtonPictures::addTo(std::vector<PictureSpec>& out) {
    // Wide enough for 40 % of a 2048-pixel screen without upscaling.
    out.push_back(
        {"btnMain.png", 840, 240, [](Canvas& c) { Faces::pill(c, Palette::mainBlue, Palette::mainBlueDark); }});
    out.push_back(
        {"btnYes.png", 600, 180, [](Canvas& c) { Faces::pill(c, Palette::mainBlue, Palette::mainBlueDark); }});
    out.push_back({"btnNo.png", 600, 180, [](Canvas& c) { Faces::pill(c, Palette::noGrey, Palette::darkBlue); }});
    out.push_back({"btnPlay.png", 320, 320, [](Canvas& c) { drawRoundButton(c, Palette::mainBlue, Glyphs::play); }});
    out.push_back({"btnStop.png", 320, 320, [](Canvas& c) { drawRoundButton(c, Palette::stopRed, Glyphs::stop); }});
    out.push_back({"btnHistory.png", 192, 192, [](Canvas& c) {
                       Faces::disc(c, Palette::mainBlue);
                       Glyphs::barChart(c, 96, 94, 110, Palette::white);
                   }});
    out.push_back({"btnSettings.png", 192, 192, [](Canvas& c) {
                       Faces::disc(c, Palette::mainBlue);
                       Glyphs::gear(c, 96, 96, 124, Palette::white, Palette::mainBlue);
                   }});
    // The two chevrons sit 12 pixels either side of the centre at 192, mirrored, so shift both
    // together.
    out.push_back({"iconArrowLeft.png", 384, 384, [](Canvas& c) {
                       Faces::disc(c, Palette::mainBlue);
                       Glyphs::chevron(c, 180, 192, 230, true, Palette::white);
                   }});
    out.push_back({"iconArrowRight.png", 384, 384, [](Canvas& c) {
                       Faces::disc(c, Palette::mainBlue);
                       Glyphs::chevron(c, 204, 192, 230, false, Palette::white);
                   }});
    out.push_back({"chkBoxX.png", 160, 160, [](Canvas& c) { drawCheckBox(c, false); }});
    out.push_back({"chkBoxV.png", 160, 160, [](Canvas& c) { drawCheckBox(c, true); }});
}
