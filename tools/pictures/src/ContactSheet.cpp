/*
 * Builds the sheet in one pass over the paths, after sizing it from their number. Each cell gets a
 * checkerboard first, so that transparent parts of a picture reveal it, then the scaled picture
 * and its label. toCairo turns the decoded SDL surface into a separate Cairo image, and both are
 * released before the next path. A picture that fails does not stop the run.
 */
#include "ContactSheet.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>

namespace {

// SDL gives straight alpha; Cairo wants premultiplied ARGB32.
cairo_surface_t* toCairo(SDL_Surface* loaded) {
    // One fixed packed format lets the loop below read every picture the same way, with alpha in
    // the top byte. The caller keeps ownership of loaded; only the converted copy is freed here.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) return nullptr;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, argb->w, argb->h);
    // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards.
    cairo_surface_flush(image);
    unsigned char* dst = cairo_image_surface_get_data(image);
    const int dstStride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < argb->h; ++y) {
        // Pitch and stride count bytes and may include padding, so the row offset is added before
        // the cast to 32-bit pixels.
        auto* in = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(argb->pixels) + y * argb->pitch);
        auto* out = reinterpret_cast<uint32_t*>(dst + y * dstStride);
        for (int x = 0; x < argb->w; ++x) {
            uint32_t p = in[x];
            uint32_t a = p >> 24;
            // Adding 127 rounds to nearest: 200 at alpha 130 gives 26127 / 255 = 102, where plain
            // division gives 101. The result stays within 255, so channels cannot spill into each
            // other.
            auto pre = [a](uint32_t v) { return (v * a + 127) / 255; };
            out[x] = (a << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) | pre(p & 0xFF);
        }
    }
    cairo_surface_mark_dirty(image);
    SDL_FreeSurface(argb);
    return image;
}

void checkerboard(cairo_t* cr, double x, double y, double size) {
    const double square = 20;
    for (int row = 0; row * square < size; ++row)
        for (int col = 0; col * square < size; ++col) {
            double shade = ((row + col) % 2 == 0) ? 0.60 : 0.70;
            cairo_set_source_rgb(cr, shade, shade + 0.02, shade + 0.04);
            // Squares in the last row and column are cut to the area: for size 50 the third one is
            // only 10 wide.
            cairo_rectangle(cr, x + col * square, y + row * square, std::min(square, size - col * square),
                            std::min(square, size - row * square));
            cairo_fill(cr);
        }
}

void label(cairo_t* cr, const std::string& text, double cx, double y, double size) {
    cairo_select_font_face(cr, "Lato", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Subtracting the bearing centres the visible ink rather than the text origin. y is the
    // baseline.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, y);
    cairo_set_source_rgb(cr, 0.2, 0.28, 0.35);
    cairo_show_text(cr, text.c_str());
}

} // namespace

int ContactSheet::write(const std::string& packageDir, const std::vector<std::string>& paths,
                        const std::string& outFile) {
    const int pad = 12;
    // Rounds up, so a partly filled last row still gets room: 17 paths give 24 / 8 = 3 rows.
    const int rows = static_cast<int>((paths.size() + columns - 1) / columns);
    const int sheetW = columns * (cell + pad) + pad;
    const int sheetH = rows * (cell + labelHeight + pad) + pad;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheetW, sheetH);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.98);
    cairo_paint(cr);
    int unreadable = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        // Index 10 falls in column 2 of row 1, so x = 12 + 2 * 292 = 596 and y = 12 + 336 = 348.
        const double x = pad + static_cast<double>(i % columns) * (cell + pad);
        const double y = pad + static_cast<double>(i / columns) * (cell + labelHeight + pad);
        checkerboard(cr, x, y, cell);
        // Searching backwards from position 0 tests the start alone; 7 is the length of the
        // prefix.
        std::string name = paths[i].rfind("assets/", 0) == 0 ? paths[i].substr(7) : paths[i];
        SDL_Surface* loaded = IMG_Load((packageDir + "/" + paths[i]).c_str());
        cairo_surface_t* image = loaded ? toCairo(loaded) : nullptr;
        if (image == nullptr) {
            ++unreadable;
            cairo_set_source_rgb(cr, 0.9, 0.2, 0.2);
            cairo_rectangle(cr, x, y, cell, cell);
            cairo_fill(cr);
        } else {
            const double iw = cairo_image_surface_get_width(image);
            const double ih = cairo_image_surface_get_height(image);
            // The smaller ratio fits both sides and leaves at least 4 pixels around. A 1024 by 512
            // picture becomes 272 by 136, and small pictures are enlarged.
            const double scale = std::min((cell - 8) / iw, (cell - 8) / ih);
            // Without the save and restore, each picture's shift and scale would carry over to the
            // cells after it.
            cairo_save(cr);
            cairo_translate(cr, x + (cell - iw * scale) / 2, y + (cell - ih * scale) / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, image, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            name += "  " + std::to_string(static_cast<int>(iw)) + "x" + std::to_string(static_cast<int>(ih));
            cairo_surface_destroy(image);
        }
        if (loaded) SDL_FreeSurface(loaded);
        label(cr, name, x + cell / 2.0, y + cell + 28, 17);
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(sheet, outFile.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    return ok ? unreadable : -1;
}
