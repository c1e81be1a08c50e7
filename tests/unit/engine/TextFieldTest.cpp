/*
 * Draws text fields with a software renderer and reads the pixels back, so colour, glow and
 * position are judged by what lands in the frame. Other checks watch the bytes held by textures
 * and the quads of the last frame, to see when a field rebuilds its texture or draws nothing. A
 * field lays its text out as soon as a getter needs the result, so several checks run without a
 * draw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/FontLibrary.h"
#include "engine/GpuTexture.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/TextField.h"

using namespace engine;

namespace {
struct TextFieldTest : ::testing::Test {
    static constexpr int W = 240, H = 80;
    std::unique_ptr<Renderer> renderer = Renderer::createSoftware(W, H);

    std::vector<uint8_t> draw(DisplayObject& obj, uint32_t clear = 0xFFFFFF) {
        renderer->renderFrame(obj, clear);
        return renderer->readPixels(W, H);
    }
    // Pixels inside `r` that differ clearly from the background, by channel test.
    template <class F> static int count(const std::vector<uint8_t>& px, Rect r, F&& test) {
        int n = 0;
        // The rectangle is cut to the frame first, so one that reaches past an edge can't index
        // outside the buffer. Right and bottom edges are exclusive.
        for (int y = std::max(0, int(r.y)); y < std::min(H, int(r.bottom())); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(W, int(r.right())); ++x) {
                // Four bytes a pixel, row after row: x 3, y 2 starts at (2 * 240 + 3) * 4 = 1932.
                const uint8_t* p = &px[(size_t(y) * W + size_t(x)) * 4];
                if (test(p[0], p[1], p[2])) ++n;
            }
        return n;
    }
};
} // namespace

TEST_F(TextFieldTest, DrawsItsTextInsideItsBoxInItsColour) {
    TextField field(W, H, "Push up 12", "Lato-Regular", 30, 0xFF0000);
    const auto px = draw(field);
    const Rect text = field.textBounds();
    EXPECT_GT(count(px, text, [](int r, int g, int b) { return r > 200 && g < 80 && b < 80; }), 50);
    // Nothing outside the text's bounds.
    EXPECT_EQ(count(px, {0, 0, float(W), text.y - 1}, [](int, int g, int) { return g < 250; }), 0);
}

TEST_F(TextFieldTest, KeepsItsTextureUntilTextOrFormatChange) {
    auto field = std::make_shared<TextField>(W, H, "7", "Lato-Regular", 40);
    draw(*field);
    // Read after the first draw, once the texture exists; the later counts are measured against
    // it.
    const size_t bytes = TextureMemory::liveBytes();
    draw(*field);
    field->setPosition(5, 5); // moving is no format change
    draw(*field);
    EXPECT_EQ(TextureMemory::liveBytes(), bytes);
    field->setText("77777");
    draw(*field);
    EXPECT_GT(TextureMemory::liveBytes(), bytes); // a wider text, a wider texture, the old one gone
    // The count must come back exactly: a texture left over from the wide text would show as extra
    // bytes.
    field->setText("7");
    draw(*field);
    EXPECT_EQ(TextureMemory::liveBytes(), bytes);
}

TEST_F(TextFieldTest, GlowColoursThePixelsAroundTheGlyphs) {
    TextField field(W, H, "88", "Lato-Regular", 50, 0x000000);
    auto isYellow = [](int r, int g, int b) { return r > 120 && g > 120 && b < 60; };
    const Rect area{0, 0, float(W), float(H)};
    // Black text on a black background shows nothing, so any yellow found later comes from the
    // glow.
    EXPECT_EQ(count(draw(field, 0x000000), area, isYellow), 0);
    field.setGlow(0xFFFF00, 1.0f);
    EXPECT_GT(count(draw(field, 0x000000), area, isYellow), 40);
}

TEST_F(TextFieldTest, ShrinksToFitAndResizesItsBoxRatherThanItsScale) {
    TextField field(100, 30, "Much too long for the box", "arial", 40);
    EXPECT_EQ(field.renderedFontSize(), 40);
    field.setAutoScale(true);
    EXPECT_LT(field.renderedFontSize(), 40);
    EXPECT_TRUE(field.layoutResult().fits);
    // Reaching 400 from a box of 100 by scaling would leave scaleX at 4 and stretch the glyphs.
    field.setWidth(400);
    EXPECT_FLOAT_EQ(field.scaleX(), 1);
    EXPECT_FLOAT_EQ(field.boxWidth(), 400);
    EXPECT_FLOAT_EQ(field.width(), 400);
    EXPECT_FLOAT_EQ(field.getBounds(nullptr).width, 400);
}

TEST_F(TextFieldTest, EmptyTextDrawsNothing) {
    Sprite root;
    auto field = root.addChild(std::make_shared<TextField>(W, H, "", "Lato-Regular", 20));
    draw(root);
    EXPECT_EQ(renderer->lastFrame().quads, 0);
    field->setText("x");
    draw(root);
    EXPECT_EQ(renderer->lastFrame().quads, 1);
}

TEST_F(TextFieldTest, DrawsAfterTheFontCacheClosedTheFontsOfItsLayout) {
    // Declared before the field, which is given a bare pointer to it, so it is destroyed after the
    // field.
    FontLibrary fonts;
    TextField field(W, H, "Still here", "Lato-Regular", 30, 0xFF0000);
    field.setFontLibrary(&fonts);
    const Rect before = field.textBounds(); // laid out now, drawn later
    fonts.trim(0);                          // closes every font the layout pointed at
    const auto px = draw(field);
    EXPECT_GT(count(px, before, [](int r, int g, int b) { return r > 200 && g < 80 && b < 80; }), 50);
}
