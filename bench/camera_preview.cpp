// The selfie camera's costs. BM_PreviewFrame: main-thread time of one preview frame on a 1920x1080
// screen: a new camera frame handed over, uploaded into the preview's texture and drawn, for camera
// frames of the screen's size and of twice it (the mode asked for). "software" is the headless
// renderer (its figure includes rasterising the full-screen quad); "gpu" the accelerated renderer of
// a hidden window (under Xvfb: llvmpipe), only when one can be had.
// BM_KeptPictures: the memory 20 kept pictures hold, through the real SelfieCam path (compose and
// compress on the worker), for frames of photo-like noise (harder to compress than most photos).
// Run: camera_preview, or under `xvfb-run -a -s "-screen 0 1920x1080x24"` for the gpu target.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "BenchDisplay.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "AppContext.h"
#include "Camera/SelfieCam.h"
#include "Camera/SelfieCamPreview.h"
#include "GUI/DisplayHub.h"
#include "Utils/Standards.h"
#include "engine/GpuTexture.h"
#include "engine/Juggler.h"
#include "engine/Renderer.h"
#include "platform/Camera.h"
#include "platform/CameraSynthetic.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

namespace {
constexpr int W = 1920, H = 1080;
bool g_accelerated = false;

// A frame like a photo for the compressor: a gradient under fine noise.
std::shared_ptr<platform::CameraFrame> photoLike(int w, int h, uint32_t seed) {
    auto f = std::make_shared<platform::CameraFrame>();
    f->width = w;
    f->height = h;
    f->pitch = w * 4;
    f->number = seed;
    f->rgba.resize(size_t(f->pitch) * size_t(h));
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = f->rgba.data() + size_t(y) * size_t(f->pitch) + size_t(x) * 4;
            const int n = int(rng() % 24) - 12;
            p[0] = uint8_t(std::clamp(80 + x * 120 / w + n, 0, 255));
            p[1] = uint8_t(std::clamp(60 + y * 100 / h + n, 0, 255));
            p[2] = uint8_t(std::clamp(140 + n, 0, 255));
            p[3] = 255;
        }
    return f;
}

void previewFrame(benchmark::State& state, SDL_Renderer* sdl, engine::Renderer& renderer) {
    const int fw = int(state.range(0)), fh = fw * 9 / 16;
    // Two frames alternate, as the camera's would; each iteration hands over a new one.
    std::shared_ptr<const platform::CameraFrame> frames[2] = {platform::CameraSynthetic::draw(fw, fh, 1),
                                                              platform::CameraSynthetic::draw(fw, fh, 2)};
    auto preview = std::make_shared<SelfieCamPreview>(float(W), float(H));
    (void)sdl;
    size_t i = 0;
    for (auto _ : state) {
        preview->showFrame(frames[i++ & 1]);
        renderer.beginFrame(0x000000);
        preview->renderTo(renderer);
        renderer.endFrame();
    }
    state.counters["uploads/frame"] = double(preview->uploads()) / double(state.iterations());
}

void BM_PreviewFrame_software(benchmark::State& state) {
    auto renderer = engine::Renderer::createSoftware(W, H);
    if (!renderer) return state.SkipWithError("no software renderer");
    previewFrame(state, renderer->sdl(), *renderer);
}

void BM_PreviewFrame_gpu(benchmark::State& state) {
    if (!g_accelerated) return state.SkipWithError("no accelerated renderer");
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, W, H, SDL_WINDOW_HIDDEN);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!sdl) return state.SkipWithError("no accelerated renderer");
    {
        engine::Renderer renderer(sdl);
        previewFrame(state, sdl, renderer);
        SDL_RenderFlush(sdl);
    }
    engine::GpuTexture::releaseAllOn(sdl);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
}

// Hands out the given frame whenever asked.
class StillCamera final : public platform::Camera {
public:
    std::shared_ptr<const platform::CameraFrame> frame;
    bool open(const platform::CameraRequest&) override { return true; }
    bool isOpen() const override { return true; }
    void setRunning(bool running) override { _running = running; }
    bool isRunning() const override { return _running; }
    std::shared_ptr<const platform::CameraFrame> takeFrame() override { return _running ? frame : nullptr; }
    std::string name() const override { return "still"; }

private:
    bool _running = false;
};

void BM_KeptPictures(benchmark::State& state) {
    constexpr int kPictures = 20;
    for (auto _ : state) {
        platform::Platform platform(std::make_unique<platform::VirtualClock>(), platform::Paths{}, true);
        auto owned = std::make_unique<StillCamera>();
        StillCamera* camera = owned.get();
        platform.setCamera(std::move(owned));
        AppContext context(platform);
        Standards::init(W, H);
        SelfieCam& cam = SelfieCam::getInst();
        cam.setEnabled(true);
        for (int i = 0; i < kPictures; ++i) {
            camera->frame = photoLike(2 * W, 2 * H, uint32_t(i + 1));
            cam.snapPic();
            DisplayHub::juggler().advanceTime(0.1);
        }
        platform.tasks().drain();
        state.counters["pictures"] = double(SelfieCam::numSelfies());
        state.counters["kept_bytes_total"] = double(SelfieCam::keptBytes());
        state.counters["kept_bytes_each"] = double(SelfieCam::keptBytes()) / kPictures;
        cam.setEnabled(false);
    }
}

} // namespace

BENCHMARK(BM_PreviewFrame_software)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewFrame_gpu)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeptPictures)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    g_accelerated = initBenchVideo();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
