// The workout screen at 1920x1080 as the app runs it: the trainer clip playing, the counter, the
// overlay, and (for the loading figure) a rest animation's atlas read in the background.
//
// Frame: CPU time of one frame (advance + draw submission on the headless software renderer) against
// a hand-written minimal SDL loop submitting the same quads. LoadingFrame: the longest main-thread
// frame while a rest atlas loads, frames paced at 60 Hz on the wall clock so decoding runs beside them.
// SetFrame: the frames of the sets of a workout in real time, when the next step's animation is read.
// WorkoutMemory: texture bytes and RSS from the main screen through whole workouts with each trainer
// and back (peaks, and the level back on the main screen, which must not grow).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppContext.h"
#include "Exercising/WorkoutConsts.h"
#include "Exercising/WorkoutHistory.h"
#include "Exercising/WorkoutManager.h"
#include "GUI/ControlBar.h"
#include "GUI/GUIButton.h"
#include "GUI/Loader.h"
#include "GUI/SquareButton.h"
#include "GUI/WorkoutOverlayPanel.h"
#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "Screens/MainScreen.h"
#include "Screens/ScreenManager.h"
#include "Tapdown.h"
#include "Services/AssetHandler.h"
#include "engine/GpuTexture.h"
#include "engine/RenderSupport.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "platform/DesktopDevice.h"
#include "platform/FakeAudioPlayer.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Runtime.h"

#include "BuildSettings.h"
#include "MinimalLoop.h"

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;
using benchloop::Recorder;
using benchloop::minimalFrame;

namespace {
constexpr int W = 1920, H = 1080;

fs::path packageDir() {
    if (const char* env = std::getenv("TAPDOWN_PACKAGE_DIR"); env && *env) return env;
    return TAPDOWN_PACKAGE_DIR;
}

// The whole app, headless at 1920x1080, on a calibrated user's storage.
struct App {
    fs::path storage;
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<platform::Runtime> runtime;
    std::unique_ptr<Tapdown> app;
    platform::VirtualClock* virtualClock = nullptr;
    bool realTime = false;

    explicit App(bool realTime_, int plannedTotal = 60) : realTime(realTime_) {
        storage = fs::temp_directory_path() / ("tapdown-bench-workout-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(WallClock::now().time_since_epoch().count()));
        fs::create_directories(storage);
        std::ofstream(storage / "UserPrefs.json")
            << R"({"setupDone":"1","RunCount":"1","offeredReminders":"1","PROPERTY_CURR_WORKOUT":"0",)"
               R"("REST_TIME":"15","maxPushups":"8","Language":"en_US","helpFreestyle":"1","Rated":"1"})";
        std::ofstream history(storage / "WorkoutHistory.his");
        for (int i = 0; i < 7; ++i) history << i << "%0%" << plannedTotal << "\n";
        history.close();
        std::unique_ptr<platform::Clock> clock;
        if (realTime) clock = std::make_unique<platform::SystemClock>();
        else clock = std::make_unique<platform::VirtualClock>();
        platform = std::make_unique<platform::Platform>(std::move(clock), platform::Paths{packageDir(), storage},
                                                        !realTime);
        virtualClock = platform->virtualClock();
        platform->setDevice(std::make_unique<platform::DesktopDevice>());
        platform->setAudio(std::make_unique<platform::FakeAudioPlayer>(platform->clock(), packageDir()));
        platform::Platform::setCurrent(platform.get());
        context = std::make_unique<AppContext>(*platform);
        platform::RuntimeOptions options;
        options.headless = true;
        options.width = W;
        options.height = H;
        runtime = std::make_unique<platform::Runtime>(options, *platform);
        std::string error;
        if (!runtime->open(error)) std::fprintf(stderr, "workout_frame: %s\n", error.c_str());
        app = std::make_unique<Tapdown>(*context);
        runtime->attach(*app);
        for (int i = 0; i < 600 && !Tapdown::isStarted(); ++i) frame(false);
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

    void frame(bool draw) {
        // On the wall clock, background decoding needs time to pass between the frames.
        if (realTime) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        runtime->step();
        if (draw) app->render(runtime->renderer());
    }
    void frames(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) frame(false);
    }
    void touchCentre() {
        runtime->injectTouch(0, platform::TouchPhase::Began, W / 2.0f, H / 2.0f);
        runtime->injectTouch(0, platform::TouchPhase::Ended, W / 2.0f, H / 2.0f);
    }
    void touchNamed(const std::string& name) {
        std::shared_ptr<engine::DisplayObject> found;
        std::function<void(const std::shared_ptr<engine::DisplayObject>&)> walk = [&](const auto& o) {
            if (o->name() == name && o->stage()) found = o;
            if (auto c = std::dynamic_pointer_cast<engine::DisplayObjectContainer>(o))
                for (const auto& child : c->children()) walk(child);
        };
        walk(Tapdown::stage());
        if (!found) return;
        const auto b = found->getBounds(nullptr);
        runtime->injectTouch(0, platform::TouchPhase::Began, b.x + b.width / 2, b.y + b.height / 2);
        runtime->injectTouch(0, platform::TouchPhase::Ended, b.x + b.width / 2, b.y + b.height / 2);
    }

    // Opens a programmed workout with `trainer` as the trainer screen does on GO, which also gives
    // back the trainers' idle and morph animations the main screen read for it.
    bool openWorkout(const std::string& trainer, int mode = WorkoutConsts::MODE_WORKOUT) {
        AssetHandler::getInst().disposeIdles();
        auto& info = UserPrefsInfo::getInst();
        info.setSelectedTrainer(trainer);
        info.setMode(mode);
        info.setRestTime(15);
        for (const auto& r : WorkoutHistory::getInst().readHistory())
            if (!r.isDone()) {
                info.setCurrWorkout(r);
                break;
            }
        bool loaded = false;
        AssetHandler::getInst().loadTrainer(trainer, [&] { loaded = true; });
        for (int i = 0; i < 6000 && !loaded; ++i) frame(false);
        ScreenManager::showScreen(ScreenManager::WORKOUT_SCREEN);
        for (int i = 0; i < 6000 && Loader::getInst()->stage(); ++i) frame(false);
        return loaded && !Loader::getInst()->stage();
    }
};


double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One workout frame against the minimal loop, both on the same renderer, interleaved.
void frame(benchmark::State& state) {
    App app(false);
    if (!app.openWorkout("Ezo")) {
        state.SkipWithError("the workout did not open");
        return;
    }
    for (int i = 0; i < 3; ++i) {
        app.touchCentre();
        app.frames(1.6);
    }
    SDL_Renderer* sdl = app.runtime->renderer();
    app.frame(true);
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    std::vector<double> engineUs, minimalUs;
    for (auto _ : state) {
        // Recorded each frame (untimed): the clip shows another frame every few frames.
        Recorder rec(sdl);
        Tapdown::stage()->renderTo(rec);
        const auto t0 = WallClock::now();
        app.frame(true);
        const auto t1 = WallClock::now();
        minimalFrame(sdl, rec, verts, idx);
        const auto t2 = WallClock::now();
        engineUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        minimalUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        state.SetIterationTime(engineUs.back() * 1e-6);
    }
    state.counters["engineMedianUs"] = median(engineUs);
    state.counters["minimalMedianUs"] = median(minimalUs);
    state.counters["ratio"] = median(engineUs) / std::max(median(minimalUs), 1e-9);
    state.counters["drawCalls"] = app.app->renderer() ? app.app->renderer()->lastFrame().drawCalls : 0;
    state.counters["quads"] = app.app->renderer() ? app.app->renderer()->lastFrame().quads : 0;
}

// The longest frame while a three-page rest atlas loads, at 60 Hz on the wall clock.
void loadingFrame(benchmark::State& state) {
    App app(true);
    if (!app.openWorkout("Ezo")) {
        state.SkipWithError("the workout did not open");
        return;
    }
    app.touchCentre();
    const auto period = std::chrono::microseconds(16667);
    double longestMs = 0, longestStepMs = 0, loadSeconds = 0;
    std::vector<double> drawMs;
    int loads = 0;
    for (auto _ : state) {
        // A stretch of three pages, as the rest trainer reads it during the first rest.
        AssetHandler::getInst().disposeTrainer("Ezo");
        AssetHandler::getInst().loadTrainer("Ezo", [] {});
        bool loaded = false;
        AssetHandler::getInst().loadTrainerAtlas("Ezo", "Stretch4", [&] { loaded = true; });
        const auto start = WallClock::now();
        auto next = start;
        double longest = 0;
        while (!loaded) {
            const auto t0 = WallClock::now();
            app.runtime->step(); // completions, uploads, animation
            const auto t1 = WallClock::now();
            app.app->render(app.runtime->renderer());
            const auto t2 = WallClock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(t2 - t0).count());
            longestStepMs = std::max(longestStepMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
            drawMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            next += period;
            std::this_thread::sleep_until(next);
        }
        loadSeconds += std::chrono::duration<double>(WallClock::now() - start).count();
        ++loads;
        longestMs = std::max(longestMs, longest);
        state.SetIterationTime(longest * 1e-3);
    }
    state.counters["longestFrameMs"] = longestMs;
    // Without the software rasteriser's share, which a GPU takes off the main thread.
    state.counters["longestUpdateMs"] = longestStepMs;
    state.counters["medianDrawMs"] = median(drawMs);
    state.counters["loadSeconds"] = loads ? loadSeconds / loads : 0;
}

// The frames of the sets a user has in a programmed workout, at 60 Hz on the wall clock: each rest is
// waited out for 4 s (whatever it reads in the background settles), then skipped, and the first 1.5 s of
// the set that follows are timed, which is when the app reads what comes after that set (the next rest's
// animation, or the finish before the last set). Longest and 99th-percentile frame against the median,
// and how long the read took.
void setFrame(benchmark::State& state) {
    App app(true, 20);
    if (!app.openWorkout("Ezo")) {
        state.SkipWithError("the workout did not open");
        return;
    }
    const auto period = std::chrono::microseconds(16667);
    std::vector<double> frameMs;
    double longestMs = 0, longestStepMs = 0, readSeconds = 0;
    int reads = 0;
    const auto paced = [&](double seconds, bool timed) {
        auto next = WallClock::now();
        const auto end = next + std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(seconds));
        while (WallClock::now() < end) {
            const auto t0 = WallClock::now();
            app.runtime->step();
            const auto t1 = WallClock::now();
            app.app->render(app.runtime->renderer());
            const auto t2 = WallClock::now();
            if (timed) {
                frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
                longestMs = std::max(longestMs, frameMs.back());
                longestStepMs = std::max(longestStepMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
            next += period;
            std::this_thread::sleep_until(next);
        }
    };
    const auto reading = [] {
        auto& assets = AssetHandler::getInst();
        for (const char* kind : {"Water", "Watch", "Thumbs", "OK", "Stretch1", "Stretch2", "Stretch3", "Stretch4",
                                 "Stretch5", "Finish"})
            if (assets.isLoading(std::string("Ezo") + kind)) return true;
        return false;
    };
    auto& wm = WorkoutManager::getInst();
    for (auto _ : state) {
        // Through the set to its rest (a workout of 20: sets of 4), then the next workout if this one ended.
        for (int guard = 0; guard < 40 && !wm.isResting(); ++guard) {
            if (!wm.isWorkoutRunning()) {
                for (int i = 0; i < 600 && ScreenManager::currScreenName() != ScreenManager::WORKOUT_FINISHED_SCREEN; ++i)
                    paced(1.0 / 60, false);
                if (!app.openWorkout("Ezo")) return state.SkipWithError("the next workout did not open");
            }
            app.touchCentre();
            paced(1.7, false);
        }
        paced(4.0, false);
        app.touchNamed("btnPause"); // skip: the next set begins
        const auto start = WallClock::now();
        const bool read = reading();
        paced(1.5, true);
        if (read) {
            while (reading()) paced(1.0 / 60, true);
            readSeconds += std::chrono::duration<double>(WallClock::now() - start).count();
            ++reads;
        }
        state.SetIterationTime(longestMs * 1e-3);
    }
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    state.counters["longestFrameMs"] = longestMs;
    state.counters["p99FrameMs"] = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["medianFrameMs"] = median(frameMs);
    // Without the software rasteriser's share, which a GPU takes off the main thread.
    state.counters["longestUpdateMs"] = longestStepMs;
    state.counters["setsReading"] = reads;
    state.counters["readSeconds"] = reads ? readSeconds / reads : 0;
}

double rssMB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

double textureMB() {
    return double(engine::TextureMemory::liveBytes() + engine::TextureMemory::pooledBytes()) / (1 << 20);
}

// Whole programmed workouts with each trainer as a user goes through them: from the main screen
// (Start Workout), the trainer screen (GO), the workout (rests skipped after two seconds, one idle
// prompt a workout), the finish screen (Next) and back on the main screen, on the virtual clock.
// Texture bytes (live and pooled) and the process's RSS side by side: their peaks, per trainer, and
// the level back on the main screen after each workout, which must not grow from round to round.
void workoutMemory(benchmark::State& state) {
    double peakTex = 0, peakRss = 0, mainTex = 0, mainRss = 0, firstMainTex = 0, firstMainRss = 0;
    double afterFirstTex = 0, afterFirstRss = 0, growthTex = 0, growthRss = 0;
    std::map<std::string, double> trainerPeakTex, trainerPeakRss;
    int workouts = 0;
    for (auto _ : state) {
        App app(false, 20);
        const auto sample = [&](const std::string& trainer) {
            const double tex = textureMB(), rss = rssMB();
            peakTex = std::max(peakTex, tex);
            peakRss = std::max(peakRss, rss);
            trainerPeakTex[trainer] = std::max(trainerPeakTex[trainer], tex);
            trainerPeakRss[trainer] = std::max(trainerPeakRss[trainer], rss);
        };
        const auto until = [&](const std::function<bool()>& done, const std::string& trainer) {
            for (int i = 0; i < 6000 && !done(); ++i) {
                app.frame(false);
                if (i % 10 == 0) sample(trainer);
            }
            return done();
        };
        const auto pressNext = [&] {
            const auto b = ControlBar::getInst()->nextButton()->getBounds(nullptr);
            app.runtime->injectTouch(0, platform::TouchPhase::Began, b.x + b.width / 2, b.y + b.height / 2);
            app.runtime->injectTouch(0, platform::TouchPhase::Ended, b.x + b.width / 2, b.y + b.height / 2);
        };
        UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_LAST_TRAINER, WorkoutConsts::TRAINERS_ARR.front());
        ScreenManager::showScreen(ScreenManager::MAIN_SCREEN);
        for (int round = 0; round < 3; ++round) {
            for (const char* trainer : WorkoutConsts::TRAINERS_ARR) {
                if (!until([] { return MainScreen::trainerReady(); }, trainer)) {
                    state.SkipWithError("the main screen did not get ready");
                    return;
                }
                app.frames(0.5);
                mainTex = textureMB();
                mainRss = rssMB();
                // The first workout fills the caches a run keeps (the pool of page textures, the
                // finish screen's pictures): growth counts from the main screen after it.
                if (workouts == 0) firstMainTex = mainTex, firstMainRss = mainRss;
                if (workouts == 1) afterFirstTex = mainTex, afterFirstRss = mainRss;
                if (workouts > 1) {
                    growthTex = std::max(growthTex, mainTex - afterFirstTex);
                    growthRss = std::max(growthRss, mainRss - afterFirstRss);
                }
                app.touchNamed("btnStartWorkout");
                if (!until([] { return ScreenManager::currScreenName() == ScreenManager::TRAINER_SCREEN; }, trainer))
                    return state.SkipWithError("the trainer screen did not open");
                app.frames(1.0);
                pressNext();
                if (!until([] { return WorkoutManager::getInst().isWorkoutRunning(); }, trainer))
                    return state.SkipWithError("the workout did not start");
                bool idled = false;
                for (int guard = 0; guard < 400 && WorkoutManager::getInst().isWorkoutRunning(); ++guard) {
                    if (WorkoutManager::getInst().isResting()) {
                        app.frames(2.0);
                        app.touchNamed("btnPause");
                    } else {
                        app.touchCentre();
                        app.frames(idled ? 1.6 : 6.5);
                        idled = true;
                    }
                    sample(trainer);
                }
                if (!until([] { return ScreenManager::currScreenName() == ScreenManager::WORKOUT_FINISHED_SCREEN; },
                           trainer))
                    return state.SkipWithError("the finish screen did not open");
                app.frames(3.0);
                sample(trainer);
                // The next workout goes with the next trainer, as if the arrow had been used last time.
                const auto& names = WorkoutConsts::TRAINERS_ARR;
                const auto at = std::find(names.begin(), names.end(), std::string(trainer)) - names.begin();
                UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_LAST_TRAINER,
                                                 names[size_t(at + 1) % names.size()]);
                pressNext();
                if (!until([] { return ScreenManager::currScreenName() == ScreenManager::MAIN_SCREEN; }, trainer))
                    return state.SkipWithError("the main screen did not come back");
                ++workouts;
            }
        }
    }
    state.counters["peakTextureMB"] = peakTex;
    state.counters["peakRssMB"] = peakRss;
    state.counters["firstMainTextureMB"] = firstMainTex;
    state.counters["firstMainRssMB"] = firstMainRss;
    state.counters["mainTextureMB"] = mainTex;
    state.counters["mainRssMB"] = mainRss;
    state.counters["workouts"] = workouts;
    for (const auto& [trainer, mb] : trainerPeakTex)
        state.counters["peakTextureMB_" + trainer] = mb;
    for (const auto& [trainer, mb] : trainerPeakRss)
        state.counters["peakRssMB_" + trainer] = mb;
    state.counters["mainGrowthTextureMB"] = growthTex;
    state.counters["mainGrowthRssMB"] = growthRss;
}

} // namespace

int main(int argc, char** argv) {
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::setLogEcho(false);
    benchmark::RegisterBenchmark("Workout/Frame", frame)->UseManualTime()->Iterations(300)->Unit(
        benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Workout/LoadingFrame", loadingFrame)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Workout/SetFrame", setFrame)
        ->UseManualTime()
        ->Iterations(8)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Workout/Memory", workoutMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
