// The longest main-thread frame while a three-page atlas (2048x2048 JPG pages) loads in the
// background: decoding runs on the task queue's workers, uploads are spread over frames by the asset
// manager. Frames are paced at 60 Hz; each frame's work (completions, asset step, animation, draw,
// present) is timed. Runs on the headless software renderer, and on the accelerated renderer of a
// hidden window when one exists (under Xvfb: Mesa's llvmpipe OpenGL). The first configuration run in
// a process meets fresh memory (page faults); run one per process (--benchmark_filter) for first-load
// figures. The pool of page-sized textures is filled before each load, as the app fills it while idle.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include "BenchDisplay.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/AssetManager.h"
#include "engine/GpuTexture.h"
#include "engine/Juggler.h"
#include "engine/Quad.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "engine/Tween.h"
#include "platform/Log.h"
#include "platform/TaskQueue.h"

using namespace engine;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
constexpr int W = 1920, H = 1080, Page = 2048, Pages = 3;

// Three pages of an animation, written once per run into a temporary folder.
fs::path writeAtlas() {
    const fs::path dir = fs::temp_directory_path() / ("tapdown-bench-atlas-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, Page, Page, 32, SDL_PIXELFORMAT_RGBA32);
    for (int p = 0; p < Pages; ++p) {
        auto* px = static_cast<uint8_t*>(s->pixels);
        for (int y = 0; y < Page; ++y)
            for (int x = 0; x < Page; ++x) {
                uint8_t* q = px + size_t(y) * size_t(s->pitch) + size_t(x) * 4;
                q[0] = uint8_t(x * 7 + p * 40), q[1] = uint8_t(y * 3), q[2] = uint8_t((x ^ y) + p), q[3] = 255;
            }
        const std::string stem = "BenchPushup_" + std::to_string(p);
        IMG_SaveJPG(s, (dir / (stem + ".jpg")).string().c_str(), 85);
        std::ofstream xml(dir / (stem + ".xml"));
        xml << "<TextureAtlas imagePath=\"" << stem << ".jpg\">";
        for (int f = 0; f < 8; ++f)
            xml << "<SubTexture name=\"BenchPushup_" << (p * 8 + f) / 10 << (p * 8 + f) % 10 << "\" x=\""
                << (f % 4) * 512 << "\" y=\"" << (f / 4) * 1024 << "\" width=\"512\" height=\"1024\"/>";
        xml << "</TextureAtlas>";
    }
    SDL_FreeSurface(s);
    return dir;
}

struct Output {
    SDL_Window* window = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::string name;
    explicit Output(bool gpu) {
        if (!gpu) {
            renderer = Renderer::createSoftware(W, H);
            name = "software";
            return;
        }
        window = SDL_CreateWindow("bench", 0, 0, W, H, SDL_WINDOW_HIDDEN);
        SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info{};
        if (sdl && SDL_GetRendererInfo(sdl, &info) == 0) name = info.name;
        if (sdl) renderer = std::make_unique<Renderer>(platform::RendererPtr(sdl));
    }
    ~Output() {
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
    }
};

void loadWhileAnimating(benchmark::State& state, bool gpu, size_t band, size_t budget) {
    platform::setLogEcho(false);
    const fs::path dir = writeAtlas();
    Output out(gpu);
    if (!out.renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    double longest = 0, longestAssets = 0, longestIdle = 0, frames = 0;
    for (auto _ : state) {
        platform::TaskQueue tasks(2);
        // The app fills the pool of page textures in idle frames once its first screen shows.
        GpuTexture::warmPool(out.renderer->sdl(), Pages);
        AssetManager assets(out.renderer->sdl(), tasks);
        assets.setUploadBudget(budget);
        assets.setMaxBandBytes(band);
        auto stage = std::make_shared<Stage>(float(W), float(H), 0xE7E8EA);
        Juggler juggler;
        auto spinner = stage->addChild(std::make_shared<Quad>(120, 120, 0x1FABCC));
        spinner->setPosition(900, 480);
        juggler.tween(spinner, 1.0, {.rotation = 6.283f, .repeatCount = 0});

        for (int p = 0; p < 6; ++p) { // as the app asks: all six pages, missing ones skipped
            assets.enqueue(dir / ("BenchPushup_" + std::to_string(p) + ".xml"));
            assets.enqueue(dir / ("BenchPushup_" + std::to_string(p) + ".jpg"));
        }
        // The first presents warm the renderer up; then 30 frames without loading, for comparison.
        for (int i = 0; i < 33; ++i) {
            const auto t0 = Clock::now();
            juggler.advanceTime(1.0 / 60);
            out.renderer->renderStage(*stage);
            out.renderer->present();
            if (i >= 3)
                longestIdle =
                    std::max(longestIdle, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        bool done = false;
        assets.loadQueue([&](float ratio) { done = ratio >= 1; });
        auto next = Clock::now();
        int n = 0;
        while (!done && n < 600) {
            const auto t0 = Clock::now();
            tasks.pump();
            assets.advanceTime(1.0 / 60);
            const auto t1 = Clock::now();
            juggler.advanceTime(1.0 / 60);
            out.renderer->renderStage(*stage);
            out.renderer->present();
            const auto t2 = Clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(t2 - t0).count());
            longestAssets = std::max(longestAssets, std::chrono::duration<double, std::milli>(t1 - t0).count());
            ++n;
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        frames = n;
        if (assets.getTextures("BenchPushup_").size() != Pages * 8) state.SkipWithError("atlas did not load");
    }
    fs::remove_all(dir);
    state.counters["longestFrameMs"] = longest;
    state.counters["longestAssetStepMs"] = longestAssets;
    state.counters["framesToLoad"] = frames;
    state.counters["longestIdleFrameMs"] = longestIdle;
    state.SetLabel(out.name);
}

} // namespace

int main(int argc, char** argv) {
    const bool gpu = initBenchVideo();
    for (bool g : {false, true}) {
        if (g && !gpu) continue;
        // (band, budget per frame) in MB: the defaults first, then fewer and bigger steps.
        for (auto [band, budget] : {std::pair{2, 4}, std::pair{2, 2}, std::pair{2, 8}, std::pair{16, 16}}) {
            const std::string name = std::string("AtlasLoading/") + (g ? "gpu" : "software") +
                                     "/band:" + std::to_string(band) + "MB/budget:" + std::to_string(budget) + "MB";
            benchmark::RegisterBenchmark(name.c_str(), loadWhileAnimating, g, size_t(band) << 20, size_t(budget) << 20)
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
