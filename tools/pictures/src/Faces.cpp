/*
 * Paints the shared button and icon backgrounds, sized in proportion to the canvas so that they
 * keep their look at different resolutions.
 */
#include "Faces.h"

void Faces::pill(Canvas& c, uint32_t rgb, uint32_t lipRgb) {
    double m = c.height() * 0.04;
    double w = c.width() - 2 * m;
    double h = c.height() - 2 * m;
    double r = h * 0.32;
    c.roundedRect(m, m, w, h, r);
    c.fill(lipRgb);
    // Same top but shorter, so the lip colour stays visible below: 14.4 pixels on a 240-pixel
    // canvas.
    c.roundedRect(m, m, w, h - c.height() * 0.06, r);
    c.fill(rgb);
}

void Faces::disc(Canvas& c, uint32_t rgb) {
    double s = c.width();
    c.circle(s / 2, c.height() / 2.0, s * 0.47);
    c.fill(rgb);
}

void Faces::tile(Canvas& c, uint32_t rgb, double radiusFactor) {
    double m = c.width() * 0.03;
    c.roundedRect(m, m, c.width() - 2 * m, c.height() - 2 * m, c.width() * radiusFactor);
    c.fill(rgb);
}
