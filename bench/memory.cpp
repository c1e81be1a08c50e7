// The app's process memory at the points users stay: the main screen after start, the peak over a
// whole programmed workout with each trainer (main screen → trainer screen with one arrow step → the
// workout, its rests and finish → Next), and the main screen after each workout. RSS and PSS are read
// from /proc while the app stays on the main screen (held with SIGSTOP while it is read), peaks are the
// kernel's RSS high-water mark between two main screens and PSS sampled meanwhile; a minimal SDL
// window (open, clear, present, idle) is the yardstick.
// Each run is the app's own program replaying a script on a calibrated storage, with HOME and the
// XDG folders in a temporary folder, so nothing of the real home is read or written.
// TAPDOWN_APP names another build's program (to compare before and after a change).
// Run: `xvfb-run -a -s "-screen 0 1920x1080x24" memory [workouts] [window|headless|both]`
// (default: 6 workouts, both; in a window a workout takes about two minutes of real time).
#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchHome.h"

namespace fs = std::filesystem;

namespace {
constexpr int W = 1280, H = 720;
constexpr const char* TRAINERS[] = {"Ezo", "Mabe", "Kestin", "Lunet", "Dovka", "Telm"};

struct Memory {
    double rss = 0, pss = 0; // MB
};

// One number of a "Key:   123 kB" line of a /proc file, in MB; 0 when absent.
double procField(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
    return 0;
}

Memory memoryOf(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/";
    return {procField(dir + "status", "VmRSS:"), procField(dir + "smaps_rollup", "Pss:")};
}

// The yardstick: what a window costs before an app puts anything in it.
int minimalWindow() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W, H,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) return 1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(r, 0xE7, 0xE8, 0xEA, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

pid_t start(const std::vector<std::string>& args, const fs::path& out) {
    std::fflush(stdout); // the child must not print our lines again
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (FILE* f = std::freopen(out.c_str(), "w", stdout)) (void)f;
    if (FILE* f = std::freopen("/dev/null", "w", stderr)) (void)f;
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// Marks are screenshots: the sampler sees the file appear and labels what follows.
// Headless, time is virtual and runs fast: a long stay on the main screen gives the sampler the moment
// it needs there.
std::string script(int workouts, const fs::path& marks, bool headless) {
    const char* stay = headless ? "wait 120\n" : "wait 2\n";
    std::ostringstream s;
    s << "wait 3\n";
    for (int k = 0; k < workouts; ++k) {
        s << "screenshot " << (marks / ("main-" + std::to_string(k) + ".png")).string() << "\n" << stay;
        // Start Workout, one step right on the trainer screen (the next trainer of the list), GO.
        s << "touch 640 470\nwait 3\ntouch 1160 360\nwait 4\ntouch 1106 59\nwait 4\n";
        // A nose touch every two seconds covers the sets; during rests they change nothing.
        for (int i = 0; i < 50; ++i)
            s << "touch 640 400\nwait 2\n";
        s << "wait 3\ntouch 1106 59\nwait 4\n";
    }
    s << "screenshot " << (marks / ("main-" + std::to_string(workouts) + ".png")).string() << "\n" << stay;
    return s.str();
}

struct Phase {
    std::string name;
    Memory at, peak;
};

// Runs the app on a fresh calibrated storage and samples it until it ends.
std::vector<Phase> runApp(const fs::path& dir, bool headless, int workouts) {
    const fs::path storage = dir / (headless ? "storage-headless" : "storage-window");
    const fs::path marks = dir / (headless ? "marks-headless" : "marks-window");
    fs::remove_all(storage);
    fs::remove_all(marks);
    fs::create_directories(marks);
    benchhome::calibratedStorage(storage);
    const fs::path scriptFile = dir / "memory.script";
    std::ofstream(scriptFile) << script(workouts, marks, headless);
    const char* program = std::getenv("TAPDOWN_APP");
    std::vector<std::string> args{program && *program ? program : TAPDOWN_APP_PROGRAM, "--storage", storage.string(),
                                  "--script", scriptFile.string()};
    if (headless)
        args.push_back("--headless");
    else
        args.insert(args.end(), {"--windowed", std::to_string(W) + "x" + std::to_string(H)});
    const pid_t pid = start(args, dir / "app.txt");

    std::vector<Phase> phases;
    Phase current{"start", {}, {}};
    int next = 0;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        const Memory m = memoryOf(pid);
        current.peak.pss = std::max(current.peak.pss, m.pss);
        if (fs::exists(marks / ("main-" + std::to_string(next) + ".png"))) {
            // The screenshot is taken and the app stays on the main screen a while: held still, it is
            // read there. The kernel's high-water mark is the peak RSS since the last mark, which
            // it then starts again.
            if (!headless) std::this_thread::sleep_for(std::chrono::milliseconds(500));
            kill(pid, SIGSTOP);
            const std::string proc = "/proc/" + std::to_string(pid) + "/";
            current.peak.rss = std::max(current.peak.rss, procField(proc + "status", "VmHWM:"));
            const Memory settled = memoryOf(pid);
            std::ofstream(proc + "clear_refs") << "5";
            kill(pid, SIGCONT);
            phases.push_back(current);
            current = {"main " + std::to_string(next), settled, settled};
            ++next;
        }
        // Headless the app runs far faster than real time: look often.
        std::this_thread::sleep_for(std::chrono::microseconds(headless ? 500 : 50000));
    }
    phases.push_back(current);
    phases.erase(phases.begin()); // start-up is not a place users stay
    // The figures count only if the workouts were really done: each adds a dated record.
    std::ifstream history(storage / "WorkoutHistory.his");
    int done = -1; // the calibrated storage's own
    for (std::string line; std::getline(history, line);)
        if (line.find("%0%") == std::string::npos) ++done;
    std::printf("\n(%s run: %d of %d workouts done)", headless ? "headless" : "window", done, workouts);
    return phases;
}

void report(const char* what, const std::vector<Phase>& phases, int workouts) {
    std::printf("\n%s\n", what);
    if (phases.empty()) {
        std::printf("  no figures (the app did not run)\n");
        return;
    }
    std::printf("  %-34s %9s %9s   %s\n", "", "RSS MB", "PSS MB", "peak until the next main screen (RSS / PSS)");
    for (size_t i = 0; i < phases.size(); ++i) {
        const auto& p = phases[i];
        std::string label = p.name;
        if (i < size_t(workouts)) label += " -> workout with " + std::string(TRAINERS[(i + 0) % 6]);
        std::printf("  %-34s %9.1f %9.1f   %7.1f / %7.1f\n", label.c_str(), p.at.rss, p.at.pss, p.peak.rss, p.peak.pss);
    }
    double peak = 0;
    for (size_t i = 0; i + 1 < phases.size(); ++i)
        peak = std::max(peak, phases[i].peak.rss);
    if (phases.size() > 1)
        std::printf(
            "  main screen first %.1f MB, after the last workout %.1f MB (growth %+.1f MB), workout peak %.1f MB\n",
            phases.front().at.rss, phases.back().at.rss, phases.back().at.rss - phases[1].at.rss, peak);
}
} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--minimal") return minimalWindow();
    const int workouts = argc > 1 ? std::max(0, std::atoi(argv[1])) : 6;
    const std::string mode = argc > 2 ? argv[2] : "both";
    char tmpl[] = "/tmp/tapdown-memory-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const fs::path dir = tmpl;
    benchhome::isolate(dir);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    const bool window = mode != "headless" && std::getenv("DISPLAY");
    if (window) {
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const pid_t pid = start({self, "--minimal"}, dir / "minimal.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        const Memory m = memoryOf(pid);
        int status = 0;
        waitpid(pid, &status, 0);
        std::printf("minimal SDL window %dx%d: RSS %.1f MB, PSS %.1f MB\n", W, H, m.rss, m.pss);
        report("app in a 1280x720 window", runApp(dir, false, workouts), workouts);
    } else if (mode != "headless") {
        std::printf("no DISPLAY: the window figures need xvfb-run\n");
    }
    if (mode != "window") report("app headless (1280x720 stage)", runApp(dir, true, workouts), workouts);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
