/*
 * Turns camera frames into screen-sized pictures and converts those to and from JPEG in memory.
 * visibleUv and compose share one cover calculation, so the preview and the kept picture show the
 * same part of the frame, the preview mirrored and the picture not. encodeJpeg takes tightly
 * packed RGBA as compose produces it, and decodeJpeg returns the same layout. Failures come back
 * as empty results.
 */
#include "Utils/SelfieCamPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Camera.h"

namespace SelfieCamPicture {
namespace {

struct Cover {
    double scale, offsetX, offsetY; // screen = frame * scale - offset
};

// The larger ratio fills the screen and the excess is cut equally on both sides: a 640x480 frame
// on 1280x720 gets scale 2 and offsets 0 and 120. Callers must rule out zero sizes first.
Cover coverOf(int fw, int fh, int sw, int sh) {
    const double s = std::max(double(sw) / fw, double(sh) / fh);
    return {s, (fw * s - sw) / 2, (fh * s - sh) / 2};
}

// SDL_RWops writing into a growing byte vector.
struct Sink {
    // Borrowed: the vector must outlive the stream.
    std::vector<uint8_t>* out;
    Sint64 pos = 0;
};
Sink& sinkOf(SDL_RWops* rw) {
    return *static_cast<Sink*>(rw->hidden.unknown.data1);
}
Sint64 sizeOf(SDL_RWops* rw) {
    return Sint64(sinkOf(rw).out->size());
}
Sint64 seekIn(SDL_RWops* rw, Sint64 offset, int whence) {
    Sink& s = sinkOf(rw);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s.pos : Sint64(s.out->size());
    // Seeking before the start stops at 0; seeking past the end is allowed, and the next write
    // fills the gap with zeros.
    s.pos = std::max<Sint64>(0, base + offset);
    return s.pos;
}
size_t readNone(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
size_t writeTo(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    Sink& s = sinkOf(rw);
    const size_t bytes = size * count;
    // Grows only when the write passes the end, so rewriting earlier bytes keeps what follows
    // them.
    if (size_t(s.pos) + bytes > s.out->size()) s.out->resize(size_t(s.pos) + bytes);
    std::memcpy(s.out->data() + s.pos, data, bytes);
    s.pos += Sint64(bytes);
    // SDL expects the number of objects written, not bytes.
    return count;
}
int closeNone(SDL_RWops* rw) {
    // Frees only the stream struct; the Sink and its vector belong to encodeJpeg.
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

engine::Rect visibleUv(int fw, int fh, int sw, int sh) {
    // Without usable sizes the whole frame is shown, still mirrored through the negative width.
    if (fw <= 0 || fh <= 0 || sw <= 0 || sh <= 0) return {1, 0, -1, 1};
    const Cover c = coverOf(fw, fh, sw, sh);
    // For the 640x480 frame on 1280x720, v0 is 120 / 960 = 0.125, so the middle 0.75 of the height
    // is visible.
    const float u0 = float(c.offsetX / (fw * c.scale)), v0 = float(c.offsetY / (fh * c.scale));
    // Mirrored: the screen's left edge shows the frame's right edge.
    return {1 - u0, v0, -(1 - 2 * u0), 1 - 2 * v0};
}

std::vector<uint8_t> compose(const platform::CameraFrame& f, int width, int height) {
    if (!f.drawable() || width <= 0 || height <= 0) return {};
    const Cover c = coverOf(f.width, f.height, width, height);
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    // Source coordinates per column, computed once, pixel centres matched. Not mirrored: the kept
    // picture is the scene as the camera sees it, so writing in it reads the right way round.
    std::vector<int> x0(static_cast<size_t>(width));
    // Weights run from 0 to 256 inclusive, and 256 would not fit in a byte.
    std::vector<uint16_t> fx(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        // At scale 2 with no offset, column 1 maps to 1.5 / 2 - 0.5 = 0.25, so it blends pixel 0
        // with a weight of 64 for pixel 1. Column 0 would map to -0.25 and is clamped to the edge.
        const double sx = std::clamp((x + 0.5 + c.offsetX) / c.scale - 0.5, 0.0, f.width - 1.0);
        // Stops one short of the last column so the right neighbour exists; the last column is
        // reached with weight 256.
        x0[size_t(x)] = std::min(int(sx), f.width - 2 < 0 ? 0 : f.width - 2);
        fx[size_t(x)] = uint16_t(std::lround((sx - x0[size_t(x)]) * 256));
    }
    // Byte distance to the right neighbour; a frame one pixel wide blends each pixel with itself.
    const int step = f.width > 1 ? 4 : 0;
    for (int y = 0; y < height; ++y) {
        const double sy = std::clamp((y + 0.5 + c.offsetY) / c.scale - 0.5, 0.0, f.height - 1.0);
        const int y0 = std::min(int(sy), std::max(0, f.height - 2));
        const int y1 = std::min(y0 + 1, f.height - 1);
        const uint32_t wy = uint32_t(std::lround((sy - y0) * 256));
        // Source rows are found by pitch, which may exceed the width times 4, while output rows
        // are packed.
        const uint8_t* r0 = f.rgba.data() + size_t(y0) * size_t(f.pitch);
        const uint8_t* r1 = f.rgba.data() + size_t(y1) * size_t(f.pitch);
        uint8_t* o = out.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, o += 4) {
            const size_t at = size_t(x0[size_t(x)]) * 4;
            const uint32_t wx = fx[size_t(x)];
            for (int ch = 0; ch < 3; ++ch) {
                const uint32_t top = r0[at + ch] * (256 - wx) + r0[at + step + ch] * wx;
                const uint32_t bottom = r1[at + ch] * (256 - wx) + r1[at + step + ch] * wx;
                // The two weights multiply to a scale of 65536, so adding 32768 rounds to nearest;
                // the largest sum, 255 * 65536 + 32768, fits in 32 bits.
                o[ch] = uint8_t((top * (256 - wy) + bottom * wy + 32768) >> 16);
            }
            o[3] = 255; // a photo is opaque
        }
    }
    return out;
}

std::vector<uint8_t> encodeJpeg(const std::vector<uint8_t>& rgba, int width, int height, int quality) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return {};
    // The surface uses the caller's pixels without copying them, and freeing it leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return {};
    std::vector<uint8_t> out;
    Sink sink{&out};
    SDL_RWops* rw = SDL_AllocRW();
    if (rw) {
        rw->size = sizeOf;
        rw->seek = seekIn;
        rw->read = readNone;
        rw->write = writeTo;
        rw->close = closeNone;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &sink;
        // The 1 has SDL_image close the stream, which frees it through closeNone. A failed save
        // drops any partial output.
        if (IMG_SaveJPG_RW(surface, rw, 1, quality) != 0) out.clear();
    }
    SDL_FreeSurface(surface);
    out.shrink_to_fit();
    return out;
}

Decoded decodeJpeg(const std::vector<uint8_t>& jpeg) {
    Decoded d;
    if (jpeg.empty()) return d;
    SDL_RWops* rw = SDL_RWFromConstMem(jpeg.data(), int(jpeg.size()));
    SDL_Surface* loaded = rw ? IMG_LoadJPG_RW(rw) : nullptr;
    // The loader leaves the stream open, so it is closed here whether or not decoding worked.
    if (rw) SDL_RWclose(rw);
    if (!loaded) return d;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return d;
    d.width = rgba->w;
    d.height = rgba->h;
    d.rgba.resize(size_t(d.width) * size_t(d.height) * 4);
    // Copied row by row because the surface may pad its rows.
    for (int y = 0; y < d.height; ++y)
        std::memcpy(d.rgba.data() + size_t(y) * size_t(d.width) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(d.width) * 4);
    SDL_FreeSurface(rgba);
    return d;
}

} // namespace SelfieCamPicture
