/*
 * Compares two ways of drawing one small scene on the software renderer: renderStage, which may
 * replay the frame it kept, and renderFrame, which serves as the reference. Each test changes the
 * scene, draws it the first way, reads whether the renderer replayed, then draws it the second way
 * and compares the pixels byte for byte. The flag matters as much as the pixels, since a renderer
 * that walked the tree each time would also draw correctly. One test lists single changes, one
 * mixes them at random, and two cover a freed leaf and a changed output.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/GpuTexture.h"
#include "engine/Image.h"
#include "engine/Quad.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/TextureAtlas.h"

using namespace engine;

// A frame where only leaves changed is the kept one with those leaves' vertices rewritten; every
// such frame must show exactly what a full walk of the tree shows.
namespace {
constexpr int W = 96, H = 64;

std::shared_ptr<GpuTexture> page(SDL_Renderer* sdl, int w, int h, uint8_t shade) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    // Green changes from pixel to pixel and repeats only after 251 of them, so a wrong texture
    // coordinate shows in the comparison; pixel 36 gets 252 % 251 = 1. Red and blue come from
    // shade and tell the two pages apart.
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = shade, px[i + 1] = uint8_t(i / 4 * 7 % 251), px[i + 2] = uint8_t(255 - shade), px[i + 3] = 255;
    return GpuTexture::create(sdl, w, h, px.data());
}

struct KeptFrameTest : ::testing::Test {
    std::unique_ptr<Renderer> renderer = Renderer::createSoftware(W, H);
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(float(W), float(H), 0x203040);
    std::shared_ptr<TextureAtlas> atlasA, atlasB;
    std::shared_ptr<Sprite> area, group;
    std::shared_ptr<Quad> bar, shade;
    std::shared_ptr<Image> figure, badge;

    void SetUp() override {
        ASSERT_TRUE(renderer);
        // F_1 is a trimmed frame: 12 pixels wide, drawn 2 in from the left of a 16 wide frame.
        // Swapping it with F_0 therefore moves the vertices as well as the texture coordinates.
        atlasA = TextureAtlas::fromXml(page(renderer->sdl(), 32, 32, 200), R"(<TextureAtlas>
            <SubTexture name="F_0" x="0" y="0" width="16" height="16"/>
            <SubTexture name="F_1" x="16" y="0" width="12" height="16" frameX="-2" frameY="0" frameWidth="16"
                        frameHeight="16"/></TextureAtlas>)");
        // A second page means a second texture, which is what separates a frame swap that can be
        // replayed from one that can't.
        atlasB = TextureAtlas::fromXml(page(renderer->sdl(), 16, 16, 40),
                                       R"(<TextureAtlas><SubTexture name="G" x="0" y="0" width="16" height="16"/>
                                       </TextureAtlas>)");
        stage->addChild(std::make_shared<Quad>(float(W), float(H), 0xE0E0E0));
        area = stage->addChild(std::make_shared<Sprite>());
        // The clip runs from 4 to 84 across and from 4 to 54 down, so leaves of area can be moved
        // partly out of it, while group lies outside its reach.
        area->setClipRect(Rect{4, 4, 80, 50});
        figure = area->addChild(std::make_shared<Image>(atlasA->getTexture("F_0")));
        figure->setPosition(10, 8);
        figure->setScale(2);
        bar = area->addChild(std::make_shared<Quad>(30, 6, 0x1FABCC));
        bar->setPosition(40, 40);
        group = stage->addChild(std::make_shared<Sprite>());
        // The offset makes a leaf's own position differ from its place on the stage: badge at y 20
        // has to be drawn at y 30.
        group->setPosition(50, 10);
        shade = group->addChild(std::make_shared<Quad>(20, 20, 0xFF8800));
        badge = group->addChild(std::make_shared<Image>(atlasA->getTexture("F_1")));
        badge->setPosition(8, 24);
    }

    std::vector<uint8_t> keptFrame() {
        renderer->renderStage(*stage);
        return renderer->readPixels(W, H);
    }
    // Called between replays, so it must leave the kept frame usable: in the table, shade fades to
    // 0, is walked here at 0, and the next case still expects a replay.
    std::vector<uint8_t> fullWalk() {
        renderer->renderFrame(*stage, stage->color());
        return renderer->readPixels(W, H);
    }
};
} // namespace

TEST_F(KeptFrameTest, OnlyChangesOfLeavesReplayTheKeptFrame) {
    struct Case {
        const char* what;
        std::function<void(KeptFrameTest&)> change;
        bool replayed;
    };
    // The cases build on one another in this order, since the scene is not reset between them.
    // Shade returning from alpha 0 is replayed the first time, because the kept frame was made
    // while it could be seen. Near the end a group move forces a walk while shade is at 0, so that
    // kept frame holds nothing of it to rewrite and its return needs another walk.
    const Case cases[] = {
        {"a leaf moves", [](KeptFrameTest& t) { t.bar->setX(t.bar->x() + 3); }, true},
        {"a leaf in a moved group moves", [](KeptFrameTest& t) { t.badge->setY(20); }, true},
        {"a leaf fades", [](KeptFrameTest& t) { t.shade->setAlpha(0.4f); }, true},
        {"a leaf fades out fully", [](KeptFrameTest& t) { t.shade->setAlpha(0); }, true},
        {"a leaf comes back from alpha 0", [](KeptFrameTest& t) { t.shade->setAlpha(1); }, true},
        {"a quad's colour", [](KeptFrameTest& t) { t.bar->setColor(0x00FF00); }, true},
        {"a corner's colour", [](KeptFrameTest& t) { t.bar->setVertexColor(3, 0xFF0000); }, true},
        {"an image tint", [](KeptFrameTest& t) { t.figure->setColor(0x8080FF); }, true},
        {"a frame of the same page", [](KeptFrameTest& t) { t.figure->setTexture(t.atlasA->getTexture("F_1")); },
         true},
        {"a frame of another page", [](KeptFrameTest& t) { t.figure->setTexture(t.atlasB->getTexture("G")); },
         false},
        {"a group moves", [](KeptFrameTest& t) { t.group->setX(52); }, false},
        {"a group fades", [](KeptFrameTest& t) { t.group->setAlpha(0.5f); }, false},
        {"a leaf hides", [](KeptFrameTest& t) { t.bar->setVisible(false); }, false},
        {"a leaf shows again", [](KeptFrameTest& t) { t.bar->setVisible(true); }, false},
        {"a clip changes", [](KeptFrameTest& t) { t.area->setClipRect(Rect{0, 0, 60, 60}); }, false},
        {"a leaf is added", [](KeptFrameTest& t) { t.group->addChild(std::make_shared<Quad>(4, 4, 0)); }, false},
        {"a leaf turns (tiles on the software renderer)", [](KeptFrameTest& t) { t.bar->setRotation(0.2f); },
         false},
        {"a blend mode", [](KeptFrameTest& t) { t.shade->setBlendMode(BlendMode::Add); }, false},
        {"two leaves at once", [](KeptFrameTest& t) { t.badge->setX(2), t.shade->setY(3); }, true},
        {"a leaf fades out, then a walk", [](KeptFrameTest& t) { t.shade->setAlpha(0), t.group->setY(12); }, false},
        {"a leaf transparent in the kept frame comes back", [](KeptFrameTest& t) { t.shade->setAlpha(1); }, false},
    };
    keptFrame();
    for (const auto& c : cases) {
        c.change(*this);
        // A change that failed to mark the stage would make the comparison below say nothing about
        // it.
        ASSERT_TRUE(stage->requiresRedraw()) << c.what;
        const auto kept = keptFrame();
        EXPECT_EQ(renderer->lastFrame().replayed, c.replayed) << c.what;
        EXPECT_TRUE(kept == fullWalk()) << c.what << ": the frame differs from a full walk";
    }
    EXPECT_FALSE(stage->requiresRedraw());
}

TEST_F(KeptFrameTest, ManyFramesOfRandomChangesMatchAFullWalk) {
    // A fixed seed repeats the same run of changes in the same build, so a failing frame number
    // can be reached again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    const std::vector<std::shared_ptr<Texture>> frames = {atlasA->getTexture("F_0"), atlasA->getTexture("F_1"),
                                                          atlasB->getTexture("G")};
    std::vector<std::shared_ptr<Quad>> extras;
    int replayed = 0;
    for (int frame = 0; frame < 400; ++frame) {
        const int changes = 1 + int(rng() % 3);
        for (int i = 0; i < changes; ++i) {
            switch (rng() % 12) {
            case 0: bar->setPosition(unit(rng) * 90 - 10, unit(rng) * 60); break;
            case 1: shade->setAlpha(unit(rng) < 0.2f ? 0 : unit(rng)); break;
            // The first two frames share a page, so this pick stays within atlasA; the next case
            // can also pick the one from atlasB and so switch pages.
            case 2: figure->setTexture(frames[rng() % 2]); break;
            case 3: figure->setTexture(frames[rng() % 3]); break;
            case 4: badge->setScale(0.5f + unit(rng)); break;
            case 5: bar->setColor(rng() & 0xFFFFFF); break;
            case 6: group->setX(40 + unit(rng) * 20); break;
            case 7: figure->setRotation(unit(rng) < 0.7f ? 0 : unit(rng)); break;
            case 8: badge->setVisible(unit(rng) < 0.8f); break;
            case 9:
                // At most four extra leaves exist at a time. Adding or removing one changes the
                // tree, while moving one, as case 10 does, touches only a leaf.
                if (extras.size() < 4 && unit(rng) < 0.5f) {
                    extras.push_back(area->addChild(std::make_shared<Quad>(6, 6, rng() & 0xFFFFFF)));
                } else if (!extras.empty()) {
                    extras.back()->removeFromParent();
                    extras.pop_back();
                }
                break;
            case 10:
                if (!extras.empty()) extras.front()->setPosition(unit(rng) * 80, unit(rng) * 50);
                break;
            default: figure->setX(unit(rng) * 60); break;
            }
        }
        // Now and then someone else marks the stage drawn: the kept frame must not be trusted then.
        if (frame % 37 == 36) {
            // The change is made first and the redraw mark cleared after it, so the stage claims
            // to be up to date although this move has not been drawn. It happens on frames 36, 73
            // and so on, ten times in the run.
            shade->setY(unit(rng) * 30);
            stage->markDrawn();
        }
        const auto kept = keptFrame();
        // Adds 1 for a replayed frame and 0 for a walked one.
        replayed += renderer->lastFrame().replayed;
        ASSERT_TRUE(kept == fullWalk()) << "frame " << frame;
    }
    EXPECT_GT(replayed, 100); // the patched path was really exercised
}

TEST_F(KeptFrameTest, ALeafRemovedAfterItChangedIsNeverFollowed) {
    keptFrame();
    bar->setX(1);                 // listed as changed
    bar->removeFromParent();      // then gone: the next frame walks the tree
    // With the parent's and the fixture's pointers gone the quad can be freed, so following the
    // entry made by setX would read freed memory.
    bar.reset();
    const auto kept = keptFrame();
    EXPECT_FALSE(renderer->lastFrame().replayed);
    EXPECT_TRUE(kept == fullWalk());
}

// The output's size is read again only after a size event or another target, so both must reach it.
TEST_F(KeptFrameTest, ASizeEventOrAnOffScreenDrawIsSeenByTheNextReplay) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    const auto sizeEvent = [] {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        // SDL runs its event watches inside SDL_PushEvent, so flushing straight afterwards clears
        // the queue without hiding the event from them.
        SDL_PushEvent(&e);
        SDL_FlushEvent(SDL_WINDOWEVENT);
    };
    keptFrame();
    bar->setX(bar->x() + 2);
    keptFrame();
    // Shows that this scene does replay, so the walks expected below come from the size change and
    // not from the moved bar.
    EXPECT_TRUE(renderer->lastFrame().replayed);

    // A stage shown at another scale: the kept frame no longer fits.
    SDL_RenderSetLogicalSize(renderer->sdl(), W * 2, H * 2);
    sizeEvent();
    bar->setX(bar->x() + 2);
    auto kept = keptFrame();
    EXPECT_FALSE(renderer->lastFrame().replayed);
    EXPECT_TRUE(kept == fullWalk());
    SDL_RenderSetLogicalSize(renderer->sdl(), 0, 0);
    // Going back to no logical size is a change of scale too, and the frame kept at the doubled
    // size must be dropped as well.
    sizeEvent();
    keptFrame();
    EXPECT_FALSE(renderer->lastFrame().replayed);

    // A picture drawn off screen in between: the kept frame's clip still holds on replay.
    figure->setX(figure->x() - 9);
    keptFrame();
    // Draws to another target between two stage frames, which would upset a replay that relied on
    // the clip still being set.
    EXPECT_FALSE(renderer->renderToPixels(*group, 24, 24).empty());
    // The figure is now at 10 - 9 - 1 = 0 and the clip starts at 4, so its first four columns must
    // stay hidden; a lost clip would show them.
    figure->setX(figure->x() - 1); // partly outside the clip
    kept = keptFrame();
    EXPECT_TRUE(renderer->lastFrame().replayed);
    EXPECT_TRUE(kept == fullWalk());
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
