/*
 * Builds three number scenes for each trainer (a counter, a rest time and two finish scores) on a
 * 960x540 software-rendered stage, and runs two passes over each. The first pass hides the
 * numbers, poses the scene's clip frames one by one and ranks them by mean luminance inside the
 * numbers' box. The second shows the numbers again over just the darkest and the lightest frame,
 * and measures their contrast there. The fixture's one stage is shared by all of this, so a pose
 * must find the earlier clips removed, and each scene takes its own objects off before the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Exercising/WorkoutConsts.h"
#include "GUI/CommonAssets.h"
#include "GUI/DisplayHub.h"
#include "GUI/MarkCircle.h"
#include "GUI/PushupCounter.h"
#include "GUI/RestTrainer.h"
#include "GUI/SpecialTextField.h"
#include "Preferences/UserPrefsInfo.h"
#include "Services/AssetHandler.h"
#include "Utils/Standards.h"
#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "support/TestPlatform.h"
#include "support/TrainerLoad.h"

// Every number the user reads from the floor (the push-up counter during a set, the rest countdown, the
// finish screen's results) is drawn as the app draws it over every frame of the trainer's clips behind
// it. At the darkest and the lightest of those frames the contrast is measured from the pixels: the
// digits' ink against the pixels just around each glyph, with the WCAG relative-luminance formula.
namespace {

constexpr int W = 960, H = 540;
// Lowest accepted result of contrast(), whose range runs from 1 for equal luminances to 21 for
// black against white.
constexpr double kMinContrast = 4.5;
// Pixels from a glyph's edge that count as what is behind it: the first one is the glyph's own smoothing.
constexpr int kRingFrom = 2, kRingTo = 4;

// Undoes the sRGB curve to get linear light in 0..1: a straight line near black, a power curve
// above it. For example 128 gives v = 0.502 and a result of about 0.216, far less than half.
double channel(uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
// The weights add up to 1, so black gives 0 and white gives 1. Only the first three bytes are
// read; alpha plays no part.
double luminance(const uint8_t* p) { return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]); }
// Takes its arguments in either order, as the lighter one always goes on top. The 0.05 keeps the
// divisor above zero: white on black is 1.05 / 0.05 = 21.
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

struct Shot {
    std::vector<uint8_t> px;
    // Four bytes a pixel, rows W pixels long: (2, 1) starts at byte (960 + 2) * 4 = 3848. There is
    // no range check, so callers clip first, and the pointer lasts only as long as the Shot.
    const uint8_t* at(int x, int y) const { return &px[(size_t(y) * W + size_t(x)) * 4]; }
};

// One number over its clips: how to build it, which clips stand behind it and where.
struct Scene {
    // Selects the branch of the test that builds the number, and becomes part of the picture's
    // file name. A name other than "counter" or "rest" ends up in the finish branch.
    const char* name;
    // Each is appended to the trainer's name to form the key of its textures.
    std::vector<std::string> kinds;
    bool finishPlace = false; // shrunk and slid left as the finish screen shows it
};

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> all = {
        {"counter", {"Pushup"}},
        {"rest", {"Water", "Watch", "Thumbs", "OK", "Stretch1", "Stretch2", "Stretch3", "Stretch4", "Stretch5"}},
        {"finish", {"Finish"}, true},
    };
    return all;
}

// Left at its zeros when recolouring the text changes no pixel, which then fails the test's pixel
// counts.
struct Measure {
    double contrast = 0;     // 5th percentile over the ring pixels
    double backdropLum = 0;  // mean luminance behind the number's box, number hidden
    size_t inkPixels = 0, ringPixels = 0;
};

struct NumberContrastRenderTest : ::testing::TestWithParam<const char*>, AppFixtureBase {
    std::shared_ptr<engine::Stage> stage;
    std::unique_ptr<engine::Renderer> renderer;

    void SetUp() override {
        Standards::init(W, H);
        stage = std::make_shared<engine::Stage>(float(W), float(H), 0xFFFFFF);
        DisplayHub::setStage(stage);
        // Added first, so it is child 0; clips go in at index 1, above it and below the numbers.
        stage->addChild(std::make_shared<engine::Quad>(float(W), float(H), CommonAssets::TRAINER_BACKDROP));
        renderer = engine::Renderer::createSoftware(W, H);
        // A fatal failure here keeps the test body from running, so the body can use the renderer
        // unchecked.
        ASSERT_TRUE(renderer);
    }
    bool load(const std::string& trainer, const std::string& kind) { return loadTrainerAnimation(test, trainer, kind); }
    Shot render() {
        renderer->renderStage(*stage);
        return {renderer->readPixels(W, H)};
    }
    // Smallest rectangle around all the fields, in stage coordinates. Needs at least one field
    // because of front(). {10, 20, 30, 40} and {50, 10, 20, 20} give right 70 and bottom 60, hence
    // {10, 10, 60, 50}.
    static engine::Rect box(const std::vector<std::shared_ptr<engine::TextField>>& fields) {
        engine::Rect r = fields.front()->getBounds(nullptr);
        for (const auto& f : fields) {
            const auto b = f->getBounds(nullptr);
            const float l = std::min(r.x, b.x), t = std::min(r.y, b.y);
            r = {l, t, std::max(r.right(), b.right()) - l, std::max(r.bottom(), b.bottom()) - t};
        }
        return r;
    }
    // Mean luminance of the screen inside `r`.
    static double meanLum(const Shot& s, const engine::Rect& r) {
        double sum = 0;
        size_t n = 0;
        // Clipped to the screen, since a box may reach past it and at() does not check. A box
        // wholly outside leaves n at 0, and the mean is then 0.
        for (int y = std::max(0, int(r.y)); y < std::min(H, int(r.bottom())); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(W, int(r.right())); ++x, ++n)
                sum += luminance(s.at(x, y));
        return n ? sum / double(n) : 0;
    }
    // The digits are told from the rest by drawing them once more in another ink: what changes is glyph.
    Measure measure(const std::vector<std::shared_ptr<engine::TextField>>& fields) {
        // All luminances below come from this shot, in the real ink; the second one only shows
        // where the glyphs are.
        const Shot shown = render();
        std::vector<uint32_t> inks;
        for (const auto& f : fields) {
            inks.push_back(f->color());
            f->setColor(0xFF00FF);
        }
        const Shot keyed = render();
        // Put back before returning, so that the saved picture and the next measurement have the
        // real colours.
        for (size_t i = 0; i < fields.size(); ++i)
            fields[i]->setColor(inks[i]);
        std::vector<uint8_t> cover(size_t(W) * H, 0); // 1: touched by a glyph, 2: fully inside one
        int maxDiff = 0;
        std::vector<int> diff(size_t(W) * H, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint8_t *a = shown.at(x, y), *b = keyed.at(x, y);
                const int d = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
                diff[size_t(y) * W + x] = d;
                maxDiff = std::max(maxDiff, d);
            }
        Measure m;
        // With no difference at all the 9/10 test below would read 0 >= 0, and the whole screen
        // would count as ink.
        if (maxDiff == 0) return m;
        std::vector<double> inkLums;
        for (size_t i = 0; i < diff.size(); ++i) {
            if (diff[i] > 24) cover[i] = 1;
            // Near the full change means solid ink rather than a smoothed edge. With maxDiff 400
            // the limit is 360: a pixel that changed by 100 is kept out of the ring, but does not
            // count as ink.
            if (diff[i] >= maxDiff * 9 / 10) {
                cover[i] = 2;
                inkLums.push_back(luminance(&shown.px[i * 4]));
            }
        }
        std::sort(inkLums.begin(), inkLums.end());
        // The median, so a few odd pixels do not shift the ink. The list cannot be empty here, as
        // the pixel that set maxDiff passes its own limit.
        const double ink = inkLums[inkLums.size() / 2];
        m.inkPixels = inkLums.size();
        std::vector<double> ring;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (cover[size_t(y) * W + x]) continue;
                // Chebyshev distance to the nearest glyph pixel, within the ring only.
                int nearest = kRingTo + 1;
                // Stops early once a glyph pixel is found at distance 1, which already rules this
                // pixel out. A start value of 5 means none found. One glyph pixel at dx 3, dy -1
                // gives 3, inside the ring; another at dx 1, dy 0 lowers it to 1, outside.
                for (int dy = -kRingTo; dy <= kRingTo && nearest > kRingFrom - 1; ++dy)
                    for (int dx = -kRingTo; dx <= kRingTo; ++dx) {
                        const int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= W || yy >= H || !cover[size_t(yy) * W + xx]) continue;
                        nearest = std::min(nearest, std::max(std::abs(dx), std::abs(dy)));
                    }
                if (nearest < kRingFrom || nearest > kRingTo) continue;
                ring.push_back(contrast(ink, luminance(shown.at(x, y))));
            }
        std::sort(ring.begin(), ring.end());
        m.ringPixels = ring.size();
        // Sorted upwards, so of 1000 ring pixels this takes index 50 and ignores the 50 worst.
        // Below 20 pixels it is the very lowest.
        m.contrast = ring.empty() ? 0 : ring[ring.size() / 20];
        return m;
    }
};

bool packaged() {
    // One atlas file stands for the whole built set.
    return std::filesystem::exists(TestPlatform::packageDir() / "assets/trainers/Ezo/EzoPushup_0.xml");
}

} // namespace

TEST_P(NumberContrastRenderTest, EveryNumberReadsAtTheDarkestAndLightestFrameBehindIt) {
    if (!packaged()) GTEST_SKIP() << "the trainer atlases are not built";
    const std::string trainer = GetParam();
    UserPrefsInfo::getInst().setSelectedTrainer(trainer);
    const auto dir = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "render" / "contrast";
    std::filesystem::create_directories(dir);

    for (const auto& scene : scenes()) {
        SCOPED_TRACE(scene.name);
        // The number as its screen builds it, in its place.
        std::vector<std::shared_ptr<engine::TextField>> fields;
        // Owners are what goes on the stage and is hidden or shown; fields are the texts within,
        // which are boxed and recoloured. For the rest time both are the same object.
        std::vector<std::shared_ptr<engine::DisplayObject>> owners;
        if (std::string(scene.name) == "counter") {
            auto counter = std::make_shared<PushupCounter>();
            counter->textField()->setAutoScale(true);
            // Centred, with half its own height free below it: a counter 100 high gets y = 540 -
            // 150 = 390.
            counter->setPosition(std::round((W - counter->width()) / 2), std::round(H - 1.5f * counter->height()));
            counter->setColor(WorkoutConsts::getCounterColorByTrainer(trainer));
            counter->setAccent(WorkoutConsts::getAccentColorByTrainer(trainer));
            counter->updatePushups(28);
            owners.push_back(counter);
            fields.push_back(counter->textField());
        } else if (std::string(scene.name) == "rest") {
            auto rest = RestTrainer::getInst();
            rest->reset();
            auto field = rest->txtTime();
            field->setText("15");
            owners.push_back(field); // drawn on this stage, where the rest trainer would draw it
            fields.push_back(field);
        } else {
            const float circleWidth = W * 0.16f;
            int i = 0;
            for (const char* score : {"47%", "19"}) {
                auto circle = std::make_shared<MarkCircle>();
                // 153.6 / 192 is a scale of 0.8.
                circle->setScale(circleWidth / (W / 5.0f));
                // The circles stand side by side, one width apart: x is 384 for the first and 538
                // for the second.
                circle->setX(std::round(W * 0.4f + float(i++) * circleWidth));
                // Puts the middle of the score's text box, not of the circle, at 65% of the
                // height, which is y = 351.
                circle->setY(H * 0.65f - circle->scoreText()->boxHeight() * circle->scaleY() / 2);
                circle->setAccent(WorkoutConsts::getAccentColorByTrainer(trainer));
                circle->scoreText()->setText(score);
                owners.push_back(circle);
                fields.push_back(circle->scoreText());
            }
        }

        // Every frame of every clip behind it, as the app fits it; the number hidden while they are ranked.
        std::vector<std::function<void()>> poses;
        std::vector<std::shared_ptr<engine::MovieClip>> clips;
        for (const auto& kind : scene.kinds) {
            ASSERT_TRUE(load(trainer, kind)) << kind;
            auto clip = CommonAssets::getNewTrainerClip(AssetHandler::getInst().getTextures(trainer + kind), 12);
            if (scene.finishPlace) {
                // Computed before the clip is rescaled, from its fitted size. A clip 800 wide ends
                // up 640 wide at x = -192, partly off the left edge, with its lower edge on the
                // screen's bottom.
                const float endWidth = clip->width() * 0.8f, endHeight = clip->height() * 0.8f;
                clip->setScale(clip->scaleX() * 0.8f);
                clip->setPosition(-endWidth * 0.3f, H - endHeight);
            }
            clips.push_back(clip);
            // Only records the poses. Each closure keeps its own frame number and a share in the
            // clip, so it can be run later and more than once.
            for (int f = 0; f < clip->numFrames(); ++f)
                poses.push_back([clip, f, this] {
                    stage->addChildAt(clip, 1);
                    clip->setCurrentFrame(f);
                });
        }
        for (auto& o : owners)
            stage->addChild(o);
        // Taken once the owners are on the stage, so that it includes their place there.
        const engine::Rect behind = box(fields);
        for (auto& o : owners)
            o->setVisible(false);
        // Both start outside the 0..1 range of a luminance, so the first pose sets both. On a tie
        // the earlier pose stays.
        double darkest = 2, lightest = -1;
        size_t darkAt = 0, lightAt = 0;
        for (size_t p = 0; p < poses.size(); ++p) {
            // The last pose may belong to another clip, which would otherwise remain in the
            // picture.
            for (auto& c : clips)
                c->removeFromParent();
            poses[p]();
            const double lum = meanLum(render(), behind);
            if (lum < darkest) darkest = lum, darkAt = p;
            if (lum > lightest) lightest = lum, lightAt = p;
        }
        for (auto& o : owners)
            o->setVisible(true);

        // The indices lead back to the ranked poses. If all frames are equally light, both name
        // the first pose and it is measured twice.
        for (const auto& [which, at, lum] : {std::tuple{"darkest", darkAt, darkest}, {"lightest", lightAt, lightest}}) {
            for (auto& c : clips)
                c->removeFromParent();
            poses[at]();
            const Measure m = measure(fields);
            const std::string label = trainer + " " + scene.name + " " + which;
            std::cout << "[contrast] " << label << ": " << std::fixed << std::setprecision(2) << m.contrast
                      << ":1 (backdrop luminance " << lum << ")\n";
            RecordProperty(trainer + "_" + scene.name + "_" + which, std::to_string(m.contrast));
            // The counts guard the ratio: one taken from a handful of pixels, or from a number
            // that was not drawn, must not decide the test.
            EXPECT_GT(m.inkPixels, 200u) << label;
            EXPECT_GT(m.ringPixels, 200u) << label;
            EXPECT_GE(m.contrast, kMinContrast) << label;
            renderer->saveStagePng(*stage, dir / (trainer + "_" + scene.name + "_" + which + ".png"));
        }
        // Leaves only the backdrop, so this scene's clips and numbers do not show up behind the
        // next.
        for (auto& c : clips)
            c->removeFromParent();
        for (auto& o : owners)
            o->removeFromParent();
    }
    AssetHandler::getInst().disposeTrainer(trainer);
    AssetHandler::getInst().disposeFinish(trainer);
}

// The trainer's name becomes the test's suffix, so names have to be unique and made of letters,
// digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Trainers, NumberContrastRenderTest, ::testing::ValuesIn(WorkoutConsts::TRAINERS_ARR),
                         [](const auto& info) { return std::string(info.param); });
