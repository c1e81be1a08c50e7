#pragma once

#include "Shapes.h"

#include <cairo.h>

// Draws a group of overlapping pieces in two passes: first every piece's outline (a dark ink with a
// trace of the piece's colour), then every fill. The fills hide the lines inside the group, so the pieces read as
// one silhouette while the group keeps its outline against what lies behind it.
class Ink {
public:
    Ink(cairo_t* cr, double lineWidth) : cr_(cr), lineWidth_(lineWidth) {}

    cairo_t* cr() const { return cr_; }
    bool outlining() const { return outlining_; }
    double lineWidth() const { return lineWidth_; }

    template <typename Paint> void group(Paint&& paint) {
        outlining_ = true;
        paint();
        outlining_ = false;
        paint();
    }

    // The current path, filled in `color`, or stroked as its outline.
    void finish(Rgb color, double alpha = 1.0) {
        if (outlining_) {
            shapes::setColor(cr_, color.mix(kLine, 0.75), alpha);
            cairo_set_line_width(cr_, lineWidth_ * 2);
            cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr_);
        } else {
            shapes::setColor(cr_, color, alpha);
            cairo_fill(cr_);
        }
    }

    // Detail drawn only in the fill pass (a band of cloth inside a piece, a face).
    void fillOnly(Rgb color, double alpha = 1.0) {
        if (outlining_) {
            cairo_new_path(cr_);
            return;
        }
        shapes::setColor(cr_, color, alpha);
        cairo_fill(cr_);
    }

    void line(Rgb color, double width, double alpha = 1.0) {
        if (outlining_) {
            cairo_new_path(cr_);
            return;
        }
        shapes::setColor(cr_, color, alpha);
        cairo_set_line_width(cr_, width);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr_);
    }

private:
    static constexpr Rgb kLine{0.13, 0.1, 0.16};
    cairo_t* cr_;
    double lineWidth_;
    bool outlining_ = false;
};
