// The trainers' drawing on small renders: a limb is one shape that wraps round its joint, cloth stays on
// the limb it covers, a shirt hangs over the top of the thigh, a beard stands out past the jaw and a
// palm lies flat on the floor through a push-up.
#include "Animations.h"
#include "FrameRenderer.h"
#include "Poses.h"
#include "Shapes.h"
#include "Skeleton.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Coverage of a path filled on a 240x200 alpha mask, world = pixels.
class Mask {
public:
    template <typename Path>
    explicit Mask(Path&& path)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, 240, 200), &cairo_surface_destroy) {
        cairo_t* cr = cairo_create(surface_.get());
        path(cr);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface_.get());
    }
    int at(int x, int y) const {
        if (x < 0 || y < 0 || x >= 240 || y >= 200) return 0;
        const unsigned char* d = cairo_image_surface_get_data(surface_.get());
        return d[y * cairo_image_surface_get_stride(surface_.get()) + x];
    }
    int at(Vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }

private:
    SurfacePtr surface_;
};

// A limb along +x from (50, 100) whose second bone turns `turn` degrees at (110, 100).
shapes::Limb bentLimb(double turn) {
    shapes::Limb l;
    l.a = {50, 100};
    l.b = {110, 100};
    l.c = l.b + dirDeg(turn) * 60;
    l.ra = 12;
    l.rb = 10;
    l.rc = 8;
    return l;
}

double distToSegment(Vec2 p, Vec2 a, Vec2 b, double& t) {
    const Vec2 d = b - a;
    t = std::clamp((p - a).dot(d) / d.dot(d), 0.0, 1.0);
    return (p - (a + d * t)).length();
}

class LimbBend : public ::testing::TestWithParam<double> {};

TEST_P(LimbBend, CoversBothBonesAndWrapsRoundTheJoint) {
    const double turn = GetParam();
    const shapes::Limb l = bentLimb(turn);
    const Mask mask([&](cairo_t* cr) { shapes::limb(cr, l); });
    // Every pixel well inside either bone is filled: no bite, no hole where the two bones overlap.
    int holes = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 240; ++x) {
            const Vec2 p{x + 0.5, y + 0.5};
            double t1 = 0, t2 = 0;
            const bool inside = distToSegment(p, l.a, l.b, t1) < lerp(l.ra, l.rb, t1) - 2 ||
                                distToSegment(p, l.b, l.c, t2) < lerp(l.rb, l.rc, t2) - 2;
            if (inside && mask.at(x, y) < 200) ++holes;
        }
    EXPECT_EQ(holes, 0);
    if (turn < 1) return;
    // The outer side of the joint is round: it meets the joint's circle and does not stand out past it.
    const Vec2 outer = dirDeg(turn / 2 + (turn > 0 ? -90 : 90));
    EXPECT_GT(mask.at(l.b + outer * (l.rb - 2)), 200);
    EXPECT_LT(mask.at(l.b + outer * (l.rb + 2)), 30);
    // Round ends at the root and the end, nothing beyond them.
    EXPECT_LT(mask.at(l.a - Vec2{l.ra + 2, 0}), 30);
    EXPECT_LT(mask.at(l.c + dirDeg(turn) * (l.rc + 2)), 30);
}

TEST_P(LimbBend, ClothStaysOnTheLimbAndEndsAtItsHem) {
    const double turn = GetParam();
    const shapes::Limb l = bentLimb(turn);
    const Mask whole([&](cairo_t* cr) { shapes::limb(cr, l); });
    const Mask sleeve([&](cairo_t* cr) { shapes::limb(cr, l, 0, 1.4); });
    const Mask sock([&](cairo_t* cr) { shapes::limb(cr, l, 1.7, 2); });
    int outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 240; ++x)
            if (std::max(sleeve.at(x, y), sock.at(x, y)) > whole.at(x, y) + 40) ++outside;
    EXPECT_EQ(outside, 0);
    if (std::abs(turn) > 150) return; // folded flat, the hems lie over the other bone
    EXPECT_GT(sleeve.at(shapes::limbAt(l, 0.5)), 200);
    EXPECT_GT(sleeve.at(shapes::limbAt(l, 1.3)), 200);
    EXPECT_LT(sleeve.at(shapes::limbAt(l, 1.6)), 30);
    EXPECT_LT(sock.at(shapes::limbAt(l, 1.5)), 30);
    EXPECT_GT(sock.at(shapes::limbAt(l, 1.9)), 200);
}

class LimbCrease : public ::testing::TestWithParam<double> {};

TEST_P(LimbCrease, IsRoundedNotACorner) {
    const double turn = GetParam();
    // Even radii, so the inner edges run parallel to the bones and meet where the corner is worked out.
    shapes::Limb l = bentLimb(turn);
    l.ra = l.rc = l.rb;
    const Mask mask([&](cairo_t* cr) { shapes::limb(cr, l); });
    // Where the two inner edges would meet in a sharp corner, and just past it into the crook.
    const double half = toRad(std::abs(turn) / 2);
    const Vec2 into = dirDeg(turn / 2 + (turn > 0 ? 90 : -90));
    const Vec2 corner = l.b + into * (l.rb / std::cos(half));
    EXPECT_GT(mask.at(corner + into * 1.2), 128);
    // A fillet, not a web: the crook stays open a little further in.
    EXPECT_LT(mask.at(corner + into * (0.6 * l.rb)), 30);
}

// Straight, a slight, a right-angled and a deep bend either way, and one folded flat onto itself.
INSTANTIATE_TEST_SUITE_P(Bends, LimbBend, ::testing::Values(0.0, 20.0, 90.0, 125.0, -90.0, 172.0));
// A crease shows in a clear bend, either way.
INSTANTIATE_TEST_SUITE_P(Bends, LimbCrease, ::testing::Values(90.0, 125.0, -90.0));

struct Pixel {
    int r = 0, g = 0, b = 0;
};

Pixel pixelAt(cairo_surface_t* s, const FrameSpec& spec, Vec2 world) {
    const int x = static_cast<int>(spec.camera.originX + world.x * spec.camera.pxPerUnit);
    const int y = static_cast<int>(kCanvasHeight - world.y * spec.camera.pxPerUnit);
    if (x < 0 || y < 0 || x >= kCanvasWidth || y >= kCanvasHeight) return {};
    uint32_t v = 0;
    std::memcpy(&v, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x, 4);
    return {int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
}

FrameSpec standing(PuppetStyle style) {
    FrameSpec spec;
    spec.style = std::move(style);
    spec.pose = poses::stand();
    spec.camera = poses::standCamera();
    return spec;
}

TEST(PuppetDrawing, ShirtHangsOverTheTopOfTheThigh) {
    PuppetStyle style;
    style.shirt = Rgb::hex("#FF0000");
    style.pants = Rgb::hex("#0000FF");
    style.shirtBottom = -0.05;
    FrameSpec spec = standing(style);
    spec.pose.arm[0].flex = 90; // the near arm held forward, off the hip
    const Skeleton k = Skeleton::build(spec.style, spec.pose);
    SurfacePtr frame(FrameRenderer::render(spec), &cairo_surface_destroy);
    // Just above the hip joint, inside the round top of the near thigh's trouser leg.
    const Pixel p = pixelAt(frame.get(), spec, Frame2(k.hip, k.torsoAngle).at(0.1 * k.torsoLen, 0));
    EXPECT_TRUE(p.r > 150 && p.g < 80 && p.b < 80) << p.r << "," << p.g << "," << p.b;
}

TEST(PuppetDrawing, BeardStandsOutPastTheJawAndLeavesTheCheek) {
    PuppetStyle style;
    style.hair = Rgb::hex("#00C000");
    style.beard = 1;
    style.hairCover = 0;
    style.hairVolume = 0;
    const FrameSpec spec = standing(style);
    const Skeleton k = Skeleton::build(spec.style, spec.pose);
    SurfacePtr frame(FrameRenderer::render(spec), &cairo_surface_destroy);
    // In the head's frame, in head radii: up the head, towards the face.
    auto head = [&](double a, double b) { return Frame2(k.headBase, k.headAngle).at(a * k.headR, b * k.headR); };
    auto green = [](Pixel p) { return p.g > p.r + 60 && p.g > p.b + 60; };
    EXPECT_TRUE(green(pixelAt(frame.get(), spec, head(0.1, 0.6)))) << "under the jaw";
    EXPECT_TRUE(green(pixelAt(frame.get(), spec, head(0.5, 0.5)))) << "along the jaw";
    EXPECT_FALSE(green(pixelAt(frame.get(), spec, head(1.0, 0.62)))) << "the cheek below the eye";
    EXPECT_FALSE(green(pixelAt(frame.get(), spec, head(1.0, 1.1)))) << "the nose";
}

TEST(PuppetDrawing, PalmLiesOnTheFloorWithTheFingersForward) {
    PuppetStyle style;
    style.skin = Rgb::hex("#D08050");
    for (const FrameSpec& spec : animations::build("Pushup", style, style)) {
        const Skeleton k = Skeleton::build(spec.style, spec.pose);
        SurfacePtr frame(FrameRenderer::render(spec), &cairo_surface_destroy);
        const double hand = style.handLen * style.height;
        for (double ahead : {0.2, 0.6, 0.95}) {
            // One pixel above the floor line, ahead of the near wrist.
            const Vec2 at{k.wrist[0].x + ahead * hand, 1.5 / spec.camera.pxPerUnit};
            const Pixel p = pixelAt(frame.get(), spec, at);
            EXPECT_GT(p.r, p.b + 40) << "hand length " << ahead << ": " << p.r << "," << p.g << "," << p.b;
        }
    }
}

} // namespace
