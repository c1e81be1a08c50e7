#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Exercising/WorkoutConsts.h"
#include "GUI/CommonAssets.h"
#include "GUI/DisplayHub.h"
#include "GUI/TrainerClip.h"
#include "Services/AssetHandler.h"
#include "Utils/Standards.h"
#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "support/TestPlatform.h"
#include "support/TrainerLoad.h"

// Switching from one clip of a trainer to the next (idle to morph and back, idle to the cheer, the cheer
// to the push-ups, push-ups to every rest and back, to the prompt and to the finish) must not move the
// figure. Every clip is drawn as the app draws it: fitted by the common trainer fitting over the
// trainer's backdrop, from the real package.
namespace {

constexpr int W = 960, H = 540;
// Channel difference that tells the figure from its backdrop (JPEG noise stays well below).
constexpr int kFigureThreshold = 40;
// Channel difference at which a trimmed box would show as a rectangle on its backdrop.
constexpr int kSeamThreshold = 10;
// Pixels a box edge may move between two frames of the same pose (JPEG noise, smoothing).
constexpr float kSamePoseTolerance = 3;

struct Box {
    int left = W, top = H, right = -1, bottom = -1;
    // Share of the pixels just inside the frame's trimmed box (top, left and right edges) that are not
    // backdrop: high when the box shows as a rectangle of another colour.
    double edgeMismatch = 0;
    bool empty() const { return right < left; }
};
constexpr double kMaxEdgeMismatch = 0.1;

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "[" << b.left << "," << b.top << " .. " << b.right << "," << b.bottom << "]";
}

enum class Frame { First, Last };

// One clip of a switch: the animation, which end of it shows, and whether it plays backwards.
struct Side {
    std::string kind;
    Frame frame;
    bool backwards = false;
    int trainerStep = 0; // 0: the trainer itself, 1: the next one in the list
};

struct Switch {
    const char* what;
    Side from, to;
    bool samePose; // the figure continues the same pose, so its whole box must stay
};

const std::vector<std::string> kRestKinds = {"Water",    "Watch",    "Thumbs",   "OK",      "Stretch1",
                                             "Stretch2", "Stretch3", "Stretch4", "Stretch5"};

std::vector<Switch> switches() {
    std::vector<Switch> out = {
        {"idle, then the next trainer's morph (right arrow)",
         {"Idle", Frame::First},
         {"Morph", Frame::First, false, 1},
         true},
        {"morph, then the idle loop", {"Morph", Frame::Last}, {"Idle", Frame::First}, true},
        {"idle, then its own morph backwards (left arrow)",
         {"Idle", Frame::First},
         {"Morph", Frame::First, true},
         true},
        {"idle, then the cheer (GO)", {"Idle", Frame::First}, {"Select", Frame::First}, true},
        {"the cheer, then the workout's push-up figure", {"Select", Frame::Last}, {"Pushup", Frame::Last}, false},
        {"push-ups, then the prompt", {"Pushup", Frame::Last}, {"What", Frame::First}, false},
        {"push-ups, then the finish", {"Pushup", Frame::Last}, {"Finish", Frame::First}, false},
    };
    for (const auto& rest : kRestKinds) {
        out.push_back({"push-ups, then a rest", {"Pushup", Frame::Last}, {rest, Frame::First}, false});
        out.push_back({"a rest, then push-ups", {rest, Frame::Last}, {"Pushup", Frame::Last}, false});
    }
    return out;
}

struct TrainerClipsRenderTest : ::testing::TestWithParam<const char*>, AppFixtureBase {
    std::shared_ptr<engine::Stage> stage;
    std::shared_ptr<engine::Quad> backdrop;
    std::unique_ptr<engine::Renderer> renderer;

    void SetUp() override {
        Standards::init(W, H);
        stage = std::make_shared<engine::Stage>(float(W), float(H), 0xFFFFFF);
        DisplayHub::setStage(stage);
        backdrop = std::make_shared<engine::Quad>(float(W), float(H));
        stage->addChild(backdrop);
        renderer = engine::Renderer::createSoftware(W, H);
        ASSERT_TRUE(renderer);
    }
    bool load(const std::string& trainer, const std::string& kind) { return loadTrainerAnimation(test, trainer, kind); }
    std::shared_ptr<engine::MovieClip> clip(const std::string& trainer, const Side& side) {
        auto frames = AssetHandler::getInst().getTextures(trainer + side.kind);
        if (side.backwards) std::reverse(frames.begin(), frames.end());
        auto c = CommonAssets::getNewTrainerClip(frames, 25);
        c->setCurrentFrame(side.frame == Frame::First ? 0 : c->numFrames() - 1);
        return c;
    }
    uint32_t backdropOf(const std::string&, const Side&, const engine::MovieClip&) {
        return CommonAssets::TRAINER_BACKDROP;
    }
    // Draws the clip over its backdrop; the box of the pixels that are not backdrop.
    Box figureBox(const std::shared_ptr<engine::MovieClip>& c, uint32_t color, const std::string& shot) {
        backdrop->setColor(color);
        stage->addChild(c);
        renderer->renderStage(*stage);
        const auto px = renderer->readPixels(W, H);
        if (!shot.empty()) {
            const auto dir = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "render";
            std::filesystem::create_directories(dir);
            renderer->saveStagePng(*stage, dir / (shot + ".png"));
        }
        stage->removeChild(c);
        Box b;
        const int br = int((color >> 16) & 0xFF), bg = int((color >> 8) & 0xFF), bb = int(color & 0xFF);
        auto differs = [&](int x, int y, int threshold) {
            const uint8_t* p = &px[(size_t(y) * W + size_t(x)) * 4];
            return std::max({std::abs(p[0] - br), std::abs(p[1] - bg), std::abs(p[2] - bb)}) > threshold;
        };
        auto figure = [&](int x, int y) { return differs(x, y, kFigureThreshold); };
        auto seam = [&](int x, int y) { return differs(x, y, kSeamThreshold); };
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (!figure(x, y)) continue;
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
        // The trimmed box of the frame on show, on screen.
        const auto& tex = c->frameTexture(c->currentFrame());
        const auto canvas = c->getBounds(nullptr);
        const float scale = canvas.width / tex->width();
        const int l = int(canvas.x + tex->trimOffset().x * scale) + 2,
                  t = int(canvas.y + tex->trimOffset().y * scale) + 2;
        const int r = int(canvas.x + (tex->trimOffset().x + tex->region().width) * scale) - 3;
        const int bot = int(canvas.y + (tex->trimOffset().y + tex->region().height) * scale) - 3;
        int samples = 0, off = 0;
        for (int x = l; x <= r; ++x, ++samples)
            off += seam(x, t);
        for (int y = t; y <= bot; ++y, samples += 2)
            off += int(seam(l, y)) + int(seam(r, y));
        b.edgeMismatch = samples ? double(off) / samples : 1.0;
        return b;
    }
};

bool packaged() {
    return std::filesystem::exists(TestPlatform::packageDir() / "assets/trainers/Ezo/EzoPushup_0.xml");
}

} // namespace

TEST_P(TrainerClipsRenderTest, ClipsOfOneTrainerCoverOneRectangleAndTheFigureNeverJumps) {
    if (!packaged()) GTEST_SKIP() << "the trainer atlases are not built";
    const auto& names = WorkoutConsts::TRAINERS_ARR;
    const auto all = switches();
    const size_t t = size_t(std::find(names.begin(), names.end(), std::string(GetParam())) - names.begin());
    const std::string trainer = names[t], next = names[(t + 1) % names.size()];
    std::vector<std::string> kinds = {"Idle", "Morph", "Select", "Pushup", "What", "Finish"};
    kinds.insert(kinds.end(), kRestKinds.begin(), kRestKinds.end());
    for (const auto& kind : kinds)
        ASSERT_TRUE(load(trainer, kind)) << kind;
    ASSERT_TRUE(load(next, "Morph"));

    // Every clip, and the workout's push-up figure, fitted the common way covers the same rectangle.
    const auto canvas =
        CommonAssets::getNewTrainerClip(AssetHandler::getInst().getTextures(trainer + "Idle"), 15)->getBounds(nullptr);
    EXPECT_NEAR(canvas.width, W / 1.1f, 0.5f);
    EXPECT_NEAR(canvas.bottom(), float(H), 0.5f);
    EXPECT_NEAR(canvas.x + canvas.width / 2, W / 2.0f, 0.5f);
    for (const auto& kind : kinds) {
        const auto b = clip(trainer, {kind, Frame::Last})->getBounds(nullptr);
        EXPECT_NEAR(b.x, canvas.x, 0.01f) << kind;
        EXPECT_NEAR(b.y, canvas.y, 0.01f) << kind;
        EXPECT_NEAR(b.width, canvas.width, 0.01f) << kind;
        EXPECT_NEAR(b.height, canvas.height, 0.01f) << kind;
    }
    auto figure = std::make_shared<TrainerClip>();
    figure->loadTrainer(trainer);
    CommonAssets::fitTrainerClip(*figure);
    const auto f = figure->getBounds(nullptr);
    EXPECT_NEAR(f.x, canvas.x, 0.01f);
    EXPECT_NEAR(f.y, canvas.y, 0.01f);
    EXPECT_NEAR(f.width, canvas.width, 0.01f);

    for (const auto& s : all) {
        SCOPED_TRACE(std::string(s.what) + ": " + s.from.kind + " -> " + s.to.kind);
        const std::string fromTrainer = s.from.trainerStep ? next : trainer;
        const std::string toTrainer = s.to.trainerStep ? next : trainer;
        auto a = clip(fromTrainer, s.from), b = clip(toTrainer, s.to);
        const bool keep = t == 0 && (s.to.kind == "Morph" || s.to.kind == "Pushup");
        const Box boxA = figureBox(a, backdropOf(fromTrainer, s.from, *a),
                                   keep ? "switch_" + trainer + s.from.kind + "_" + s.to.kind + "_a" : "");
        const Box boxB = figureBox(b, backdropOf(toTrainer, s.to, *b),
                                   keep ? "switch_" + trainer + s.from.kind + "_" + s.to.kind + "_b" : "");
        ASSERT_FALSE(boxA.empty());
        ASSERT_FALSE(boxB.empty());
        // Both stand on the floor, the screen's bottom edge; neither shows its trimmed box.
        EXPECT_GE(boxA.bottom, H - 2) << boxA;
        EXPECT_GE(boxB.bottom, H - 2) << boxB;
        EXPECT_LT(boxA.edgeMismatch, kMaxEdgeMismatch) << "the trimmed box shows";
        EXPECT_LT(boxB.edgeMismatch, kMaxEdgeMismatch) << "the trimmed box shows";
        if (!s.samePose) continue;
        EXPECT_NEAR(boxA.left, boxB.left, kSamePoseTolerance) << boxA << " -> " << boxB;
        EXPECT_NEAR(boxA.right, boxB.right, kSamePoseTolerance) << boxA << " -> " << boxB;
        EXPECT_NEAR(boxA.top, boxB.top, kSamePoseTolerance) << boxA << " -> " << boxB;
    }
    AssetHandler::getInst().disposeIdles();
    AssetHandler::getInst().disposeSelect(trainer);
    AssetHandler::getInst().disposeFinish(trainer);
    AssetHandler::getInst().disposeTrainer(trainer);
}

TEST_P(TrainerClipsRenderTest, EveryMorphFrameSitsSeamlesslyOnTheBackdrop) {
    if (!packaged()) GTEST_SKIP() << "the trainer atlases are not built";
    // The morph's trimmed box shows its own background; the backdrop around it must match in every frame.
    const std::string trainer = GetParam();
    ASSERT_TRUE(load(trainer, "Morph"));
    auto frames = AssetHandler::getInst().getTextures(trainer + "Morph");
    auto c = CommonAssets::getNewTrainerClip(frames, 25);
    for (int i = 0; i < c->numFrames(); ++i) {
        c->setCurrentFrame(i);
        const Box box = figureBox(c, CommonAssets::TRAINER_BACKDROP, "");
        ASSERT_FALSE(box.empty()) << "frame " << i;
        EXPECT_LT(box.edgeMismatch, kMaxEdgeMismatch) << "frame " << i;
    }
    AssetHandler::getInst().disposeIdles();
}

INSTANTIATE_TEST_SUITE_P(Trainers, TrainerClipsRenderTest, ::testing::ValuesIn(WorkoutConsts::TRAINERS_ARR),
                         [](const auto& info) { return std::string(info.param); });
