/*
 * Appends one picture recipe per icon to the caller's list; drawing happens later, when a recipe's
 * draw function is called with a canvas. Most icons lay a blue disc first and paint white shapes
 * over it, so the order of calls decides what stays visible. The named helpers scale with the
 * canvas width, while the lambdas use pixel positions that fit just the size given beside them.
 */
#include "IconPictures.h"

#include "Faces.h"
#include "Figures.h"
#include "Glyphs.h"
#include "Palette.h"

#include <cmath>

namespace {

// Changing this needs the lambdas in addTo changed too: they centre on a literal 160, half of this
// size.
constexpr int iconSize = 320;

void drawPushupsBadge(Canvas& c) {
    Faces::disc(c, Palette::mainBlue);
    double s = c.width();
    double w = s * 0.70;
    // The emblem's box is half as high as it is wide, so 0.25 would centre it; 0.26 lifts it
    // slightly. At 320 the box is 224 by 112 with its top at 101.76, which puts its middle 2.24
    // pixels above the canvas centre.
    Figures::withPhone(c, (s - w) / 2, s / 2 - w * 0.26, w, Palette::white, Palette::mainBlueDark, 1.35);
}

// A mid grey with darker rims: it shows on the white screens and on the dark layers alike.
void drawSpinnerRing(Canvas& c) {
    double s = c.width();
    c.circle(s / 2, s / 2, s * 0.40);
    c.stroke(0x9AA3AD, s * 0.11);
    // The band is 0.11 wide about radius 0.40, so its edges lie at 0.345 and 0.455. Each rim is
    // centred on an edge, and the outer one reaches 0.462, still inside the canvas half-width of
    // 0.5.
    for (double r : {0.40 - 0.055, 0.40 + 0.055}) {
        c.circle(s / 2, s / 2, s * r);
        c.stroke(0x6E7883, s * 0.014);
    }
}

void drawSpinnerSegment(Canvas& c) {
    double s = c.width();
    // Same radius and width as the ring so the segment runs exactly on it while turning about the centre.
    cairo_new_path(c.cr());
    // Cairo's angles grow clockwise on screen because y points down, so this quarter runs from the
    // top to the right. The path is cleared beforehand since cairo_arc would otherwise join any
    // current point to the arc's start with a line.
    cairo_arc(c.cr(), s / 2, s / 2, s * 0.40, -M_PI / 2, 0);
    c.stroke(Palette::mainBlue, s * 0.11);
}

// Camera counting: a camera looking up at a face, with three count ticks above it.
void drawCameraCount(Canvas& c) {
    Faces::disc(c, Palette::mainBlue);
    const double s = c.width();
    c.roundedRect(s * 0.24, s * 0.44, s * 0.52, s * 0.32, s * 0.06);
    c.fill(Palette::white);
    // The hump ends at 0.46, below the body's top at 0.44, so the two white shapes merge without a
    // gap.
    c.roundedRect(s * 0.40, s * 0.38, s * 0.20, s * 0.08, s * 0.03);
    c.fill(Palette::white);
    c.circle(s * 0.5, s * 0.60, s * 0.105);
    c.fill(Palette::mainBlue);
    c.circle(s * 0.5, s * 0.60, s * 0.055);
    c.fill(Palette::white);
    // The ticks stand at 0.38, 0.50 and 0.62 of the width, symmetrical about the camera.
    for (int i = -1; i <= 1; ++i)
        c.polyline({{s * (0.5 + 0.12 * i), s * 0.20}, {s * (0.5 + 0.12 * i), s * 0.30}}, s * 0.045, Palette::white);
}

} // namespace

void IconPictures::addTo(std::vector<PictureSpec>& out) {
    const int s = iconSize;
    out.push_back({"iconWorkouts.png", s, s, [](Canvas& c) {
                       Faces::disc(c, Palette::mainBlue);
                       // A negative week count asks the calendar for a check mark instead of
                       // filled rows.
                       Glyphs::calendar(c, 160, 168, 190, Palette::white, Palette::mainBlue, -1);
                   }});
    out.push_back({"iconPushups.png", s, s, drawPushupsBadge});
    out.push_back({"iconTime.png", s, s, [](Canvas& c) {
                       Faces::disc(c, Palette::mainBlue);
                       Glyphs::clock(c, 160, 160, 232, Palette::white, Palette::mainBlue);
                   }});
    out.push_back({"iconReminders.png", s, s, [](Canvas& c) {
                       Faces::disc(c, Palette::mainBlue);
                       Glyphs::bell(c, 160, 150, 200, Palette::white);
                   }});
    out.push_back({"iconRestTime.png", s, s, [](Canvas& c) {
                       Faces::disc(c, Palette::mainBlue);
                       Glyphs::stopwatch(c, 160, 158, 220, Palette::white, Palette::mainBlue);
                   }});
    // Two people talking: a language, tied to no country's flag.
    out.push_back({"iconLanguage.png", s, s, [](Canvas& c) {
                       Faces::disc(c, Palette::mainBlue);
                       Glyphs::speechBubble(c, 188, 118, 150, Palette::mainBlueLight, Palette::mainBlue);
                       // Drawn second so that the white bubble covers part of the lighter one and
                       // appears in front.
                       Glyphs::speechBubble(c, 142, 182, 172, Palette::white, Palette::mainBlue);
                   }});
    out.push_back({"iconCompleted.png", s, s, [](Canvas& c) {
                       Faces::disc(c, Palette::mainBlue);
                       c.circle(160, 160, 104);
                       c.stroke(Palette::white, 16);
                       Glyphs::check(c, 162, 160, 170, Palette::white, 0.17);
                   }});
    out.push_back({"checkMark.png", 128, 128, [](Canvas& c) {
                       Faces::disc(c, Palette::mainBlue);
                       Glyphs::check(c, 64, 66, 84, Palette::white, 0.18);
                   }});
    // The ring and its segment keep equal canvas sizes, because both derive radius and width from
    // the canvas and must coincide when overlaid.
    out.push_back({"spinnerRing.png", 256, 256, drawSpinnerRing});
    out.push_back({"spinnerSegment.png", 256, 256, drawSpinnerSegment});
    out.push_back({"iconCameraCount.png", s, s, drawCameraCount});
    // The settings' history tiles: handed out, and taken in (an arrow into a tray).
    out.push_back({"iconExportHistory.png", s, s, [](Canvas& c) {
                       Faces::disc(c, Palette::mainBlue);
                       Glyphs::share(c, 160, 160, 190, Palette::white);
                   }});
    out.push_back({"iconImportHistory.png", s, s, [](Canvas& c) {
                       Faces::disc(c, Palette::mainBlue);
                       c.polyline({{160, 70}, {160, 200}}, 24, Palette::white);
                       c.polyline({{108, 150}, {160, 202}, {212, 150}}, 24, Palette::white);
                       c.polyline({{92, 190}, {92, 240}, {228, 240}, {228, 190}}, 22, Palette::white);
                   }});
    // There is no disc here, so the white glyph needs a coloured ground wherever it is shown.
    out.push_back({"iconShare.png", 160, 160, [](Canvas& c) { Glyphs::share(c, 80, 80, 150, Palette::white); }});
}
