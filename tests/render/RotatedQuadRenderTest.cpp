#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/GpuTexture.h"
#include "engine/Image.h"
#include "engine/Quad.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "support/RenderProfiles.h"

using namespace engine;

namespace {
constexpr int OUT = 1400;

// Four flat quarters, so a reference sampled at each pixel's centre is exact away from their borders.
Rgba quarter(float u, float v) {
    if (u < 0.5f) return v < 0.5f ? Rgba{230, 40, 40, 255} : Rgba{40, 200, 60, 255};
    return v < 0.5f ? Rgba{40, 60, 220, 255} : Rgba{240, 220, 40, 255};
}

struct Case {
    const char* what;
    int width, height;    // the picture
    float scaleX, scaleY; // on screen
    float rotation;
    float skew; // extra shear of the x axis along y, for a skewed quad
};

class RotatedQuadRenderTest : public ::testing::TestWithParam<std::string> {};
} // namespace

// Large pictures at small angles (and skewed) draw as the picture, with no streaks and no crash; SDL's
// software renderer alone overflows on such triangles.
TEST_P(RotatedQuadRenderTest, LargeRotatedAndSkewedPicturesMatchTheReference) {
    RenderProfile profile(GetParam(), OUT, OUT);
    if (!profile.renderer()) GTEST_SKIP() << profile.whyNot();
    Renderer& r = *profile.renderer();
    const Case cases[] = {
        {"hand and phone rising", 896, 600, 1, 1, 0.06f, 0},
        {"page-sized at a hair's angle", 2016, 2016, 0.6f, 0.6f, 0.01f, 0},
        {"full-screen picture tilted", 1920, 1080, 0.62f, 0.62f, -0.2f, 0},
        {"small texture stretched", 64, 64, 14, 12, 0.3f, 0},
        {"skewed", 1024, 768, 0.9f, 0.9f, 0.02f, 0.35f},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> px(size_t(c.width) * size_t(c.height) * 4);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const Rgba q = quarter((float(x) + 0.5f) / float(c.width), (float(y) + 0.5f) / float(c.height));
                uint8_t* p = &px[(size_t(y) * size_t(c.width) + size_t(x)) * 4];
                p[0] = q.r, p[1] = q.g, p[2] = q.b, p[3] = q.a;
            }
        auto base = GpuTexture::create(r.sdl(), c.width, c.height, px.data());
        Image picture(Texture::fromBase(base, {0, 0, float(c.width), float(c.height)}));
        // Local (u, v) in 0..1 → screen, as an affine map the reference inverts.
        const float w = float(c.width) * c.scaleX, h = float(c.height) * c.scaleY;
        const float cs = std::cos(c.rotation), sn = std::sin(c.rotation);
        const Matrix m{cs * w, sn * w, (-sn + c.skew * cs) * h, (cs + c.skew * sn) * h, 150, 120};
        Matrix toBitmap = m;
        toBitmap.a /= float(c.width), toBitmap.b /= float(c.width);
        toBitmap.c /= float(c.height), toBitmap.d /= float(c.height);
        const auto out = r.renderToPixels(picture, OUT, OUT, toBitmap);
        ASSERT_EQ(out.size(), size_t(OUT) * OUT * 4) << c.what;
        const Matrix back = m.inverted();
        int wrong = 0, inside = 0;
        for (int y = 0; y < OUT; y += 2)
            for (int x = 0; x < OUT; x += 2) {
                const Point uv = back.apply({float(x) + 0.5f, float(y) + 0.5f});
                // Clear of the edges and of the borders between the quarters by two screen pixels or one
                // texel, whichever is more (renderers may sample a magnified picture half a texel apart).
                const float mu = 2.5f / std::min(w, h), mv = std::max(mu, 1.0f / float(c.height));
                const float mU = std::max(mu, 1.0f / float(c.width));
                if (uv.x < mU || uv.y < mv || uv.x > 1 - mU || uv.y > 1 - mv) continue;
                if (std::abs(uv.x - 0.5f) < mU || std::abs(uv.y - 0.5f) < mv) continue;
                ++inside;
                const Rgba want = quarter(uv.x, uv.y);
                const uint8_t* got = &out[(size_t(y) * OUT + size_t(x)) * 4];
                wrong += std::abs(got[0] - want.r) > 6 || std::abs(got[1] - want.g) > 6 || std::abs(got[2] - want.b) > 6;
            }
        EXPECT_GT(inside, 1000) << c.what;
        EXPECT_EQ(wrong, 0) << GetParam() << ": " << c.what << " (" << inside << " pixels checked)";
        base->release();
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, RotatedQuadRenderTest,
                         ::testing::Values(std::string(RenderProfile::SOFTWARE), std::string(RenderProfile::ACCELERATED)),
                         [](const auto& info) { return info.param; });
