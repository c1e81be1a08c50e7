#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/GpuTexture.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "support/RenderProfiles.h"

using namespace engine;

namespace {
constexpr int OUT_W = 640, OUT_H = 480;
constexpr uint8_t PAGE[3] = {40, 60, 90};    // a dark page…
constexpr uint32_t BACKGROUND = 0xF0F0F0;    // …on a light stage, so a gap row shows as a light line

struct Page {
    int width, height, bandRows;
};

class TextureSeamRenderTest : public ::testing::TestWithParam<std::string> {};
} // namespace

// Pages filled band by band are one texture: drawn at any scale they show no row of the background
// at the band edges (the old per-band textures left one there), and each page is one draw call.
TEST_P(TextureSeamRenderTest, PagesFilledInBandsShowNoSeamRowAtAnyScale) {
    RenderProfile profile(GetParam(), OUT_W, OUT_H);
    if (!profile.renderer()) GTEST_SKIP() << profile.whyNot();
    Renderer& r = *profile.renderer();
    // A pooled page (2016 wide, in 256-row bands like the app's) and a small one with its own texture.
    for (const Page page : {Page{2016, 1500, 256}, Page{600, 900, 100}}) {
        std::vector<uint8_t> px(size_t(page.width) * size_t(page.height) * 4);
        for (size_t i = 0; i < px.size(); i += 4)
            px[i] = PAGE[0], px[i + 1] = PAGE[1], px[i + 2] = PAGE[2], px[i + 3] = 255;
        auto base = GpuTexture::createEmpty(r.sdl(), page.width, page.height);
        for (int row = 0; row < page.height; row += page.bandRows)
            ASSERT_TRUE(base->uploadRows(row, page.bandRows, px.data(), page.width * 4));
        // A frame whose rows cross several band edges.
        const float top = float(page.bandRows) - 37, rows = float(page.bandRows) * 3.3f;
        const float wide = std::min(float(page.width), 500.0f);
        Image frame(Texture::fromBase(base, {13, top, wide, rows}));
        for (const float scale : {0.23f, 0.37f, 0.5f, 0.71f, 1.0f, 1.37f}) {
            frame.setScale(std::min(scale, 0.95f * float(OUT_H) / rows));
            frame.setPosition(3.5f, 2.25f);
            r.renderFrame(frame, BACKGROUND);
            EXPECT_EQ(r.lastFrame().drawCalls, 1) << page.width << " at " << scale;
            const auto out = r.readPixels(OUT_W, OUT_H);
            const int w = std::min(int(frame.width()), OUT_W - 4), h = std::min(int(frame.height()), OUT_H - 4);
            int seamRows = 0;
            for (int y = 4; y < h; ++y) { // inside the frame, clear of its soft edges
                bool light = false;
                for (int x = 5; x < w && !light; ++x)
                    light = out[(size_t(y) * OUT_W + size_t(x)) * 4] > PAGE[0] + 8;
                seamRows += light;
            }
            EXPECT_EQ(seamRows, 0) << GetParam() << ": page " << page.width << " at scale " << scale;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, TextureSeamRenderTest,
                         ::testing::Values(std::string(RenderProfile::SOFTWARE), std::string(RenderProfile::ACCELERATED)),
                         [](const auto& info) { return info.param; });
