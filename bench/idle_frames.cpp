// What a window costs while little or nothing moves: the runtime's real loop (60 Hz pacing, drawing
// and presenting only frames whose stage changed) against a minimal SDL loop that clears, draws and
// presents every frame with vsync. For each: CPU seconds per wall second (user + system, this
// process) and presents per second. Scenes: a still stage of 40 quads and a picture; the same with a
// full-screen clip at 25 frames a second, against a minimal loop drawing that clip at the same 25
// presents a second (sleeping between them), so like is compared with like. Needs a display: run under
// `xvfb-run -a -s "-screen 0 1920x1080x24" idle_frames [seconds]`.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/GpuTexture.h"
#include "engine/Image.h"
#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "engine/Texture.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Runtime.h"
#include "platform/RuntimeClient.h"
#include "platform/ScriptRunner.h"

namespace {
// Both loops open windows of this size, so they fill the same number of pixels. Clip frames are
// made at half of it, 640x360, and stretched back over the window.
constexpr int W = 1280, H = 720;

// The total covers the whole process since it began, all threads included, so one reading means
// little by itself: callers take one before and one after a run and subtract.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The shade goes into all four bytes of a pixel, alpha included, so 120 gives a half-transparent
// gray and 0 a fully clear picture. minimalLoop() fills its pixels the same way.
std::shared_ptr<engine::Texture> solid(int w, int h, uint8_t shade) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, shade);
    auto base = engine::GpuTexture::create(nullptr, w, h, px.data());
    return engine::Texture::fromBase(base, {0, 0, float(w), float(h)});
}

// A stage drawn by the engine, as the app's entry component draws it.
class Scene final : public platform::RuntimeClient {
public:
    explicit Scene(bool clip) : _clip(clip) {}
    void start(platform::Runtime&) override {
        // Eight columns by five rows: quad 39 lands in column 7, row 4, at x 7 * 150 + 20 = 1070
        // and y 4 * 60 + 20 = 260. minimalLoop() repeats these positions, so a change here has to
        // be made there too.
        for (int i = 0; i < 40; ++i) {
            auto q = _stage->addChild(std::make_shared<engine::Quad>(100, 40, 0x1FABCC + uint32_t(i)));
            q->setPosition(float(i % 8) * 150 + 20, float(i / 8) * 60 + 20);
        }
        _stage->addChild(std::make_shared<engine::Image>(solid(300, 200, 120)))->setPosition(900, 480);
        // Added last, the clip lies over the quads and the picture, as it does in the hand-written
        // loop. The largest shade is 24 * 9 = 216, which still fits a byte, so no two frames look
        // alike.
        if (_clip) {
            std::vector<std::shared_ptr<engine::Texture>> frames;
            for (int f = 0; f < 25; ++f)
                frames.push_back(solid(W / 2, H / 2, uint8_t(f * 9)));
            auto clip = _stage->addChild(std::make_shared<engine::MovieClip>(frames, 25));
            clip->setScale(2);
            // The clip gets its time from the juggler, which advance() drives; left out of it,
            // this scene would stand as still as the other one.
            _juggler.add(clip);
        }
    }
    void resize(int, int) override {}
    // Has to come before the first render(), which uses _renderer without checking it.
    void rendererReady(SDL_Renderer* renderer) override { _renderer = std::make_unique<engine::Renderer>(renderer); }
    void touch(int, platform::TouchPhase, float, float) override {}
    void key(int) override {}
    void activate() override {}
    void deactivate() override {}
    void advance(double seconds) override { _juggler.advanceTime(seconds); }
    void render(SDL_Renderer*) override { _renderer->renderStage(*_stage); }
    // Lets the runtime skip drawing. Without the clip the juggler is empty, so advance() moves
    // nothing on the stage.
    bool needsRender() const override { return _stage->requiresRedraw(); }
    bool saveScreenshot(const std::filesystem::path&) override { return false; }
    // The body runs before the members are destroyed, so _renderer can still name the SDL renderer
    // whose textures are released. It is null if rendererReady() never came.
    ~Scene() override {
        if (_renderer) engine::GpuTexture::releaseAllOn(_renderer->sdl());
    }

private:
    bool _clip;
    std::shared_ptr<engine::Stage> _stage = std::make_shared<engine::Stage>(float(W), float(H), 0xFFFFFF);
    engine::Juggler _juggler;
    std::unique_ptr<engine::Renderer> _renderer;
};

void engineLoop(const char* what, bool clip, double seconds) {
    platform::Platform platform(std::make_unique<platform::SystemClock>(), {}, false);
    platform::RuntimeOptions options;
    options.fullscreen = false;
    options.width = W;
    options.height = H;
    platform::Runtime runtime(options, platform);
    std::string error;
    if (!runtime.open(error)) {
        std::printf("%s: %s\n", what, error.c_str());
        return;
    }
    // Declared after the runtime and so destroyed before it: the scene's destructor still needs
    // the renderer.
    Scene scene(clip);
    runtime.attach(scene);
    runtime.advance(0.5); // settle
    // Read after the settling half second, which keeps the cost of opening and first drawing out
    // of the figures. The counters run on from there, hence the subtractions below.
    const double cpu0 = cpuSeconds();
    const uint64_t presents0 = runtime.presentCount(), frames0 = runtime.frameCount();
    const auto t0 = std::chrono::steady_clock::now();
    runtime.advance(seconds);
    // Rates are divided by the time measured, not the time asked for. With 300 frames and 125
    // presents in 5.0 s, the line shows 60.0 frames/s and 25.0 presents/s; the gap is the frames
    // not presented.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-34s cpu %.3f s/s  presents %.1f/s  frames %.1f/s\n", what, (cpuSeconds() - cpu0) / wall,
                double(runtime.presentCount() - presents0) / wall, double(runtime.frameCount() - frames0) / wall);
}

// The hand-written loop: every frame cleared, the same 40 quads and a picture drawn, presented with
// vsync; with `clip`, also the clip's current frame, and only when it changes (25 times a second).
void minimalLoop(double seconds, bool clip) {
    SDL_Window* window = SDL_CreateWindow("minimal", 0, 0, W, H, 0);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
                               : nullptr;
    if (!sdl) {
        std::printf("minimal loop: no renderer\n");
        return;
    }
    std::vector<uint8_t> px(300 * 200 * 4, 120);
    SDL_Texture* picture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 300, 200);
    SDL_UpdateTexture(picture, nullptr, px.data(), 300 * 4);
    std::vector<SDL_Texture*> frames;
    for (int f = 0; clip && f < 25; ++f) {
        std::vector<uint8_t> fp(size_t(W / 2) * (H / 2) * 4, uint8_t(f * 9));
        frames.push_back(SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, W / 2, H / 2));
        SDL_UpdateTexture(frames.back(), nullptr, fp.data(), W / 2 * 4);
    }
    const auto run = [&](double s, int& presents) {
        const auto t0 = std::chrono::steady_clock::now();
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() < s) {
            if (clip) {
                // Sleep to the next frame of the clip.
                const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                const double next = (std::floor(t * 25) + 1) / 25;
                SDL_Delay(Uint32(std::max(0.0, (next - t) * 1000)));
            }
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            SDL_SetRenderDrawColor(sdl, 255, 255, 255, 255);
            SDL_RenderClear(sdl);
            SDL_SetRenderDrawColor(sdl, 0x1F, 0xAB, 0xCC, 255);
            for (int i = 0; i < 40; ++i) {
                const SDL_Rect r{(i % 8) * 150 + 20, (i / 8) * 60 + 20, 100, 40};
                SDL_RenderFillRect(sdl, &r);
            }
            const SDL_Rect dst{900, 480, 300, 200};
            SDL_RenderCopy(sdl, picture, nullptr, &dst);
            if (!frames.empty()) {
                const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                SDL_RenderCopy(sdl, frames[size_t(t * 25) % frames.size()], nullptr, nullptr);
            }
            SDL_RenderPresent(sdl);
            ++presents;
        }
    };
    int ignored = 0, presents = 0;
    run(0.5, ignored);
    const double cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    run(seconds, presents);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-34s cpu %.3f s/s  presents %.1f/s\n",
                clip ? "minimal loop, 25 fps clip at 25/s" : "minimal loop (vsync, every frame)",
                (cpuSeconds() - cpu0) / wall, double(presents) / wall);
    for (auto* f : frames)
        SDL_DestroyTexture(f);
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
}
} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    platform::setLogEcho(false);
    // minimalLoop() creates its window without initialising SDL itself, so video has to be up
    // before the first call.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("no display: %s\n", SDL_GetError());
        return 1;
    }
    // Run one after another, each closing its window before the next opens, because the CPU figure
    // is for the whole process and overlapping loops would be charged for each other.
    minimalLoop(seconds, false);
    engineLoop("engine loop, still stage", false, seconds);
    minimalLoop(seconds, true);
    engineLoop("engine loop, 25 fps clip", true, seconds);
    SDL_Quit();
    return 0;
}
