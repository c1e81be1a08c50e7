/*
 * Draws the synthetic camera pictures and writes them to disk. A clip is a list of timed segments;
 * sceneAt turns a moment of it into a few numbers (depth, face offset, hand position, light), and
 * frame paints those numbers pixel by pixel into an RGBA buffer. writePng and writeY4m both step
 * through frameCount frames and differ only in how they store them. A frame depends on nothing but
 * its arguments, so frames can be asked for in any order or singly, and noise comes from hashing
 * pixel, frame index and seed rather than from a running generator.
 */
#include "PushupClips.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace pushupclips {
namespace {

using Kind = Segment::Kind;

Segment top(double s, double lightTo = -1) {
    return {Kind::Top, s, 1, lightTo};
}
Segment pushups(int n, double each, double lightTo = -1) {
    return {Kind::Pushups, each, n, lightTo};
}
// Unlike pushups, the time here covers the whole segment: hand(4, 6) is four sweeps of 1.5 seconds
// each.
Segment hand(int sweeps, double s) {
    return {Kind::Hand, s, sweeps, -1};
}
Segment leave(double s) {
    return {Kind::Leave, s, 1, -1};
}

// The scene at one moment.
struct Scene {
    double depth = 0; // 0 the face at the top of a push-up, 1 at the bottom
    double faceX = 0; // horizontal offset of the face, in frame widths (leaving moves it out)
    bool face = true;
    double handX = -1; // the hand's centre, in frame widths; outside 0..1 it is not seen
    double light = 1;
};

// A push-up segment stores the time of one repetition, so pushups(5, 1.5) lasts 7.5 seconds.
double segmentLength(const Segment& s) {
    return s.kind == Kind::Pushups ? s.seconds * s.reps : s.seconds;
}

// Walks the segments, adding up their lengths, until it reaches the one that holds t. A moment
// exactly on a boundary belongs to the later segment, so a segment of zero length is passed over
// and never divides by its length.
Scene sceneAt(const Clip& clip, double t) {
    Scene sc;
    double start = 0, light = 1;
    for (const auto& seg : clip.segments) {
        const double len = segmentLength(seg);
        // A negative lightTo keeps the level the earlier segments ended on. In "dimming-light" at
        // t = 5, the second segment is half done (u = 0.5), so the light is 1 + (0.45 - 1) * 0.5 =
        // 0.725.
        const double lightEnd = seg.lightTo >= 0 ? seg.lightTo : light;
        if (t < start + len) {
            const double u = (t - start) / len;
            sc.light = light + (lightEnd - light) * u;
            const double local = t - start;
            switch (seg.kind) {
            case Kind::Top:
                break;
            case Kind::Pushups: {
                // Down and up again in one repetition, with a moment at the top.
                const double phase = std::fmod(local, seg.seconds) / seg.seconds;
                // One full cosine wave fills the first 90% of the repetition: depth is 0 at phase
                // 0, 1 at 0.45 and 0 again at 0.9, then rests there. With 1.5 seconds each, the
                // bottom comes after 0.675 seconds.
                sc.depth = phase < 0.9 ? 0.5 - 0.5 * std::cos(2 * M_PI * phase / 0.9) : 0;
                break;
            }
            case Kind::Hand: {
                // For hand(4, 6) each interval is 1.5 seconds and the hand moves from 0.5 to 1.0
                // seconds into it, its centre going from -0.4 to 1.4. Both ends lie far enough out
                // that no part of the hand shows; the rest of the time handX keeps its -1.
                const double each = seg.seconds / seg.reps;
                const double p = std::fmod(local, each) / each;
                // A quick sweep in the middle third of each interval.
                if (p > 1.0 / 3 && p < 2.0 / 3) sc.handX = -0.4 + 1.8 * (p - 1.0 / 3) * 3;
                break;
            }
            case Kind::Leave: {
                // Out to the side in the first second, away, back in the last second.
                const double out = std::min({local, len - local, 1.0});
                // `out` climbs from 0 to 1, holds, and falls back, so the same formula serves
                // leaving and returning. In leave(6) the face is gone from second 1 to second 5; a
                // segment shorter than two seconds never reaches 1, and its face only shifts and
                // comes back.
                sc.faceX = 1.2 * out;
                sc.face = out < 1.0;
                break;
            }
            }
            return sc;
        }
        start += len;
        light = lightEnd;
    }
    // At or past the clip's end the scene is a resting face under the last light level.
    sc.light = light;
    return sc;
}

// Scrambles the bits so that neighbouring inputs give unrelated values. Unsigned arithmetic wraps
// by definition, which keeps the result identical across platforms.
uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    x ^= x >> 16;
    return x;
}

// Rises from 0 at e0 to 1 at e1 with a flat slope at both ends; the two edges must differ. The
// drawing code uses 1 minus this as coverage: solid inside a shape, fading out across its edge.
double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

struct Rgb {
    double r, g, b;
};
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The ceiling: warm white, lighter in the middle, a lamp, a beam, a fine rough texture.
Rgb ceiling(double x, double y, double w, double h) {
    const double dx = x / w - 0.5, dy = y / h - 0.5;
    // The base falls from 215 in the middle to 160 in the corners, where dx * dx + dy * dy is 0.5.
    double v = 215 - 55 * (dx * dx + dy * dy) * 2;
    // The vertical distance is rescaled to frame widths, so the lamp stays round at any aspect
    // ratio.
    const double lx = x / w - 0.75, ly = (y / h - 0.3) * h / w;
    if (lx * lx + ly * ly < 0.07 * 0.07) v = 252;
    if (std::abs(x / w - 0.3) < 0.012) v -= 45;
    // One value from -6 to 6 for each 2×2 block. The frame index is left out on purpose of this
    // hash: the texture must stand still while the camera noise changes.
    v += double(int(hash(uint32_t(int(x) / 2) * 7919u + uint32_t(int(y) / 2) * 104729u) % 13) - 6);
    return {v, v * 0.98, v * 0.93};
}

} // namespace

double Clip::seconds() const {
    double s = 0;
    for (const auto& seg : segments)
        s += segmentLength(seg);
    return s;
}

// The small addition keeps a product that rounding left just under a whole number from losing its
// last frame. "steady" lasts 10.5 seconds, which gives 105 frames.
int frameCount(const Clip& clip) {
    return int(std::floor(clip.seconds() * FPS + 1e-9));
}

// The second field must equal the repetitions of all push-up segments together, as nothing
// computes it: "mixed" has 4 + 2 + 3 = 9. Its light stays at 0.6 from the end of top(4, 0.6) until
// top(1, 1.0) brings it back.
std::vector<Clip> standardClips() {
    return {
        {"steady", 5, 4, 1, {top(1.5), pushups(5, 1.5), top(1.5)}},
        {"fast", 8, 4, 2, {top(1), pushups(8, 0.7), top(1)}},
        {"slow", 3, 4, 3, {top(1), pushups(3, 3.0), top(1)}},
        {"noisy", 6, 14, 4, {top(1), pushups(6, 1.2), top(1)}},
        {"dimming-light", 0, 4, 5, {top(1), top(8, 0.45), top(8, 1.0), top(1)}},
        {"hand", 0, 4, 6, {top(1), hand(4, 6), top(1)}},
        {"leaving", 0, 4, 7, {top(1.5), leave(6), top(1.5)}},
        {"mixed",
         9,
         6,
         8,
         {top(1), pushups(4, 1.3), top(4, 0.6), hand(2, 3), pushups(2, 1.6), leave(5), top(1, 1.0), pushups(3, 1.0),
          top(1.5)}},
        {"workout", 10, 5, 9, {top(1), pushups(10, 2.0), top(1)}},
    };
}

// The list is built once and lives until the program ends, so the returned reference stays valid.
// An unknown name throws.
const Clip& clipNamed(const std::string& name) {
    static const std::vector<Clip> clips = standardClips();
    for (const auto& c : clips)
        if (c.name == name) return c;
    throw std::invalid_argument("no synthetic clip named " + name);
}

std::shared_ptr<platform::CameraFrame> frame(const Clip& clip, int index, int width, int height) {
    const Scene sc = sceneAt(clip, double(index) / FPS);
    auto f = std::make_shared<platform::CameraFrame>();
    f->width = width;
    f->height = height;
    f->pitch = width * 4;
    f->number = uint64_t(index) + 1;
    f->rgba.resize(size_t(f->pitch) * size_t(height));
    const double w = width, h = height;
    // The face grows as it comes close: a small oval at the top, more than the frame at the bottom.
    const double r0 = 0.14 * h, r1 = 1.15 * w;
    // Size goes with the inverse of distance, so growth is slow at first and steep near the
    // bottom. At 640x360 the radius is about 50 pixels at depth 0, only 94 at depth 0.5, and 736
    // at depth 1.
    const double R = r0 / (1 - (1 - r0 / r1) * sc.depth);
    const double rx = 0.8 * R, ry = R;
    const double cx = w * (0.5 + sc.faceX), cy = h * 0.52;
    // Closer means darker (the user's own shadow) and softer (out of focus).
    const double shade = 1 - 0.65 * sc.depth;
    // Blur width in pixels; it is divided by R below because the distances there are measured in
    // face radii.
    const double soft = 1.5 + 0.25 * R * sc.depth;
    const double features = std::pow(1 - sc.depth, 2);
    const Rgb skin{205 * shade, 160 * shade, 130 * shade}, hair{70 * shade, 50 * shade, 40 * shade};
    const double hx = w * sc.handX, hy = h * 0.55, hrx = 0.16 * w, hry = 0.28 * h;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = f->rgba.data() + size_t(y) * size_t(f->pitch);
        for (int x = 0; x < width; ++x) {
            Rgb c = ceiling(x, y, w, h);
            if (sc.face) {
                // In these coordinates the face's outline is the unit circle, so every feature
                // scales with the face.
                const double nx = (x - cx) / rx, ny = (y - cy) / ry;
                const double d = std::sqrt(nx * nx + ny * ny);
                // Hair: a dark cap over the top of the head, slightly larger than the face.
                const double dh = std::sqrt(nx * nx / 1.2 + (ny + 0.12) * (ny + 0.12) / 1.25);
                // Must be painted before the face, which then covers all but the rim of hair
                // outside its oval.
                if (ny < 0.1) c = mix(c, hair, 1 - smoothstep(1 - soft / R, 1 + soft / R, dh));
                Rgb face = skin;
                // Eyes, brows and mouth fade as the face goes out of focus.
                const double ex = std::abs(nx) - 0.36, ey = ny + 0.18;
                const double eye = 1 - smoothstep(0.09, 0.15, std::sqrt(ex * ex + ey * ey));
                const double brow = (std::abs(ny + 0.36) < 0.04 && std::abs(std::abs(nx) - 0.36) < 0.16) ? 1 : 0;
                const double mouth = (std::abs(ny - 0.46) < 0.05 && std::abs(nx) < 0.3) ? 1 : 0;
                const double nose = (std::abs(nx) < 0.06 && ny > -0.05 && ny < 0.25) ? 0.4 : 0;
                // Taking the strongest feature instead of a sum keeps the blend factor within 0 to
                // 1 where features overlap.
                face = mix(face, Rgb{40 * shade, 30 * shade, 30 * shade},
                           features * std::max({eye, brow, mouth * 0.8, nose * 0.6}));
                c = mix(c, face, 1 - smoothstep(1 - soft / R, 1 + soft / R, d));
            }
            // The range is wider than the picture so that a hand partly in view is still drawn;
            // the resting value -1 falls outside it.
            if (sc.handX > -0.5 && sc.handX < 1.5) {
                // An open hand close to the lens: a palm with four fingers, dark and soft.
                const double px = (x - hx) / hrx, py = (y - hy) / hry;
                double in = 1 - smoothstep(0.85, 1.1, std::sqrt(px * px + py * py));
                // Finger centres sit at -0.6, -0.2, 0.2 and 0.6 palm radii, and reach from the
                // palm's upper edge upwards.
                for (int k = 0; k < 4; ++k) {
                    const double fx = px - (-0.6 + 0.4 * k), fy = py + 1.1;
                    if (std::abs(fx) < 0.14 && fy > -0.7 && fy < 0.2) in = 1;
                }
                c = mix(c, Rgb{150, 110, 90}, in);
            }
            // The remainder 0 to 2000 maps to -1 to 1: 1500 gives 0.5, or +2 at amplitude 4. One
            // value serves all three channels, and it is added after the light, so dimming does
            // not weaken the noise.
            const double n = clip.noise * (double(hash(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^
                                                       uint32_t(index) * 83492791u ^ clip.seed) %
                                                  2001) /
                                               1000.0 -
                                           1);
            uint8_t* p = row + size_t(x) * 4;
            // Clamping has to come before the cast, since converting an out-of-range double to
            // uint8_t is undefined.
            p[0] = uint8_t(std::clamp(c.r * sc.light + n, 0.0, 255.0));
            p[1] = uint8_t(std::clamp(c.g * sc.light + n, 0.0, 255.0));
            p[2] = uint8_t(std::clamp(c.b * sc.light + n, 0.0, 255.0));
            p[3] = 255;
        }
    }
    return f;
}

bool writePng(const Clip& clip, const std::filesystem::path& folder, int width, int height) {
    std::error_code ec;
    // The error code is not looked at: without a usable folder, saving the first picture fails and
    // returns false.
    std::filesystem::create_directories(folder, ec);
    const int n = frameCount(clip);
    for (int i = 0; i < n; ++i) {
        auto f = frame(clip, i, width, height);
        // The surface borrows the frame's pixels, so `f` must outlive it.
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(f->rgba.data(), width, height, 32, f->pitch, SDL_PIXELFORMAT_RGBA32);
        char name[32];
        std::snprintf(name, sizeof name, "%04d.png", i);
        const bool ok = s && IMG_SavePNG(s, (folder / name).string().c_str()) == 0;
        SDL_FreeSurface(s);
        if (!ok) return false;
    }
    return true;
}

bool writeY4m(const Clip& clip, const std::filesystem::path& file, int width, int height, int rate) {
    // Checked before the file is opened, so a refused call leaves an existing file alone. Even
    // sides let each chroma plane hold exactly a quarter of the pixels.
    if (width <= 0 || height <= 0 || width % 2 || height % 2 || rate <= 0) return false;
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out) return false;
    // `rate` changes only this header, not which moments are drawn: the 105 frames of "steady" at
    // rate 30 play in 3.5 seconds.
    std::fprintf(out, "YUV4MPEG2 W%d H%d F%d:1 Ip A1:1 C420jpeg\n", width, height, rate);
    const int n = frameCount(clip);
    std::vector<uint8_t> y(size_t(width) * height), u(y.size() / 4), v(y.size() / 4);
    // Adding 0.5 rounds to the nearest step, because the cast alone would cut the fraction off.
    const auto clamp = [](double x) { return uint8_t(x < 0 ? 0 : x > 255 ? 255 : x + 0.5); };
    bool ok = true;
    for (int i = 0; i < n && ok; ++i) {
        auto f = frame(clip, i, width, height);
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) {
                const uint8_t* p = f->rgba.data() + size_t(row) * f->pitch + size_t(col) * 4;
                y[size_t(row) * width + col] = clamp(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
            }
        // Chroma from the mean of each 2×2 block (BT.601, full range, as C420jpeg says).
        for (int row = 0; row < height / 2; ++row)
            for (int col = 0; col < width / 2; ++col) {
                double r = 0, g = 0, b = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const uint8_t* p = f->rgba.data() + size_t(2 * row + dy) * f->pitch + size_t(2 * col + dx) * 4;
                        r += p[0] / 4.0;
                        g += p[1] / 4.0;
                        b += p[2] / 4.0;
                    }
                const size_t k = size_t(row) * (width / 2) + col;
                // The three weights in each row add up to zero, so any grey gives the neutral 128.
                u[k] = clamp(128 - 0.168736 * r - 0.331264 * g + 0.5 * b);
                v[k] = clamp(128 + 0.5 * r - 0.418688 * g - 0.081312 * b);
            }
        ok = std::fputs("FRAME\n", out) >= 0 && std::fwrite(y.data(), 1, y.size(), out) == y.size() &&
             std::fwrite(u.data(), 1, u.size(), out) == u.size() && std::fwrite(v.data(), 1, v.size(), out) == v.size();
    }
    // fclose comes first so that it runs even after a failed write; it also reports data that
    // could not be flushed.
    return std::fclose(out) == 0 && ok;
}

} // namespace pushupclips
