// Time to a window's first real screen: the app started in a window on a fresh storage folder (the
// calibration's first screen) and on a calibrated user's storage (the main screen), against a trivial
// SDL program that opens a window of the same size and flags, clears it and presents once. Each is a
// new process, timed from just before it is started to its first present (the monotonic clock both
// report), five runs each: median and spread. Also given: the app's own "after the display opened"
// figure. HOME and the XDG folders point into a temporary folder, so the runs write nothing (such as
// the reminders' autostart entry) into the real home.
// Run: `xvfb-run -a -s "-screen 0 1920x1080x24" first_screen [runs]`.
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BenchHome.h"

namespace {
constexpr int W = 1280, H = 720;

double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// What the trivial program does: the app's window flags and renderer, one clear and present.
int trivialWindow() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("trivial", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W, H,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 0xE7, 0xE8, 0xEA, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    std::printf("first present %.3f %llu\n", monotonicMs(), static_cast<unsigned long long>(SDL_GetTicks64()));
    std::fflush(stdout);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

// Runs `args`, its output to `out`; false when it could not run or failed.
bool run(const std::vector<std::string>& args, const std::string& out) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (FILE* f = std::freopen(out.c_str(), "w", stdout)) (void)f;
        if (FILE* f = std::freopen("/dev/null", "w", stderr)) (void)f;
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Sample {
    double fromStart = -1;   // ms from just before the process started
    double fromDisplay = -1; // ms the program itself counts from SDL's start
};

Sample trivialOnce(const std::string& self, const std::filesystem::path& dir) {
    const auto out = (dir / "trivial.txt").string();
    const double t0 = monotonicMs();
    Sample s;
    if (!run({self, "--trivial"}, out)) return s;
    double at = 0;
    unsigned long long ticks = 0;
    if (std::sscanf(readAll(out).c_str(), "first present %lf %llu", &at, &ticks) == 2)
        s = {at - t0, double(ticks)};
    return s;
}

Sample appOnce(const std::filesystem::path& storage, const std::filesystem::path& dir) {
    const auto script = dir / "idle.script";
    std::ofstream(script) << "wait 1\n";
    const double t0 = monotonicMs();
    Sample s;
    run({TAPDOWN_APP_PROGRAM, "--windowed", std::to_string(W) + "x" + std::to_string(H), "--storage", storage.string(),
         "--script", script.string()},
        (dir / "app.txt").string());
    // The last run's line: the log keeps earlier runs.
    const std::string log = readAll(storage / "debug.log");
    static const std::regex line(R"(first screen drawn (\d+) ms after the display opened \(monotonic ([0-9.]+) ms\))");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        s = {std::stod((*it)[2]) - t0, std::stod((*it)[1])};
    return s;
}

void report(const char* name, std::vector<Sample> v) {
    std::vector<double> a, b;
    for (const auto& s : v)
        if (s.fromStart >= 0) a.push_back(s.fromStart), b.push_back(s.fromDisplay);
    if (a.empty()) {
        std::printf("%-22s no figure (did not run)\n", name);
        return;
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::printf("%-22s from start: median %6.1f ms [%6.1f - %6.1f]   after the display opened: median %5.0f ms\n",
                name, a[a.size() / 2], a.front(), a.back(), b[b.size() / 2]);
}
} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--trivial") return trivialWindow();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    char tmpl[] = "/tmp/tapdown-first-screen-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::filesystem::path dir = tmpl;
    benchhome::isolate(dir);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<Sample> trivial, fresh, returning;
    for (int i = 0; i < runs; ++i) {
        trivial.push_back(trivialOnce(self, dir));
        fresh.push_back(appOnce(dir / ("fresh" + std::to_string(i)), dir));
        const auto calibrated = dir / ("returning" + std::to_string(i));
        benchhome::calibratedStorage(calibrated);
        returning.push_back(appOnce(calibrated, dir));
    }
    report("trivial SDL window", trivial);
    report("app, first run", fresh);
    report("app, returning", returning);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
