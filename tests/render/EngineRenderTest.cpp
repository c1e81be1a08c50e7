/*
 * Builds a small scene in memory, renders it with the software renderer and compares single pixels
 * with colours worked out by hand. One generated atlas page feeds two images, one scaled and one
 * trimmed and half transparent, while quads, a clipped sprite and a text field cover the other
 * kinds of object. The pixels are read back after the stage has been rendered, and both the probes
 * and the count of white label pixels work on that copy. Finally the stage is saved as a PNG for
 * viewing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/GpuTexture.h"
#include "engine/Image.h"
#include "engine/Quad.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/TextField.h"
#include "engine/TextureAtlas.h"

using namespace engine;

namespace {
Rgba at(const std::vector<uint8_t>& px, int w, int x, int y) {
    // Pixels lie row by row, four bytes each: in a 320 wide picture (40, 40) starts at byte (40 *
    // 320 + 40) * 4 = 51360.
    const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}
} // namespace

// A small scene of every kind of object, drawn headless; checked at a few points and kept as a PNG.
TEST(EngineRenderTest, DrawsASmallSceneHeadless) {
    constexpr int W = 320, H = 180;
    auto renderer = Renderer::createSoftware(W, H);
    ASSERT_TRUE(renderer);
    auto stage = std::make_shared<Stage>(W, H, 0x202020);

    // An atlas page: left half orange, right half cyan.
    std::vector<uint8_t> page(64 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &page[(size_t(y) * 64 + size_t(x)) * 4];
            p[0] = x < 32 ? 255 : 0, p[1] = x < 32 ? 128 : 255, p[2] = x < 32 ? 0 : 255, p[3] = 255;
        }
    auto atlas = TextureAtlas::fromXml(GpuTexture::create(renderer->sdl(), 64, 32, page.data()), R"(<TextureAtlas>
        <SubTexture name="orange" x="0" y="0" width="32" height="32"/>
        <SubTexture name="cyan" x="32" y="0" width="32" height="32"
                    frameX="-8" frameY="-8" frameWidth="48" frameHeight="48"/>
        </TextureAtlas>)");

    auto band = stage->addChild(std::make_shared<Quad>(W, 40, 0x1FABCC));
    band->setY(140);
    auto orange = stage->addChild(std::make_shared<Image>(atlas->getTexture("orange")));
    orange->setPosition(10, 10);
    orange->setScale(2); // 10..74
    auto cyan = stage->addChild(std::make_shared<Image>(atlas->getTexture("cyan")));
    cyan->setPosition(90, 10); // trimmed: pixels at 98..130
    cyan->setAlpha(0.5f);
    auto clipped = stage->addChild(std::make_shared<Sprite>());
    clipped->setPosition(150, 10);
    // The clip is given in the sprite's own coordinates, so on the stage it spans x 150 to 190 and
    // y 10 to 50. The quad would reach x 250, which is why the probe at x 200 has to show the
    // stage colour.
    clipped->setClipRect(Rect{0, 0, 40, 40});
    clipped->addChild(std::make_shared<Quad>(100, 100, 0xFF00FF));
    auto label = stage->addChild(std::make_shared<TextField>(W, 40, "Tapdown 42", "Lato-Regular", 28, 0xFFFFFF));
    label->setY(140);
    label->setGlow(0xFFFF00, 1.0f);

    renderer->renderStage(*stage);
    const auto px = renderer->readPixels(W, H);
    struct Probe {
        int x, y;
        Rgba expected;
        int tolerance;
    };
    // The blended value is half of each colour: red 0 and 32 give 16, green and blue 255 and 32
    // give 143.5. The tolerance of 2 absorbs the rounding, while opaque pixels have to match
    // exactly.
    const Probe probes[] = {
        {40, 40, {255, 128, 0, 255}, 0},   // scaled image
        {5, 5, {32, 32, 32, 255}, 0},      // stage colour
        {110, 30, {16, 144, 144, 255}, 2}, // half-transparent cyan over the stage colour
        {93, 13, {32, 32, 32, 255}, 0},    // inside the trim margin: nothing drawn
        {170, 30, {255, 0, 255, 255}, 0},  // inside the clip
        {200, 30, {32, 32, 32, 255}, 0},   // the same quad beyond the clip
        {3, 175, {0x1F, 0xAB, 0xCC, 255}, 0},
    };
    for (const auto& p : probes) {
        const Rgba c = at(px, W, p.x, p.y);
        EXPECT_NEAR(c.r, p.expected.r, p.tolerance) << p.x << "," << p.y;
        EXPECT_NEAR(c.g, p.expected.g, p.tolerance) << p.x << "," << p.y;
        EXPECT_NEAR(c.b, p.expected.b, p.tolerance) << p.x << "," << p.y;
    }
    // The label: white glyph pixels inside its text bounds.
    const Rect tb = label->textBounds();
    int white = 0;
    // The text bounds are relative to the label, which sits at x 0 and y 140, so only y needs an
    // offset.
    for (int y = int(tb.y) + 140; y < int(tb.bottom()) + 140; ++y)
        for (int x = int(tb.x); x < int(tb.right()); ++x) {
            const Rgba c = at(px, W, x, y);
            // All three channels have to be high, so the yellow glow, which has no blue, is not
            // counted as glyph.
            white += c.r > 240 && c.g > 240 && c.b > 240;
        }
    EXPECT_GT(white, 100);

    const auto out = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "engine" / "EngineRenderTest.png";
    ASSERT_TRUE(renderer->saveStagePng(out));
    EXPECT_TRUE(std::filesystem::file_size(out) > 1000);
}
