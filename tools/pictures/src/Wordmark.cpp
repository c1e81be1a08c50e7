/*
 * Draws one line of text in a single colour, centred on cx by its inked width rather than its
 * advance, with the baseline at baselineY.
 */
#include "Wordmark.h"

void Wordmark::draw(Canvas& c, const std::string& text, double cx, double baselineY, double size, uint32_t rgb) {
    cairo_t* cr = c.cr();
    cairo_select_font_face(cr, "Lato Black", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, baselineY);
    c.setColor(rgb);
    cairo_show_text(cr, text.c_str());
    cairo_new_path(cr);
}
