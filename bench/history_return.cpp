// The way back to the main screen from the history screen with a long history: the main screen's
// showing must read nothing from disk and copy nothing, at any history length.
//
// BackFromHistory/N: wall time of showing "main" after "history" (the main screen's animateIn and
// the screen manager's work around it), with N done workouts in the history file. Goal: ≤ 5 ms at
// a million lines. Run: history_return [--benchmark_filter=...].
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "AppContext.h"
#include "Exercising/WorkoutHistory.h"
#include "Screens/ScreenManager.h"
#include "Tapdown.h"
#include "platform/DesktopDevice.h"
#include "platform/FakeAudioPlayer.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Runtime.h"

namespace fs = std::filesystem;

namespace {

fs::path packageDir() {
    if (const char* env = std::getenv("TAPDOWN_PACKAGE_DIR"); env && *env) return env;
    return TAPDOWN_PACKAGE_DIR;
}

// The whole app, headless, on a calibrated user's storage with `done` workouts behind them.
struct App {
    fs::path storage;
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<platform::Runtime> runtime;
    std::unique_ptr<Tapdown> app;

    explicit App(int done) {
        storage = fs::temp_directory_path() / ("tapdown-bench-history-" + std::to_string(::getpid()));
        fs::create_directories(storage);
        std::ofstream(storage / "UserPrefs.json")
            << R"({"setupDone":"1","RunCount":"2","offeredReminders":"1","PROPERTY_CURR_WORKOUT":")" << done
            << R"(","REST_TIME":"15","maxPushups":"8","Language":"en_US"})";
        std::ofstream history(storage / "WorkoutHistory.his");
        const int64_t day = 86'400'000, start = 1'000'000'000'000;
        for (int i = 0; i < done; ++i)
            history << i << "%" << start + int64_t(i) * day / 8 << "%" << 10 + i % 30 << "\n";
        for (int i = 0; i < 7; ++i)
            history << done + i << "%0%" << 40 + i << "\n";
        history.close();
        platform = std::make_unique<platform::Platform>(std::make_unique<platform::VirtualClock>(),
                                                        platform::Paths{packageDir(), storage}, true);
        platform->setDevice(std::make_unique<platform::DesktopDevice>());
        platform->setAudio(std::make_unique<platform::FakeAudioPlayer>(platform->clock(), packageDir()));
        platform::Platform::setCurrent(platform.get());
        context = std::make_unique<AppContext>(*platform);
        platform::RuntimeOptions options;
        options.headless = true;
        runtime = std::make_unique<platform::Runtime>(options, *platform);
        std::string error;
        if (!runtime->open(error)) std::fprintf(stderr, "history_return: %s\n", error.c_str());
        app = std::make_unique<Tapdown>(*context);
        runtime->attach(*app);
        for (int i = 0; i < 600 && !Tapdown::isStarted(); ++i)
            runtime->step();
        for (int i = 0; i < 120; ++i)
            runtime->step();
    }
    ~App() {
        app.reset();
        context.reset();
        runtime.reset();
        platform::Platform::setCurrent(nullptr);
        platform.reset();
        std::error_code ec;
        fs::remove_all(storage, ec);
    }
};

void BackFromHistory(benchmark::State& state) {
    platform::setLogEcho(false);
    App app(int(state.range(0)));
    const size_t records = WorkoutHistory::getInst().records().size();
    for (auto _ : state) {
        state.PauseTiming();
        ScreenManager::showScreen(ScreenManager::STATS_SCREEN);
        app.runtime->step();
        state.ResumeTiming();
        ScreenManager::showScreen(ScreenManager::MAIN_SCREEN);
        state.PauseTiming();
        app.runtime->step();
        state.ResumeTiming();
    }
    state.counters["records"] = double(records);
    platform::setLogEcho(true);
}
BENCHMARK(BackFromHistory)->Arg(7)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

BENCHMARK_MAIN();
