#include "PictureWriter.h"

#include <SDL.h>
#include <SDL_image.h>

bool PictureWriter::write(const Canvas& canvas, const std::string& file, std::string& error) {
    cairo_surface_flush(canvas.surface());
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".jpg") == 0) return writeJpeg(canvas, file, error);
    cairo_status_t status = cairo_surface_write_to_png(canvas.surface(), file.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

bool PictureWriter::writeJpeg(const Canvas& canvas, const std::string& file, std::string& error) {
    // JPEG has no alpha: flatten onto white first so any soft edge blends as it would on the app's background.
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, canvas.width(), canvas.height());
    cairo_t* cr = cairo_create(flat);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, canvas.surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(flat);
    // Cairo's RGB24 is a native-endian 32-bit word 0x00RRGGBB, which SDL calls RGB888.
    SDL_Surface* sdl =
        SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(flat), canvas.width(), canvas.height(), 32,
                                           cairo_image_surface_get_stride(flat), SDL_PIXELFORMAT_RGB888);
    bool ok = sdl != nullptr && IMG_SaveJPG(sdl, file.c_str(), jpegQuality) == 0;
    if (!ok) error = SDL_GetError();
    SDL_FreeSurface(sdl);
    cairo_surface_destroy(flat);
    return ok;
}
