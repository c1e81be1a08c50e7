/*
 * Checks the shared interface parts: trainer clips, the panel motion, the share button and the
 * buttons for other apps. Positions are compared with a stage 960 wide and 540 high. Motions go
 * through one shared tween, so the tests start several and use the recorded callbacks to see which
 * one completed. Clips are advanced by hand, while motions and touches go through the fixture.
 */
#include "GUIKitFixture.h"

#include "BuildSettings.h"
#include "GUI/CommonAssets.h"
#include "GUI/GUIButton.h"
#include "Utils/AuxiliaryFuncs.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/Sprite.h"
#include "platform/Device.h"

namespace {
// Writes to a list owned by the test, because the recorder itself is handed over to the platform.
// Returning true reports each link as opened.
class LinkRecorder final : public platform::Device {
public:
    std::vector<std::string>* links;
    explicit LinkRecorder(std::vector<std::string>* out) : links(out) {}
    std::string language() const override { return "en_US"; }
    bool openLink(const std::string& url) override {
        links->push_back(url);
        return true;
    }
    void keepAwake(bool) override {}
    void requestExit() override {}
    bool exitRequested() const override { return false; }
};

struct CommonAssetsTest : GUIKitFixture {
    std::shared_ptr<engine::Quad> panelA = std::make_shared<engine::Quad>(10.0f, 10.0f);
    std::shared_ptr<engine::Quad> panelB = std::make_shared<engine::Quad>(10.0f, 10.0f);
    std::vector<std::string> done;

    // Makes a callback that notes its name, so `done` shows which motions completed and in what
    // order.
    std::function<void()> finished(const std::string& name) {
        return [this, name] { done.push_back(name); };
    }
};

std::vector<std::shared_ptr<engine::Texture>> frames(std::initializer_list<const char*> names) {
    std::vector<std::shared_ptr<engine::Texture>> out;
    for (const char* n : names)
        out.push_back(engine::Texture::makeEmpty(300, 400, n));
    return out;
}
} // namespace

TEST_F(CommonAssetsTest, AReversedTrainerClipRunsThereAndBack) {
    // At 10 frames a second each step of 0.1 moves on by one frame. Three frames there and back
    // make a round of six, ABCCBA, with C shown twice at the turn, and the seventh look is the A
    // of the next round.
    auto clip = CommonAssets::getNewTrainerClip(frames({"A", "B", "C"}), 10, true);
    std::string shown;
    for (int i = 0; i < 7; ++i) {
        shown += clip->frameTexture(clip->currentFrame())->name();
        clip->advanceTime(0.1);
    }
    EXPECT_EQ(shown, "ABCCBAA");
}

TEST_F(CommonAssetsTest, ATrainerClipIsTrainerWideCentredOnTheBottomEdgeAndNotOnTheFrameClock) {
    auto clip = CommonAssets::getNewTrainerClip(frames({"A", "B"}), 12);
    // The width is 960 / 1.1, about 872.7. The 300 x 400 frames make the height 4/3 of that, about
    // 1163.6, so the clip stands on the bottom edge and reaches above the top of the stage.
    EXPECT_NEAR(clip->width(), 960 / 1.1, 1e-3);
    EXPECT_NEAR(clip->height(), 960 / 1.1 * 4 / 3, 1e-2);
    EXPECT_NEAR(clip->x() + clip->width() / 2, 480, 1e-3);
    EXPECT_NEAR(clip->y() + clip->height(), 540, 1e-3);
    EXPECT_EQ(clip->numFrames(), 2);
    // Whoever shows the clip has to advance it or add it to a juggler, as it does not play by
    // itself.
    EXPECT_FALSE(DisplayHub::juggler().contains(clip.get()));
}

TEST_F(CommonAssetsTest, TwoMotionsInOneFrameOnlyTheSecondMovesAndCompletes) {
    CommonAssets::animate(panelA, 300, 40, finished("A"));
    CommonAssets::animate(panelB, 500, 60, finished("B"));
    advance(0.5);
    // The second call takes the shared tween over before any time has passed, so the first panel
    // stays at 0 and its callback is dropped. The sound still plays for both calls.
    EXPECT_FLOAT_EQ(panelA->x(), 0.0f);
    EXPECT_FLOAT_EQ(panelB->x(), 500.0f);
    EXPECT_FLOAT_EQ(panelB->y(), 60.0f);
    EXPECT_EQ(done, std::vector<std::string>{"B"});
    EXPECT_EQ(audio->count(CommonAssets::WOOSH_SOUND), 2);
}

TEST_F(CommonAssetsTest, ANewMotionStopsTheRunningOneWhereItIs) {
    CommonAssets::animate(panelA, 300, 0, finished("A"), 1.0);
    advance(0.5);
    const float stoppedAt = panelA->x();
    // Halfway through the one-second motion. The wide bounds only ask that the panel is under way,
    // without fixing the shape of the movement.
    EXPECT_GT(stoppedAt, 10.0f);
    EXPECT_LT(stoppedAt, 290.0f);
    CommonAssets::animate(panelB, 100, 0, finished("B"));
    advance(1.0);
    EXPECT_FLOAT_EQ(panelA->x(), stoppedAt);
    EXPECT_FLOAT_EQ(panelB->x(), 100.0f);
    EXPECT_EQ(done, std::vector<std::string>{"B"});
}

TEST_F(CommonAssetsTest, AMotionMayStartTheNextFromItsCallback) {
    CommonAssets::animate(panelA, 100, 0, [this] {
        done.push_back("A");
        // The tween must already be free when the callback runs, or the motion started here would
        // be lost as the first one ends.
        CommonAssets::animate(panelA, 200, 0, finished("A2"));
    });
    advance(1.0);
    EXPECT_FLOAT_EQ(panelA->x(), 200.0f);
    EXPECT_EQ(done, (std::vector<std::string>{"A", "A2"}));
    CommonAssets::animate(panelB, 50, 0, finished("B")); // the shared tween works after finishing
    advance(0.5);
    EXPECT_FLOAT_EQ(panelB->x(), 50.0f);
}

TEST_F(CommonAssetsTest, TheShareButtonActsAtTouchDownAlsoOnItsIcon) {
    int shares = 0;
    auto share = CommonAssets::getShareButton(300, 100, [&] { ++shares; });
    stage->addChild(share);
    share->setPosition(100, 100);
    ASSERT_EQ(share->numChildren(), 2);
    const auto icon = share->getChildAt(1);
    EXPECT_NEAR(icon->height(), 40, 1e-3);
    EXPECT_NEAR(icon->x(), Standards::TRIPLE_MARGIN(), 1e-3);
    EXPECT_NEAR(icon->y() + icon->height() / 2, 50, 1e-3);
    touchBegin(100 + icon->x() + 5, 150);
    // Counted before the finger is lifted. The touch end adds nothing, so the later tap brings the
    // total to 2 and not 3.
    EXPECT_EQ(shares, 1);
    touchEnd(100 + icon->x() + 5, 150);
    // The button covers 100 to 400 across and 100 to 200 down, so this point lies near its top
    // right corner, away from the icon.
    tap(390, 110);
    EXPECT_EQ(shares, 2);
}

TEST_F(CommonAssetsTest, OtherAppButtonsOpenTheirLinks) {
    std::vector<std::string> links;
    test.platform().setDevice(std::make_unique<LinkRecorder>(&links));
    const std::vector<std::string> expected = {"https://o.test/1", "https://o.test/2", "https://o.test/3",
                                               "https://o.test/4"};
    AuxiliaryFuncs::links().otherApps = {expected[0], expected[1], expected[2], expected[3]};
    for (int i = 1; i <= CommonAssets::NUM_OTHER_APPS; ++i) {
        // The picture goes into the cache under the button's name before the button is made, and
        // its 100 x 100 size puts the tap at 50, 50 in the middle.
        PictureCache::put(CommonAssets::getOtherAppPicture(i), engine::Texture::makeEmpty(100, 100));
        auto button = CommonAssets::getOtherAppButton(i);
        stage->addChild(button);
        button->setPosition(0, 0);
        tap(50, 50);
        button->removeFromParent();
    }
    EXPECT_EQ(links, expected);
}

TEST_F(CommonAssetsTest, ClipsTrimmedToDifferentBoxesOfOneCanvasAreFittedToTheSameRectangle) {
    // A standing figure and a push-up figure, trimmed to their own boxes of a 1280 x 720 canvas.
    auto trimmed = [](engine::Rect box) {
        // The negative offset places the trimmed box inside the full canvas: the standing figure
        // starts 560 from the left and 128 from the top of 1280 x 720. Fitting has to go by that
        // canvas, since the boxes differ.
        return engine::Texture::fromBase(nullptr, {0, 0, box.width, box.height},
                                         engine::Rect{-box.x, -box.y, 1280, 720});
    };
    auto standing = CommonAssets::getNewTrainerClip({trimmed({560, 128, 208, 592})}, 15);
    auto pushup = CommonAssets::getNewTrainerClip({trimmed({136, 216, 1008, 504})}, 25);
    // A clip wrapped in a sprite must land on the same rectangle, so fitting also has to work for
    // a container.
    auto figure = std::make_shared<engine::Sprite>();
    figure->addChild(std::make_shared<engine::MovieClip>(std::vector{trimmed({136, 216, 1008, 504})}));
    CommonAssets::fitTrainerClip(*figure);
    const auto a = standing->getBounds(nullptr);
    for (const auto& other : {pushup->getBounds(nullptr), figure->getBounds(nullptr)}) {
        EXPECT_FLOAT_EQ(other.x, a.x);
        EXPECT_FLOAT_EQ(other.y, a.y);
        EXPECT_FLOAT_EQ(other.width, a.width);
        EXPECT_FLOAT_EQ(other.height, a.height);
    }
    EXPECT_NEAR(a.width, 960 / 1.1, 1e-3);
    EXPECT_NEAR(a.bottom(), 540, 1e-3);
}

