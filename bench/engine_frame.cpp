// CPU time of one frame (advance + draw submission) of a scene shaped like the workout screen at
// 1920x1080. The budget: at most 0.5 ms of CPU a frame on the software renderer, excluding the
// rasteriser's own fill, i.e. the "swqueue" target's engineMedianUs <= budgetUs (withinBudget 1).
// A hand-written minimal SDL loop that animates and submits the same quads runs beside it as a
// yardstick (ratio, drawRatio), for reading the figures, not as the target.
//
// Targets: "software" is the headless renderer (SDL_CreateSoftwareRenderer; SDL runs every command as
// it is submitted, so its figures include rasterising); "swqueue" is the software renderer of a hidden
// window with SDL's command batching on, so the timed part is the submission alone (rasterising
// happens in the untimed present); "gpu" is the accelerated renderer of a hidden window (under Xvfb:
// Mesa's llvmpipe OpenGL), only when one can be created. Only the submission is timed.
// The engine draws as the app does (renderStage): a frame in which only leaves changed (the clip's
// frame, the fading segment) replays the kept one with those leaves' vertices rewritten.
// The "/trainer" runs draw Ezo's real push-up page, loaded by the asset manager from the package,
// in place of the synthetic one (skipped when the package's trainers are not built).
// Run: engine_frame (headless), or under `xvfb-run -a -s "-screen 0 1920x1080x24"` for the gpu target.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "BenchDisplay.h"
#include "MinimalLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/AssetManager.h"
#include "engine/GpuTexture.h"
#include "engine/Image.h"
#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/TextField.h"
#include "engine/TextureAtlas.h"
#include "engine/Tween.h"
#include "platform/TaskQueue.h"

using namespace engine;
using benchloop::Recorder;
using benchloop::minimalFrame;
using Clock = std::chrono::steady_clock;

namespace {
constexpr int W = 1920, H = 1080;

std::shared_ptr<GpuTexture> page(SDL_Renderer* sdl, int w, int h, uint8_t shade) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = shade, px[i + 1] = uint8_t(i / 4 % 251), px[i + 2] = 90, px[i + 3] = 255;
    return GpuTexture::create(sdl, w, h, px.data());
}

// The busiest screen: background, trainer clip inside an 1800-pixel clip, big glowing counter,
// 20 progress segments, two buttons with labels, a strip of five labels.
// Ezo's first push-up page through the asset manager, uploaded in bands as the app does; empty when
// the package has no trainers.
std::vector<std::shared_ptr<Texture>> realTrainerFrames(SDL_Renderer* sdl, AssetManager*& keep) {
    static platform::TaskQueue tasks(2);
    static std::unique_ptr<AssetManager> assets;
    assets = std::make_unique<AssetManager>(sdl, tasks);
    keep = assets.get();
    assets->enqueue(std::string(TAPDOWN_PACKAGE_DIR) + "/assets/trainers/Ezo/EzoPushup_0.xml");
    assets->enqueue(std::string(TAPDOWN_PACKAGE_DIR) + "/assets/trainers/Ezo/EzoPushup_0.jpg");
    bool done = false;
    assets->loadQueue([&](float r) { done = r >= 1; });
    for (int i = 0; i < 2000 && !done; ++i) {
        tasks.drain();
        assets->advanceTime(1.0 / 60);
    }
    return assets->getTextures("EzoPushup_");
}

struct WorkoutScene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(float(W), float(H), 0xFFFFFF);
    Juggler juggler;
    bool realTrainer = false;
    std::shared_ptr<MovieClip> clip;
    std::shared_ptr<Quad> fading;
    static constexpr float kFadeTo = 0.3f;
    static constexpr double kFadeSeconds = 0.5;

    WorkoutScene(SDL_Renderer* sdl, bool useRealTrainer) {
        auto trainer = TextureAtlas::fromXml(page(sdl, 2048, 1024, 200), R"(<TextureAtlas>
            <SubTexture name="T_0" x="0" y="0" width="1000" height="1000"/>
            <SubTexture name="T_1" x="1000" y="0" width="1000" height="1000"
                        frameX="-10" frameY="0" frameWidth="1020" frameHeight="1000"/>
            </TextureAtlas>)");
        auto frames = trainer->getTextures("T_");
        AssetManager* assets = nullptr;
        if (useRealTrainer) {
            auto real = realTrainerFrames(sdl, assets);
            realTrainer = !real.empty();
            if (realTrainer) frames = real;
        }
        auto ui = TextureAtlas::fromXml(page(sdl, 512, 256, 30), R"(<TextureAtlas>
            <SubTexture name="btnMain" x="0" y="0" width="400" height="120"/>
            <SubTexture name="btnPause" x="400" y="0" width="100" height="100"/></TextureAtlas>)");

        stage->addChild(std::make_shared<Quad>(float(W), float(H), 0xE7E8EA));
        auto area = stage->addChild(std::make_shared<Sprite>());
        area->setClipRect(Rect{60, 0, 1800, float(H)});
        clip = area->addChild(std::make_shared<MovieClip>(frames, 25));
        clip->setLoop(true);
        clip->setWidth(1745);
        clip->setHeight(1745);
        clip->setPosition(87, float(H) - 1745 * 0.9f);
        juggler.add(clip);

        auto counter =
            stage->addChild(std::make_shared<TextField>(float(W), 180, "128", "Lato-Regular", 518, 0xFFFFFF));
        counter->setAutoScale(true);
        counter->setGlow(0xFFFF00);
        counter->setY(120);

        for (int i = 0; i < 20; ++i) {
            auto seg = stage->addChild(std::make_shared<Quad>(80, 16, i < 7 ? 0x1FABCC : 0xC1C5C7));
            seg->setPosition(100 + float(i) * 86, 40);
            if (i == 7) {
                fading = seg;
                juggler.tween(seg, kFadeSeconds, {.alpha = kFadeTo, .repeatCount = 0, .reverse = true});
            }
        }
        for (int b = 0; b < 2; ++b) {
            auto face = stage->addChild(std::make_shared<Image>(ui->getTexture(b ? "btnMain" : "btnPause")));
            face->setPosition(b ? 1480 : 20, float(H) - 140);
            auto label = stage->addChild(
                std::make_shared<TextField>(380, 110, b ? "SELFIE" : "II", "Lato-Regular", 55, 0xFFFFFF));
            label->setPosition(b ? 1490 : 20, float(H) - 135);
        }
        for (int i = 0; i < 5; ++i) {
            auto label = stage->addChild(std::make_shared<TextField>(300, 60, "Set " + std::to_string(i + 1) + ": 12",
                                                                     "Lato-Regular", 37, 0x334858));
            label->setPosition(200 + float(i) * 310, float(H) - 260);
        }
    }

    // What the hand-written loop animates to draw the quads this stage draws: which of the recorded
    // quads are the clip's and the fading segment's, and where each of the clip's frames sits.
    benchloop::Animation animation(SDL_Renderer* sdl) {
        const auto record = [&] {
            Recorder r(sdl);
            stage->renderTo(r);
            return r.items;
        };
        const auto differs = [](const Recorder::Item& a, const Recorder::Item& b) {
            return a.dst.x != b.dst.x || a.dst.y != b.dst.y || a.dst.width != b.dst.width ||
                   a.dst.height != b.dst.height || a.uv.x != b.uv.x || a.uv.y != b.uv.y || a.color.a != b.color.a;
        };
        const auto changed = [&](const std::vector<Recorder::Item>& before, const std::vector<Recorder::Item>& after) {
            for (size_t i = 0; i < before.size() && i < after.size(); ++i)
                if (differs(before[i], after[i])) return i;
            return size_t(0);
        };
        benchloop::Animation a;
        a.fps = clip->fps();
        a.fadeSeconds = kFadeSeconds;
        a.fadeFrom = fading->alpha();
        a.fadeTo = kFadeTo;
        const auto start = record();
        fading->setAlpha(0.5f);
        a.fadeItem = changed(start, record());
        fading->setAlpha(a.fadeFrom);
        if (clip->numFrames() < 2) return a; // a still picture: nothing to animate there
        clip->setCurrentFrame(1);
        a.clipItem = changed(start, record());
        for (int f = 0; f < clip->numFrames(); ++f) {
            clip->setCurrentFrame(f);
            const auto items = record();
            a.frames.push_back({items[a.clipItem].dst, items[a.clipItem].uv});
        }
        clip->setCurrentFrame(0);
        return a;
    }

    // Whether the hand-written loop's quads are the ones this stage draws now.
    bool sameQuads(SDL_Renderer* sdl, const Recorder& hand) const {
        Recorder now(sdl);
        stage->renderTo(now);
        if (now.items.size() != hand.items.size()) return false;
        const auto near = [](float a, float b) { return std::abs(a - b) < 0.01f; };
        for (size_t i = 0; i < now.items.size(); ++i) {
            const auto &e = now.items[i], &m = hand.items[i];
            if (!near(e.dst.x, m.dst.x) || !near(e.dst.y, m.dst.y) || !near(e.dst.width, m.dst.width) ||
                !near(e.dst.height, m.dst.height) || !near(e.uv.x, m.uv.x) || !near(e.uv.y, m.uv.y) ||
                std::abs(int(e.color.a) - int(m.color.a)) > 1 || e.texture != m.texture)
                return false;
        }
        return true;
    }
};

// One output to draw on, made once per benchmark.
struct Target {
    SDL_Window* window = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::string name;

    static std::unique_ptr<Target> make(const std::string& kind) {
        auto t = std::make_unique<Target>();
        t->name = kind;
        if (kind == "software") {
            t->renderer = Renderer::createSoftware(W, H);
        } else {
            SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
            t->window = SDL_CreateWindow("bench", 0, 0, W, H, SDL_WINDOW_HIDDEN);
            const Uint32 flags = kind == "gpu" ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
            SDL_Renderer* sdl = t->window ? SDL_CreateRenderer(t->window, -1, flags) : nullptr;
            SDL_RendererInfo info{};
            if (sdl && SDL_GetRendererInfo(sdl, &info) == 0) t->name += std::string(" (") + info.name + ")";
            if (sdl) t->renderer = std::make_unique<Renderer>(platform::RendererPtr(sdl));
        }
        return t->renderer ? std::move(t) : nullptr;
    }
    ~Target() {
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Each iteration submits one engine frame and one frame of the minimal loop on the same renderer, so
// that both meet the same conditions; the benchmark's time is the engine's, the counters give the
// medians of both and their ratio. `presentEvery` 1 presents after each frame, as a real loop does:
// on the software and llvmpipe renderers that rasterising runs on this core and leaves the caches
// cold for the next frame. With 16, frames go out back to back (presented in groups, untimed): the
// warm-cache figure, closer to a real GPU, whose rasterising leaves the CPU's caches alone.
// The minimal loop animates what it draws (the clip's frame, the segment's fade) as a hand-written
// program would, so that it draws the quads the engine draws; the "/still" runs keep the first
// frame's quads instead, a yardstick that updates nothing.
void frame(benchmark::State& state, const std::string& kind, int presentEvery, bool realTrainer,
           bool animateYardstick) {
    auto target = Target::make(kind);
    if (!target) {
        state.SkipWithError(("no " + kind + " renderer").c_str());
        return;
    }
    WorkoutScene scene(target->renderer->sdl(), realTrainer);
    if (realTrainer && !scene.realTrainer) {
        state.SkipWithError("the package has no trainer atlases");
        return;
    }
    Renderer& r = *target->renderer;
    SDL_Renderer* sdl = r.sdl();
    r.renderStage(*scene.stage); // texts rasterised and uploaded before timing
    r.present();
    auto animation = scene.animation(sdl);
    Recorder rec(sdl);
    scene.stage->renderTo(rec);
    r.renderStage(*scene.stage); // the probing above leaves the stage as it was, but drawn again
    r.present();
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    std::vector<double> engineUs, minimalUs, advanceUs, drawUs;
    int replayed = 0;
    int frames = 0;
    const auto afterFrame = [&] {
        if (++frames % presentEvery == 0) r.present(); // rasterising (queued renderers) and swap: not timed
    };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.juggler.advanceTime(1.0 / 60);
        const auto tA = Clock::now();
        r.renderStage(*scene.stage); // as the app draws: the kept frame patched when only leaves changed
        const auto t1 = Clock::now();
        replayed += r.lastFrame().replayed;
        drawUs.push_back(std::chrono::duration<double, std::micro>(t1 - tA).count());
        advanceUs.push_back(std::chrono::duration<double, std::micro>(tA - t0).count()); // the update part
        afterFrame();
        const auto t2 = Clock::now();
        if (animateYardstick) benchloop::minimalUpdate(rec, animation, 1.0 / 60);
        minimalFrame(sdl, rec, verts, idx);
        const auto t3 = Clock::now();
        afterFrame();
        engineUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        minimalUs.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
        state.SetIterationTime(engineUs.back() * 1e-6);
    }
    int runs = 0;
    for (size_t i = 0; i < rec.items.size(); ++i)
        runs +=
            i == 0 || rec.items[i].texture != rec.items[i - 1].texture || rec.items[i].clip != rec.items[i - 1].clip;
    constexpr double kBudgetUs = 500;
    state.counters["engineMedianUs"] = median(engineUs);
    state.counters["budgetUs"] = kBudgetUs;
    // Not on "software": its figure includes the fill (SDL rasterises as each command comes).
    if (kind != "software") state.counters["withinBudget"] = median(engineUs) <= kBudgetUs;
    state.counters["minimalMedianUs"] = median(minimalUs);
    state.counters["advanceUs"] = median(advanceUs);
    state.counters["drawUs"] = median(drawUs);
    // The draw submission alone (no update) against the minimal loop.
    state.counters["drawRatio"] = median(drawUs) / std::max(median(minimalUs), 1e-9);
    state.counters["replayedShare"] = double(replayed) / std::max(double(engineUs.size()), 1.0);
    state.counters["ratio"] = median(engineUs) / std::max(median(minimalUs), 1e-9);
    // Whether the yardstick drew what the engine drew (a loop that animates nothing does not).
    state.counters["sameQuads"] = scene.sameQuads(sdl, rec);
    state.counters["drawCalls"] = r.lastFrame().drawCalls;
    state.counters["textureRuns"] = runs;
    state.counters["quads"] = r.lastFrame().quads;
    state.SetLabel(target->name);
}

} // namespace

int main(int argc, char** argv) {
    const bool gpu = initBenchVideo();
    std::vector<std::string> kinds = {"software", "swqueue"};
    if (gpu) kinds.push_back("gpu");
    // Fixed iteration counts: the untimed rasterising would otherwise make the automatic count run for minutes.
    for (const auto& kind : kinds) {
        for (int every : {1, 16}) {
            if (kind == "software" && every > 1) continue; // it rasterises at submission anyway
            for (int variant = 0; variant < 3; ++variant) {
                const bool real = variant == 1, still = variant == 2;
                if (still && (kind == "software" || every > 1)) continue;
                benchmark::RegisterBenchmark(("Frame/" + kind + (every > 1 ? "/warm" : "") +
                                              (real ? "/trainer" : "") + (still ? "/still" : ""))
                                                 .c_str(),
                                             frame, kind, every, real, !still)
                    ->UseManualTime()
                    ->Iterations(320)
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
