// The camera counter's cost per frame on one core: reducing a camera frame to a small gray picture,
// measuring its cells and deciding on the push-up, for frames of the clip camera's mode (640x360),
// 1280x720 and the mode the app asks a webcam for on a 1280x720 screen (2560x1440). The frames are a
// synthetic clip of a user doing push-ups. "cpu_percent_10fps" is the share of one core, in per cent,
// the counter takes at the camera's 10 frames a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "Exercising/PushupDetector.h"
#include "PushupClips.h"
#include "platform/CameraFrameCells.h"

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void analyseFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = w * 9 / 16;
    const auto& clip = pushupclips::clipNamed("steady");
    std::vector<std::shared_ptr<platform::CameraFrame>> frames;
    for (int i = 0; i < pushupclips::frameCount(clip); i += 3)
        frames.push_back(pushupclips::frame(clip, i, w, h));
    PushupDetector detector;
    size_t i = 0;
    double t = 0;
    const double cpu0 = threadCpuSeconds();
    for (auto _ : state) {
        const auto cells = platform::measureCells(platform::toGray(*frames[i]));
        benchmark::DoNotOptimize(detector.addFrame(cells, t));
        i = (i + 1) % frames.size();
        t += 0.3;
    }
    // 10 frames a second, in per cent of one core: 10 × 100 × CPU seconds per frame. A plain number:
    // the library would print a rate's inverse in seconds.
    const double perFrame =
        (threadCpuSeconds() - cpu0) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["cpu_percent_10fps"] = 1000.0 * perFrame;
}

} // namespace

BENCHMARK(analyseFrame)->Arg(640)->Arg(1280)->Arg(2560)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
