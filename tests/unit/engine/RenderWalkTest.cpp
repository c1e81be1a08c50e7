/*
 * Renders small display trees into a recording RenderSupport and checks the quads that come out,
 * with no renderer or pixels involved. Position, scale and alpha combine on the way down from the
 * object renderTo is called on, and that object's own placement counts too. The recorder keeps
 * geometry in one list and the order of quads and clips in another, so a test can check either.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/TextureBase.h"

using namespace engine;

namespace {

// Textures are kept as bare pointers and only compared, so the tests hold on to their owners. Clip
// rectangles are cut to whole numbers for the text.
struct RecordingSupport : RenderSupport {
    struct Draw {
        Vertex v[4];
        const TextureBase* texture;
        BlendMode blend;
    };
    std::vector<Draw> draws;
    std::vector<std::string> ops;
    void drawQuad(const Vertex (&corners)[4], const TextureBase* texture, BlendMode blend) override {
        Draw d{{}, texture, blend};
        for (int i = 0; i < 4; ++i)
            d.v[i] = corners[i];
        draws.push_back(d);
        ops.push_back("quad");
    }
    void pushClip(const Rect& r) override {
        ops.push_back("clip " + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " +
                      std::to_string(int(r.width)) + "x" + std::to_string(int(r.height)));
    }
    void popClip() override { ops.push_back("pop"); }
};

// Corners come in the order top left, top right, bottom left, bottom right; the tolerance covers
// float arithmetic. The list must hold at least four.
void expectCorners(const RecordingSupport::Draw& d, std::vector<Point> corners) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(d.v[i].x, corners[size_t(i)].x, 1e-3) << "corner " << i;
        EXPECT_NEAR(d.v[i].y, corners[size_t(i)].y, 1e-3) << "corner " << i;
    }
}

} // namespace

TEST(RenderWalk, QuadCornersAndAlphaFollowTheTree) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto holder = stage->addChild(std::make_shared<Sprite>());
    holder->setPosition(10, 20);
    holder->setScale(2);
    holder->setAlpha(0.5f);
    auto quad = holder->addChild(std::make_shared<Quad>(5, 4, 0x336699));
    quad->setAlpha(0.5f);
    quad->setVertexColor(3, 0xFF0000);
    quad->setBlendMode(BlendMode::Add);
    RecordingSupport s;
    stage->renderTo(s);
    ASSERT_EQ(s.draws.size(), 1u);
    const auto& d = s.draws[0];
    // The 5 x 4 quad doubles to 10 x 8, starting at the holder's position.
    expectCorners(d, {{10, 20}, {20, 20}, {10, 28}, {20, 28}});
    EXPECT_EQ(d.texture, nullptr);
    EXPECT_EQ(d.blend, BlendMode::Add);
    EXPECT_EQ(d.v[0].color.r, 0x33);
    EXPECT_EQ(d.v[0].color.b, 0x99);
    EXPECT_EQ(d.v[0].color.a, 64); // 0.25 of 255
    EXPECT_EQ(d.v[3].color.r, 0xFF);
    EXPECT_EQ(d.v[3].color.g, 0);
}

TEST(RenderWalk, SkipsHiddenAndTransparentObjectsAndKeepsOrder) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto first = stage->addChild(std::make_shared<Quad>(1, 1, 0x010101));
    stage->addChild(std::make_shared<Quad>(1, 1, 0x020202))->setVisible(false);
    stage->addChild(std::make_shared<Quad>(1, 1, 0x030303))->setAlpha(0);
    auto hiddenGroup = stage->addChild(std::make_shared<Sprite>());
    hiddenGroup->addChild(std::make_shared<Quad>(1, 1, 0x040404));
    // The child itself stays visible; hiding its parent is enough to leave it out.
    hiddenGroup->setVisible(false);
    stage->addChild(std::make_shared<Quad>(1, 1, 0x050505));
    RecordingSupport s;
    stage->renderTo(s);
    ASSERT_EQ(s.draws.size(), 2u);
    EXPECT_EQ(s.draws[0].v[0].color.r, 1);
    EXPECT_EQ(s.draws[1].v[0].color.r, 5);
}

TEST(RenderWalk, ImageUsesRegionUvTintAndTrim) {
    auto base = std::make_shared<TextureBase>(200, 100);
    // A 40x20 region at (100, 50) of a 60x30 picture, its pixels starting 10,5 into the picture.
    auto tex = Texture::fromBase(base, {100, 50, 40, 20}, Rect{-10, -5, 60, 30});
    auto image = std::make_shared<Image>(tex);
    EXPECT_FLOAT_EQ(image->width(), 60);
    image->setPosition(1, 2);
    image->setScaleX(2);
    image->setColor(0x80FF00);
    RecordingSupport s;
    image->renderTo(s);
    ASSERT_EQ(s.draws.size(), 1u);
    const auto& d = s.draws[0];
    // The trimmed pixels start at 10, 5 and only x is scaled: x runs from 1 + 2 * 10 = 21 to 1 + 2
    // * 50 = 101, y from 2 + 5 = 7 to 2 + 25 = 27.
    expectCorners(d, {{21, 7}, {101, 7}, {21, 27}, {101, 27}});
    EXPECT_EQ(d.texture, base.get());
    // Region over base size: 100 / 200 and 50 / 100 at the first corner, 140 / 200 and 70 / 100 at
    // the last.
    EXPECT_FLOAT_EQ(d.v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(d.v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(d.v[3].u, 0.7f);
    EXPECT_FLOAT_EQ(d.v[3].v, 0.7f);
    EXPECT_EQ(d.v[1].color.r, 0x80);
    EXPECT_EQ(d.v[1].color.g, 0xFF);
    EXPECT_EQ(d.v[1].color.a, 255);
}

TEST(RenderWalk, SpriteClipWrapsItsChildrenInStageSpace) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto clipped = stage->addChild(std::make_shared<Sprite>());
    clipped->setPosition(10, 10);
    clipped->setScale(2);
    clipped->setClipRect(Rect{0, 0, 15, 5});
    clipped->addChild(std::make_shared<Quad>(50, 50));
    stage->addChild(std::make_shared<Quad>(1, 1));
    RecordingSupport s;
    stage->renderTo(s);
    // The 15 x 5 clip is doubled to 30 x 10, and popped before the sibling quad so that one isn't
    // clipped.
    EXPECT_EQ(s.ops, (std::vector<std::string>{"clip 10,10 30x10", "quad", "pop", "quad"}));
    // Outside the clip nothing is touchable either.
    EXPECT_NE(stage->hitTest({20, 15}), stage);
    // Within the child quad's area, but below the clip's end at y 20, so the hit falls through to
    // the stage.
    EXPECT_EQ(stage->hitTest({20, 30}), stage);
    EXPECT_NEAR(clipped->height(), 10, 1e-4);
}

TEST(RenderWalk, MovieClipDrawsItsCurrentFrame) {
    // A separate base for each frame lets the texture pointer tell which frame was drawn.
    auto b0 = std::make_shared<TextureBase>(8, 8), b1 = std::make_shared<TextureBase>(8, 8);
    auto clip = std::make_shared<MovieClip>(
        std::vector{Texture::fromBase(b0, {0, 0, 8, 8}), Texture::fromBase(b1, {0, 0, 8, 8})}, 10);
    RecordingSupport s;
    clip->renderTo(s);
    clip->advanceTime(0.1);
    clip->renderTo(s);
    ASSERT_EQ(s.draws.size(), 2u);
    EXPECT_EQ(s.draws[0].texture, b0.get());
    EXPECT_EQ(s.draws[1].texture, b1.get());
}
