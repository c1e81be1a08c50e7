/*
 * Checks when a stage asks to be drawn again. The request stays set until markDrawn clears it, so
 * the tests clear it, make one change or step a juggler, and read it back. Changes to what is
 * drawn must set it; equal values, objects off the stage and steps that keep the same picture must
 * not.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/GpuTexture.h"
#include "engine/Image.h"
#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/TextField.h"
#include "engine/Texture.h"

using namespace engine;

namespace {
struct StageRedrawTest : ::testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(320, 180);
    // Members are initialised in the order they are declared, and that order counts here: the
    // layer needs the stage, and its children need the layer.
    std::shared_ptr<Sprite> layer = stage->addChild(std::make_shared<Sprite>());
    std::shared_ptr<Quad> quad = layer->addChild(std::make_shared<Quad>(10, 10, 0xFF0000));
    std::shared_ptr<Image> image = layer->addChild(std::make_shared<Image>(Texture::makeEmpty(8, 8)));
    std::shared_ptr<TextField> text = layer->addChild(std::make_shared<TextField>(100, 20, "12"));
    std::shared_ptr<Quad> offStage = std::make_shared<Quad>(10, 10);

    // Frames of 1/60 s over `seconds`; returns how many had something new to draw.
    int framesDrawn(Juggler& juggler, double seconds) {
        int drawn = 0;
        // Adding 0.5 rounds to the nearest count, as a product just under a whole number would
        // otherwise lose a frame.
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
            juggler.advanceTime(1.0 / 60);
            // Clearing the request after each frame keeps one change from being counted again in
            // the frames that follow.
            if (stage->requiresRedraw()) ++drawn, stage->markDrawn();
        }
        return drawn;
    }
};
} // namespace

TEST_F(StageRedrawTest, EveryChangeToWhatIsDrawnAsksForAFrameAndNothingElseDoes) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool redraw;
    };
    const auto other = Texture::makeEmpty(8, 8);
    // The cases run in order on the same objects and build on each other: reorder moves the quad
    // from index 0 to 2, and after remove the same quad no longer counts as on stage. The last
    // case asks for a frame through a texture that no object on the stage uses.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"move", [&] { quad->setX(5); }, true},
        {"move to where it is", [&] { quad->setX(quad->x()); }, false},
        {"scale", [&] { layer->setScale(2); }, true},
        {"rotate", [&] { image->setRotation(0.1f); }, true},
        {"fade", [&] { quad->setAlpha(0.5f); }, true},
        {"fade to the same alpha", [&] { quad->setAlpha(quad->alpha()); }, false},
        {"hide", [&] { text->setVisible(false); }, true},
        {"tint", [&] { image->setColor(0x00FF00); }, true},
        {"recolour", [&] { quad->setColor(0x0000FF); }, true},
        {"new text", [&] { text->setText("13"); }, true},
        {"same text", [&] { text->setText(text->text()); }, false},
        {"new frame", [&] { image->setTexture(other); }, true},
        {"same frame", [&] { image->setTexture(image->texture()); }, false},
        {"clip", [&] { layer->setClipRect(Rect{0, 0, 50, 50}); }, true},
        {"add", [&] { layer->addChild(std::make_shared<Quad>(4, 4)); }, true},
        {"reorder", [&] { layer->setChildIndex(quad, 2); }, true},
        {"remove", [&] { quad->removeFromParent(); }, true},
        {"stage colour", [&] { stage->setColor(0x123456); }, true},
        {"change off stage", [&] { offStage->setX(30), offStage->setColor(0x00FF00); }, false},
        {"change the removed quad", [&] { quad->setY(40); }, false},
        {"picture arrives", [&] { (void)GpuTexture::create(nullptr, 4, 4, nullptr)->release(); }, true},
    };
    EXPECT_TRUE(stage->requiresRedraw()); // a new stage has never been drawn
    for (const Case& c : cases) {
        stage->markDrawn();
        c.change();
        EXPECT_EQ(stage->requiresRedraw(), c.redraw) << c.what;
    }
}

TEST_F(StageRedrawTest, AClipAsksForAFrameOnlyWhenItsPictureChanges) {
    struct Case {
        const char* what;
        float fps;
        bool playing;
        int framesInOneSecond;
    };
    for (const Case c : {Case{"25 fps clip", 25, true, 25}, Case{"12 fps clip", 12, true, 12},
                         Case{"paused clip", 25, false, 0}}) {
        std::vector<std::shared_ptr<Texture>> frames;
        // Fifty frames last 2 s at 25 fps, so no clip wraps within the second; each texture is a
        // separate object, so a new frame is a new picture.
        for (int i = 0; i < 50; ++i)
            frames.push_back(Texture::makeEmpty(8, 8));
        auto clip = layer->addChild(std::make_shared<MovieClip>(frames, c.fps));
        if (!c.playing) clip->pause();
        Juggler juggler;
        juggler.add(clip);
        // Adding the clip asks for a frame itself, which must not be counted.
        stage->markDrawn();
        EXPECT_EQ(framesDrawn(juggler, 1.0), c.framesInOneSecond) << c.what;
        clip->removeFromParent();
    }
}

TEST_F(StageRedrawTest, AStillStageDrawsNothingAndATweenEveryFrameUntilItEnds) {
    Juggler juggler;
    stage->markDrawn();
    EXPECT_EQ(framesDrawn(juggler, 1.0), 0);
    juggler.tween(quad, 0.5, {.x = 100});
    // The step that ends the tween still draws, giving 30 in 0.5 s.
    EXPECT_EQ(framesDrawn(juggler, 0.5), 30);
    EXPECT_EQ(framesDrawn(juggler, 1.0), 0); // ended: still again
}
