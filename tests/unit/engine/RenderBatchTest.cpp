/*
 * Draws into a small software renderer and checks both what it counts and the pixels it leaves.
 * Quads collect into runs that share a texture, a blend mode and a clip, and a change in one of
 * these starts another draw call. The remaining tests follow a texture's life: upload at once, on
 * first draw or band by band, release, reuse through a pool, and the end of the renderer itself.
 * Counts and pixels are read after endFrame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GpuTexture.h"
#include "engine/Image.h"
#include "engine/Quad.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/TextureAtlas.h"

using namespace engine;

namespace {
// Four bytes a pixel in the order red, green, blue, alpha, with no padding between rows; 4 x 4
// pixels take 64 bytes.
std::vector<uint8_t> solid(int w, int h, Rgba c) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
    return px;
}

struct RenderBatchTest : ::testing::Test {
    std::unique_ptr<Renderer> renderer = Renderer::createSoftware(64, 48);

    // The pixel buffer dies when this returns, so create must have uploaded or copied the bytes by
    // then.
    std::shared_ptr<GpuTexture> texture(Rgba c, int w = 4, int h = 4) {
        const auto px = solid(w, h, c);
        return GpuTexture::create(renderer->sdl(), w, h, px.data());
    }
    // Corners go top left, top right, bottom left, bottom right, and the texture coordinates span
    // the whole texture. The default tint has to leave the texture's own colours unchanged, as the
    // tests that read back a full 255 through it require.
    static void quad(RenderSupport& s, const TextureBase* t, BlendMode blend = BlendMode::Normal, float x = 0,
                     float y = 0, float size = 8, Rgba c = {}) {
        const Vertex v[4] = {
            {x, y, c, 0, 0}, {x + size, y, c, 1, 0}, {x, y + size, c, 0, 1}, {x + size, y + size, c, 1, 1}};
        s.drawQuad(v, t, blend);
    }
    // The width is that of the buffer, not of the screen: the off-screen picture below is 8 wide,
    // so its pixel 3,3 starts at byte (3 * 8 + 3) * 4 = 108.
    Rgba pixel(const std::vector<uint8_t>& px, int x, int y, int width = 64) {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
};
} // namespace

TEST_F(RenderBatchTest, OneDrawCallPerRunOfSharedTextureAndBlendMode) {
    auto a = texture({255, 0, 0, 255}), b = texture({0, 0, 255, 255});
    struct Step {
        const TextureBase* texture;
        BlendMode blend;
        bool clip; // push a clip before this quad (popped at the end)
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int drawCalls;
    };
    // A run ends where the next quad differs, and equal quads further on are not pulled forward,
    // since that would change what lies on top. A A B B A therefore needs 3 calls, not 2. In the
    // clip case the third quad is still inside the clip pushed for the second, so the two share a
    // call.
    const Case cases[] = {
        {"one texture", {{a.get(), BlendMode::Normal, false}, {a.get(), BlendMode::Normal, false}}, 1},
        {"A A B B A", {{a.get()}, {a.get()}, {b.get()}, {b.get()}, {a.get()}}, 3},
        {"untextured runs batch too", {{nullptr}, {nullptr}, {a.get()}, {nullptr}}, 3},
        {"blend change splits", {{a.get()}, {a.get(), BlendMode::Add}, {a.get(), BlendMode::Add}}, 2},
        {"clip change splits", {{a.get()}, {a.get(), BlendMode::Normal, true}, {a.get()}}, 2},
        {"nothing drawn", {}, 0},
    };
    for (const auto& c : cases) {
        renderer->beginFrame(0x000000);
        int clips = 0;
        for (const auto& s : c.steps) {
            if (s.clip) renderer->pushClip({0, 0, 32, 32}), ++clips;
            quad(*renderer, s.texture, s.blend);
        }
        // One pop for each push, so the next case starts without a clip.
        while (clips--)
            renderer->popClip();
        renderer->endFrame();
        EXPECT_EQ(renderer->lastFrame().drawCalls, c.drawCalls) << c.what;
        EXPECT_EQ(renderer->lastFrame().quads, int(c.steps.size())) << c.what;
    }
}

TEST_F(RenderBatchTest, FramesOfOneAtlasInATreeGoOutInOneCall) {
    // Both regions lie on this one page, so images that alternate between them do not change the
    // texture. The untextured quad added after the group takes the second call and brings the
    // quads to 7.
    auto page = texture({255, 255, 255, 255}, 32, 32);
    auto atlas = TextureAtlas::fromXml(page, R"(<TextureAtlas>
        <SubTexture name="a" x="0" y="0" width="16" height="16"/>
        <SubTexture name="b" x="16" y="0" width="16" height="16"/></TextureAtlas>)");
    auto stage = std::make_shared<Stage>(64, 48);
    auto group = stage->addChild(std::make_shared<Sprite>());
    for (int i = 0; i < 6; ++i) {
        auto img = group->addChild(std::make_shared<Image>(atlas->getTexture(i % 2 ? "a" : "b")));
        img->setX(float(i * 8));
    }
    stage->addChild(std::make_shared<Quad>(10, 10, 0xFF0000)); // a second run
    renderer->renderStage(*stage);
    EXPECT_EQ(renderer->lastFrame().drawCalls, 2);
    EXPECT_EQ(renderer->lastFrame().quads, 7);
}

TEST_F(RenderBatchTest, ClipsNestAndLimitWhatIsDrawn) {
    renderer->beginFrame(0x000000);
    renderer->pushClip({8, 8, 32, 24});
    renderer->pushClip({20, 0, 64, 16}); // intersected: x 20..40, y 8..16
    quad(*renderer, nullptr, BlendMode::Normal, 0, 0, 64, {255, 0, 0, 255});
    renderer->popClip();
    quad(*renderer, nullptr, BlendMode::Normal, 0, 20, 64, {0, 255, 0, 255}); // only inside the outer clip
    renderer->popClip();
    renderer->endFrame();
    const auto px = renderer->readPixels(64, 48);
    struct Probe {
        int x, y;
        uint8_t r, g;
    };
    // The first four probes test the inner clip: one inside it, then one just off its left, right
    // and lower edges. The last three test the outer clip, which spans x 8..40 and y 8..32: one
    // inside it, one to the left and one below. The green quad starts at y 20, so it cannot hide a
    // mistake in the first four.
    const Probe probes[] = {{25, 10, 255, 0}, {19, 10, 0, 0}, {41, 10, 0, 0}, {25, 17, 0, 0},
                            {10, 25, 0, 255}, {5, 25, 0, 0},  {10, 33, 0, 0}};
    for (const auto& p : probes) {
        const Rgba c = pixel(px, p.x, p.y);
        EXPECT_EQ(c.r, p.r) << p.x << "," << p.y;
        EXPECT_EQ(c.g, p.g) << p.x << "," << p.y;
    }
}

TEST_F(RenderBatchTest, TintAndAlphaTravelInTheVertices) {
    auto white = texture({255, 255, 255, 255});
    renderer->beginFrame(0x000000);
    quad(*renderer, white.get(), BlendMode::Normal, 0, 0, 8, {0, 255, 0, 255});
    quad(*renderer, white.get(), BlendMode::Normal, 16, 0, 8, {255, 255, 255, 128});
    renderer->endFrame();
    const auto px = renderer->readPixels(64, 48);
    const Rgba tinted = pixel(px, 4, 4), half = pixel(px, 20, 4);
    EXPECT_EQ(tinted.r, 0);
    EXPECT_EQ(tinted.g, 255);
    // White at alpha 128 over black gives 255 * 128 / 255 = 128; the tolerance of 2 covers
    // rounding in the blend.
    EXPECT_NEAR(half.r, 128, 2);
}

TEST_F(RenderBatchTest, ReleasedTexturesDrawNothing) {
    auto t = texture({255, 0, 0, 255});
    // The object stays alive, so the pointer passed below is valid; only the texture behind it is
    // gone. The quad must then be dropped before it is batched, leaving no draw call and a black
    // pixel.
    t->release();
    renderer->beginFrame(0x000000);
    quad(*renderer, t.get());
    renderer->endFrame();
    EXPECT_EQ(renderer->lastFrame().drawCalls, 0);
    EXPECT_EQ(pixel(renderer->readPixels(64, 48), 4, 4).r, 0);
}

TEST_F(RenderBatchTest, TexturesMadeWithoutARendererGoUpOnFirstDraw) {
    const auto px = solid(4, 4, {0, 0, 255, 255});
    // With no renderer the pixels have to wait in main memory. The first draw brings the renderer,
    // and the upload then lets the waiting copy go.
    auto t = GpuTexture::create(nullptr, 4, 4, px.data());
    EXPECT_FALSE(t->uploaded());
    renderer->beginFrame(0x000000);
    quad(*renderer, t.get());
    renderer->endFrame();
    EXPECT_TRUE(t->uploaded());
    EXPECT_TRUE(t->pixels().empty()); // no CPU copy kept unless asked
    EXPECT_EQ(pixel(renderer->readPixels(64, 48), 4, 4).b, 255);
}

TEST_F(RenderBatchTest, RenderToPixelsDrawsAnObjectInItsOwnSpace) {
    auto group = std::make_shared<Sprite>();
    group->setPosition(500, 300); // its own placement does not matter off screen
    // With the group's scale applied, the child would cover 6..18 and pixel 3,3 would be empty;
    // with its position it would miss the 8 x 8 picture altogether. In the group's own space the
    // child covers 2..6.
    group->setScale(3);
    auto q = group->addChild(std::make_shared<Quad>(4, 4, 0x00FF00));
    q->setPosition(2, 2);
    renderer->beginFrame(0x000000);
    quad(*renderer, nullptr, BlendMode::Normal, 0, 0, 8, {255, 0, 0, 255}); // a frame in progress
    // Called between beginFrame and endFrame on purpose: the red quad already queued must still
    // reach the screen afterwards.
    const auto off = renderer->renderToPixels(*group, 8, 8);
    renderer->endFrame();
    ASSERT_EQ(off.size(), 8u * 8 * 4);
    EXPECT_EQ(pixel(off, 3, 3, 8).g, 255);
    EXPECT_EQ(pixel(off, 3, 3, 8).a, 255);
    EXPECT_EQ(pixel(off, 0, 0, 8).a, 0); // transparent around it
    // The frame around it went on undisturbed.
    EXPECT_EQ(pixel(renderer->readPixels(64, 48), 4, 4).r, 255);
    // Only the red quad counts; the one drawn off screen is left out of the frame's figures.
    EXPECT_EQ(renderer->lastFrame().quads, 1);
}

TEST_F(RenderBatchTest, PicturesFilledInBandsDrawSeamlesslyInOneCall) {
    // 8 x 24 rows: red, green, blue thirds, filled in bands of 8, 5 and 1 rows.
    std::vector<uint8_t> px(8 * 24 * 4);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &px[size_t(y * 8 + x) * 4];
            p[0] = y < 8 ? 255 : 0, p[1] = y >= 8 && y < 16 ? 255 : 0, p[2] = y >= 16 ? 255 : 0, p[3] = 255;
        }
    auto t = GpuTexture::create(renderer->sdl(), 8, 24, px.data());
    // The part v0..v1 of the picture, scaled onto 48 rows; returns the pixels and counts the calls.
    const auto draw = [&](GpuTexture& tex, float v0, float v1) {
        renderer->beginFrame(0x000000);
        const Rgba w{};
        const Vertex v[4] = {{0, 0, w, 0, v0}, {16, 0, w, 1, v0}, {0, 48, w, 0, v1}, {16, 48, w, 1, v1}};
        renderer->drawQuad(v, &tex, BlendMode::Normal);
        renderer->endFrame();
        return renderer->readPixels(64, 48);
    };
    // Bands of 8 end on the colour edges, bands of 5 cut across them, and bands of 1 put an edge
    // at each row.
    for (const int band : {8, 5, 1}) {
        auto filled = GpuTexture::createEmpty(renderer->sdl(), 8, 24);
        for (int row = 0; row < 24; row += band) {
            EXPECT_EQ(filled->sdlTexture(renderer->sdl()), nullptr) << "not drawable while being filled";
            // The pointer is the start of the whole picture each time, and the row number says
            // where to read. With bands of 5 the last call starts at row 20 and asks for one row
            // more than the 4 left; it must still succeed and complete the picture.
            ASSERT_TRUE(filled->uploadRows(row, band, px.data(), 8 * 4));
        }
        ASSERT_TRUE(filled->uploaded());
        // The whole picture, its lower half, a slice from row 2.4 to 7.2 that starts and ends
        // inside a row, and the picture upside down.
        for (const auto& [v0, v1] : {std::pair{0.f, 1.f}, {0.5f, 1.f}, {0.1f, 0.3f}, {1.f, 0.f}}) {
            const auto whole = draw(*t, v0, v1);
            // Drawn second, so that the call count read next belongs to the banded texture and not
            // to the whole one.
            const auto parts = draw(*filled, v0, v1);
            EXPECT_EQ(renderer->lastFrame().drawCalls, 1) << band << " " << v0;
            EXPECT_EQ(whole, parts) << band << " " << v0; // the same picture, no seam rows
        }
    }
}

TEST_F(RenderBatchTest, ReleasedPagesLeaveTheirTextureForTheNextPage) {
    GpuTexture::setPoolCapacity(3);
    // The pool is shared by all textures, so the counts below are compared with what it held at
    // the start.
    const size_t pooledBefore = GpuTexture::pooledCount();
    std::vector<uint8_t> px(size_t(2000) * 1900 * 4, 0);
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = 200, px[i + 3] = 255;
    auto page = GpuTexture::createEmpty(renderer->sdl(), 2000, 1900);
    EXPECT_EQ(page->storageWidth(), GpuTexture::POOL_SIDE);
    ASSERT_TRUE(page->uploadRows(0, 1900, px.data(), 2000 * 4));
    // Kept only to compare addresses later, to show that the same SDL texture was handed on.
    SDL_Texture* used = page->sdlTexture(renderer->sdl());
    page->release();
    EXPECT_EQ(GpuTexture::pooledCount(), pooledBefore + 1);
    // A pooled texture counts at its full square size, whatever the page that last used it
    // measured.
    EXPECT_EQ(TextureMemory::pooledBytes(), GpuTexture::pooledCount() * GpuTexture::POOL_SIDE * GpuTexture::POOL_SIDE * 4);
    // A page that fills little of a pooled texture gets one of its own size and leaves the spare.
    auto small = GpuTexture::createEmpty(renderer->sdl(), 1500, 1100);
    EXPECT_EQ(small->storageWidth(), 1500);
    EXPECT_EQ(GpuTexture::pooledCount(), pooledBefore + 1);
    small->release();
    // A smaller page that still fills most of it takes the same texture over and samples only its own pixels.
    auto next = GpuTexture::createEmpty(renderer->sdl(), 1900, 1700);
    EXPECT_EQ(GpuTexture::pooledCount(), pooledBefore);
    std::vector<uint8_t> green(size_t(1900) * 1700 * 4, 0);
    for (size_t i = 0; i < green.size(); i += 4)
        green[i + 1] = 255, green[i + 3] = 255;
    ASSERT_TRUE(next->uploadRows(0, 1700, green.data(), 1900 * 4));
    EXPECT_EQ(next->sdlTexture(renderer->sdl()), used);
    auto tex = Texture::fromBase(next, {0, 0, 1900, 1700});
    Image img(tex);
    // Scales the page to 64 wide and about 57 high, which covers the 64 x 48 output. The last
    // column samples close to the page's right edge, where pixels of the wider page before it
    // could bleed in. That page had red 200 and this one has none, so any red gives them away.
    img.setScale(64.0f / 1900);
    renderer->renderFrame(img, 0x000000);
    const auto out = renderer->readPixels(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(pixel(out, x, y).r, 0) << x << "," << y; // nothing of the page before
    next->release();
    // Capacity 0 empties the pool, including the texture just released. The setting outlives this
    // test, so it goes back to 3 at the end.
    GpuTexture::setPoolCapacity(0);
    EXPECT_EQ(GpuTexture::pooledCount(), 0u);
    GpuTexture::setPoolCapacity(3);
}

TEST_F(RenderBatchTest, RendererDropsItsTexturesWhenItGoesAway) {
    auto t = texture({255, 0, 0, 255});
    EXPECT_TRUE(t->uploaded());
    // SDL frees a renderer's textures along with it, so a texture object that outlives the
    // renderer must learn of this and not free its own a second time.
    renderer.reset();
    EXPECT_TRUE(t->released()); // no dangling SDL texture left to free later
}
