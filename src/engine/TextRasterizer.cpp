/*
 * Draws the runs of a finished TextLayout into one 8-bit coverage mask, derives the outline and
 * glow masks from it, and blends them into straight-alpha RGBA. The masks share the bitmap's width
 * and height, so one index addresses the same pixel in each of them. The order matters: the
 * outline is dilated from the glyphs, and the glow then grows from the outline when there is one.
 * The fonts the runs point to must still be valid, because the glyphs are rendered here and not
 * during layout.
 */
#include "engine/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/SdlHandles.h"

namespace engine {
namespace {

// Square dilation of an 8-bit mask by r pixels, separably.
void dilate(std::vector<uint8_t>& m, int w, int h, int r) {
    // Holds the row maxima, so the column pass reads finished values while m is being overwritten.
    // With r = 1 a lone pixel becomes a row of 3, then a 3x3 square.
    std::vector<uint8_t> tmp(m.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t v = 0;
            for (int k = std::max(0, x - r); k <= std::min(w - 1, x + r); ++k)
                v = std::max(v, m[size_t(y * w + k)]);
            tmp[size_t(y * w + x)] = v;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t v = 0;
            for (int k = std::max(0, y - r); k <= std::min(h - 1, y + r); ++k)
                v = std::max(v, tmp[size_t(k * w + x)]);
            m[size_t(y * w + x)] = v;
        }
}

// Box blur of radius r, horizontal then vertical, with running sums.
void blur(std::vector<uint8_t>& m, int w, int h, int r) {
    // The divisor stays 2r + 1 where the window hangs over an edge; pixels out there count as
    // zero, so the mask fades. With r = 1 a lone 255 gives 85 in three pixels, and 28 after the
    // vertical pass.
    const int span = 2 * r + 1;
    std::vector<uint8_t> tmp(m.size());
    for (int y = 0; y < h; ++y) {
        int sum = 0;
        for (int k = -r; k <= r; ++k)
            sum += (k >= 0 && k < w) ? m[size_t(y * w + k)] : 0;
        for (int x = 0; x < w; ++x) {
            tmp[size_t(y * w + x)] = uint8_t(sum / span);
            // The sum covers x - r to x + r; dropping `out` and adding `in` readies it for x + 1
            // at a cost that doesn't depend on r.
            const int out = x - r, in = x + r + 1;
            if (out >= 0) sum -= m[size_t(y * w + out)];
            if (in < w) sum += m[size_t(y * w + in)];
        }
    }
    for (int x = 0; x < w; ++x) {
        int sum = 0;
        for (int k = -r; k <= r; ++k)
            sum += (k >= 0 && k < h) ? tmp[size_t(k * w + x)] : 0;
        for (int y = 0; y < h; ++y) {
            m[size_t(y * w + x)] = uint8_t(sum / span);
            const int out = y - r, in = y + r + 1;
            if (out >= 0) sum -= tmp[size_t(out * w + x)];
            if (in < h) sum += tmp[size_t(in * w + x)];
        }
    }
}

} // namespace

TextRasterizer::Bitmap TextRasterizer::rasterize(const TextLayout::Result& layout, const Style& style, float boxWidth,
                                                 float boxHeight) {
    Bitmap bmp;
    if (layout.bounds.empty()) return bmp;
    const int radius = style.glowColor ? (style.glowRadius > 0 ? style.glowRadius : glowRadiusFor(layout.fontSize)) : 0;
    const int rim = style.outlineColor ? std::max(0, style.outlineWidth) : 0;
    // The glow reaches max(1, radius / 2) + radius past the rim, which 2 * radius covers: radius 1
    // needs 2 of 2, radius 4 needs 6 of 8.
    const int pad = 2 * radius + rim + 1; // dilation plus blur, and a pixel for glyphs that overhang their advance
    // The text's area, grown by the glow, cut to the box grown the same way.
    const int l = std::max(int(layout.bounds.x) - pad, -pad), t = std::max(int(layout.bounds.y) - pad, -pad);
    const int r = std::min(int(layout.bounds.right()) + pad, int(boxWidth) + pad);
    const int b = std::min(int(layout.bounds.bottom()) + pad, int(boxHeight) + pad);
    if (r <= l || b <= t) return bmp;
    bmp.x = l;
    bmp.y = t;
    bmp.width = r - l;
    bmp.height = b - t;
    const int w = bmp.width, h = bmp.height;

    std::vector<uint8_t> cover(size_t(w) * size_t(h), 0);
    const SDL_Color white{255, 255, 255, 255};
    for (const auto& line : layout.lines) {
        for (const auto& run : line.runs) {
            if (!run.font || run.utf8.empty()) continue;
            platform::SurfacePtr rendered(TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), white));
            if (!rendered) continue;
            platform::SurfacePtr converted;
            if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888)
                converted.reset(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
            // After a failed conversion this is still the unconverted surface, so the format is
            // tested again before its pixels are read as 32-bit ARGB.
            const SDL_Surface* argb = converted ? converted.get() : rendered.get();
            if (argb->format->format == SDL_PIXELFORMAT_ARGB8888) {
                // From box to bitmap coordinates, with the baselines aligned: in a line of ascent
                // 20, a run of ascent 15 starts 5 pixels lower.
                const int ox = line.x + run.x - l, oy = line.y + (line.ascent - run.ascent) - t;
                for (int y = std::max(0, -oy); y < argb->h && y + oy < h; ++y) {
                    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                                        size_t(y) * size_t(argb->pitch));
                    uint8_t* dst = cover.data() + size_t(y + oy) * size_t(w);
                    // Clipped to the bitmap: ox = -3 starts at column 3 of the run. The larger
                    // coverage wins, so overlapping runs neither overflow nor erase each other.
                    for (int x = std::max(0, -ox); x < argb->w && x + ox < w; ++x)
                        dst[x + ox] = std::max(dst[x + ox], uint8_t(row[x] >> 24));
                }
            }
        }
    }

    std::vector<uint8_t> outline;
    if (rim > 0) {
        outline = cover;
        dilate(outline, w, h, rim);
    }
    std::vector<uint8_t> glow;
    if (style.glowColor) {
        // Growing from the outline keeps the glow visible beyond the rim instead of hidden under
        // it.
        glow = outline.empty() ? cover : outline;
        dilate(glow, w, h, std::max(1, radius / 2));
        blur(glow, w, h, radius);
    }
    const uint32_t oc = style.outlineColor.value_or(0);
    const float orr = float((oc >> 16) & 0xFF), og = float((oc >> 8) & 0xFF), ob = float(oc & 0xFF);
    const float tr = float((style.color >> 16) & 0xFF), tg = float((style.color >> 8) & 0xFF),
                tb = float(style.color & 0xFF);
    const uint32_t gc = style.glowColor.value_or(0);
    const float gr = float((gc >> 16) & 0xFF), gg = float((gc >> 8) & 0xFF), gb = float(gc & 0xFF);
    bmp.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    for (size_t i = 0; i < cover.size(); ++i) {
        const float at = float(cover[i]) / 255.0f;
        const float ag = glow.empty() ? 0.0f : std::min(1.0f, float(glow[i]) / 255.0f * style.glowStrength);
        const float ao = outline.empty() ? 0.0f : float(outline[i]) / 255.0f;
        // Text over outline over glow, straight alpha.
        const float wo = ao * (1 - at), wg = ag * (1 - ao) * (1 - at);
        // Each layer gets only what those above leave free, so the sum stays within 1: at = 0.5
        // over ao = 1 gives wo = 0.5, wg = 0 and a = 1.
        const float a = at + wo + wg;
        // Avoids dividing by zero; the pixel keeps the zeros from assign().
        if (a <= 0) continue;
        uint8_t* px = &bmp.rgba[i * 4];
        px[0] = uint8_t((tr * at + orr * wo + gr * wg) / a + 0.5f);
        px[1] = uint8_t((tg * at + og * wo + gg * wg) / a + 0.5f);
        px[2] = uint8_t((tb * at + ob * wo + gb * wg) / a + 0.5f);
        px[3] = uint8_t(a * 255.0f + 0.5f);
    }
    return bmp;
}

} // namespace engine
