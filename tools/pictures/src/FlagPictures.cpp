/*
 * Pairs each flag file name with the FlagShapes function that paints it. flagCard wraps that
 * function in a painter which prepares the card, lets the flag draw from its own origin, and
 * finishes with the rim.
 */
#include "FlagPictures.h"

#include "FlagShapes.h"
#include "Palette.h"

namespace {

// Less the 4-pixel margin on each side, the paint function gets 472 by 312 to fill.
constexpr int flagW = 480;
constexpr int flagH = 320;

// Every flag sits on the same rounded card with a faint rim, so white flags still show on the white tile.
PictureSpec flagCard(const char* path, void (*paint)(Canvas&, double, double)) {
    return {path, flagW, flagH, [paint](Canvas& c) {
                const double m = 4;
                const double w = flagW - 2 * m;
                const double h = flagH - 2 * m;
                cairo_save(c.cr());
                c.roundedRect(m, m, w, h, 18);
                cairo_clip(c.cr());
                // Moves the origin to the card's corner, because the flag functions draw from (0,
                // 0). The clip was set before this, in canvas coordinates.
                cairo_translate(c.cr(), m, m);
                paint(c, w, h);
                cairo_restore(c.cr());
                // cairo_clip used up the first path, so it is built again. Stroking after the
                // restore keeps the rim's outer half from being clipped away.
                c.roundedRect(m, m, w, h, 18);
                c.stroke(Palette::darkBlue, 3, 0.28);
            }};
}

} // namespace

void FlagPictures::addTo(std::vector<PictureSpec>& out) {
    out.push_back(flagCard("flagEng.png", FlagShapes::unitedStates));
    out.push_back(flagCard("flagHeb.png", FlagShapes::israel));
    out.push_back(flagCard("flagIta.png", FlagShapes::italy));
    out.push_back(flagCard("flagZhong.png", FlagShapes::china));
    out.push_back(flagCard("flagZhongTrad.png", FlagShapes::taiwan));
    out.push_back(flagCard("flagEsp.png", FlagShapes::spain));
    out.push_back(flagCard("flagFre.png", FlagShapes::france));
    out.push_back(flagCard("flagRus.png", FlagShapes::russia));
    out.push_back(flagCard("flagGer.png", FlagShapes::germany));
    out.push_back(flagCard("flagPor.png", FlagShapes::brazil));
    out.push_back(flagCard("flagJap.png", FlagShapes::japan));
    out.push_back(flagCard("flagTur.png", FlagShapes::turkey));
    out.push_back(flagCard("flagCze.png", FlagShapes::czechia));
    out.push_back(flagCard("flagPol.png", FlagShapes::poland));
}
