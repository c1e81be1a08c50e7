// Drills against the real binaries as a hostile machine runs them: a log reader that is gone,
// standard streams that are closed, links and FIFOs planted in the storage folder (the drill runs
// as root in CI), the session ending the app mid-set (headless and in a real window under Xvfb),
// storage paths a login entry cannot carry, and a huge locale value.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

const fs::path kApp = TAPDOWN_APP;
const fs::path kAgent = TAPDOWN_NOTIFY_PROGRAM;
const fs::path kPackage = TAPDOWN_TEST_PACKAGE_DIR;
const fs::path kJourneys = TAPDOWN_JOURNEY_DIR;
constexpr int kBoundMs = 120'000;
// Sanitizer builds: the GL driver a window loads (and unloads at exit) keeps a few allocations the
// leak checker cannot name; window runs check everything else.
constexpr const char* kWindowAsan =
    "ASAN_OPTIONS=detect_leaks=0"; // no run here takes a tenth of it; a hang fails instead of blocking

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

enum class Stderr { File, GoneReader };

struct Launch {
    std::vector<std::string> args;
    std::vector<std::string> env; // added to (or replacing) the test's environment
    bool closeStandardStreams = false;
    Stderr err = Stderr::File;
    // Send this signal once `marker` appears (a screenshot the script takes).
    int signal = 0;
    fs::path marker;
};

struct Outcome {
    int code = -1; // exit code, 128 + signal, or -1 when it had to be killed at the bound
    std::string err;
};

// Waits for the child with a bound, through a pidfd: no sleeping, no spinning.
int waitBounded(pid_t pid, int boundMs) {
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        const int ready = ::poll(&p, 1, boundMs);
        ::close(pidfd);
        if (ready == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// True once `file` exists (created and closed in its folder), within the bound.
bool waitForFile(const fs::path& file, int boundMs) {
    const int in = ::inotify_init1(IN_CLOEXEC);
    fs::create_directories(file.parent_path());
    ::inotify_add_watch(in, file.parent_path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
    bool found = fs::exists(file);
    while (!found) {
        pollfd p{in, POLLIN, 0};
        if (::poll(&p, 1, boundMs) <= 0) break;
        char buf[4096];
        if (::read(in, buf, sizeof buf) <= 0) break;
        found = fs::exists(file);
    }
    ::close(in);
    return found;
}

Outcome run(const Launch& l) {
    TempDir scratch;
    const fs::path errFile = scratch.path() / "stderr";
    std::vector<std::string> env;
    const auto overridden = [&](const std::string& e) {
        for (const auto& mine : l.env)
            if (e.substr(0, e.find('=') + 1) == mine.substr(0, mine.find('=') + 1)) return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!std::string(*e).starts_with("TAPDOWN_") && !overridden(*e)) env.emplace_back(*e);
    env.push_back("SDL_AUDIODRIVER=dummy");
    // Never the user's session bus: the agent a window run starts finds no notification server.
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (scratch.path() / "no-bus").string());
    if (!overridden("TAPDOWN_PACKAGE_DIR=")) env.push_back("TAPDOWN_PACKAGE_DIR=" + kPackage.string());
    env.insert(env.end(), l.env.begin(), l.env.end());
    std::vector<char*> argv, envp;
    for (const auto& a : l.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int gone[2] = {-1, -1};
    if (l.err == Stderr::GoneReader && ::pipe(gone) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (l.closeStandardStreams) {
            ::close(0);
            ::close(1);
            ::close(2);
        } else {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            if (l.err == Stderr::GoneReader) {
                ::close(gone[0]); // the reader is gone before the first line is written
                ::dup2(gone[1], 2);
            } else {
                ::dup2(::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 2);
            }
        }
        // A journey's screenshots land in the scratch folder, not where the drill was started.
        if (::chdir(scratch.path().c_str()) != 0) ::_exit(126);
        // The app must ignore SIGPIPE itself, whatever its parent left.
        ::signal(SIGPIPE, SIG_DFL);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (gone[0] >= 0) ::close(gone[0]), ::close(gone[1]);
    if (l.signal) {
        if (waitForFile(l.marker, kBoundMs))
            ::kill(pid, l.signal);
        else
            ADD_FAILURE() << "the script never reached " << l.marker;
    }
    Outcome out;
    out.code = waitBounded(pid, kBoundMs);
    out.err = slurp(errFile);
    return out;
}

std::vector<std::string> app(const fs::path& storage, std::vector<std::string> more = {}) {
    std::vector<std::string> a = {kApp.string(), "--headless", "--storage", storage.string()};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The first-workout journey up to the workout screen (calibration, Start Workout, GO), then
// `touches` nose touches two seconds apart, a screenshot to say so, and a wait far longer than the
// drill takes to send its signal: headless, a virtual hour passes in well under a millisecond, so
// the wait is months long (with no workout time limit, see noTimeLimit) and only the signal ends it.
std::string midSetScript(const fs::path& marker, int touches, bool headless) {
    std::string script;
    for (const auto& line : lines(slurp(kJourneys / "first-workout.txt"))) {
        if (line == "screenshot journeys-out/first-workout/2-workout.png") break; // on the workout screen
        if (!line.starts_with("screenshot")) script += line + "\n";
    }
    for (int i = 0; i < touches; ++i) script += "touch 640 400\nwait 2\n";
    script += "screenshot " + marker.string() + "\n";
    for (int i = 0; i < (headless ? 3000 : 1); ++i) script += "wait 20000\n";
    return script;
}

// A storage whose workouts have no time limit, so a workout ends only by the user or the signal.
void noTimeLimit(const fs::path& storage) {
    fs::create_directories(storage);
    write(storage / "UserPrefs.json", R"({"WORKOUT_TIME": "0"})");
}

// The same, calibrated already with its plan ahead, and a script from the main screen into the
// first set: a window replays in real time, so it takes as few screens as it can to reach the set.
void calibratedNoTimeLimit(const fs::path& storage) {
    fs::create_directories(storage);
    write(storage / "UserPrefs.json",
          R"({"WORKOUT_TIME": "0", "setupDone": "1", "RunCount": "1", "offeredReminders": "1", "maxPushups": "10",
              "PROPERTY_CURR_WORKOUT": "0", "Language": "en_US"})");
    write(storage / "WorkoutHistory.his", "0%0%6\n1%0%7\n2%0%7\n3%0%8\n4%0%9\n5%0%9\n6%0%10\n");
}
std::string fromMainIntoASetScript(const fs::path& marker, int touches) {
    // Start Workout, then GO on the trainer screen, then nose touches two seconds apart.
    std::string script = "wait 3\ntouch 270 500\nwait 4\ntouch 1106 59\nwait 6\n";
    for (int i = 0; i < touches; ++i) script += "touch 640 400\nwait 2\n";
    return script + "screenshot " + marker.string() + "\nwait 20000\n";
}

// A private X server for window runs, on a display it picks itself.
class Xvfb {
public:
    Xvfb() {
        if (::access("/usr/bin/Xvfb", X_OK) != 0) return;
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        _pid = ::fork();
        if (_pid == 0) {
            ::dup2(fds[1], 3);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (::poll(&p, 1, 20'000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty()) _display = ":" + number;
    }
    ~Xvfb() {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    const std::string& display() const { return _display; }

private:
    pid_t _pid = -1;
    std::string _display;
};

std::string historyOf(const fs::path& storage) {
    return slurp(storage / "WorkoutHistory.his");
}
const std::regex kDoneFirst("^0%[0-9]{13}%[1-9]\n");

} // namespace

// A desktop session's journal stream closes while the app runs: the next log line must not end it.
TEST(HostileDrillTest, AClosedLogReaderEndsNoWorkout) {
    TempDir storage;
    const Outcome o = run(
        {app(storage.path(), {"--script", (kJourneys / "first-workout.txt").string()}), {}, false, Stderr::GoneReader});
    EXPECT_EQ(o.code, 0) << "128 + 13 is SIGPIPE";
    EXPECT_TRUE(std::regex_search(historyOf(storage.path()), std::regex("^0%[0-9]+%9\n"))) << historyOf(storage.path());
}

// Started with standard input, output and error closed: log text goes to the log, never into the
// file that took descriptor 0, 1 or 2.
TEST(HostileDrillTest, ClosedStandardStreamsGetNoTextMeantForThem) {
    TempDir dir;
    const fs::path storage = dir.path() / "storage", analytics = dir.path() / "events.jsonl";
    const Outcome o =
        run({app(storage, {"--script", (kJourneys / "first-run.txt").string(), "--analytics-log", analytics.string()}),
             {},
             true});
    EXPECT_EQ(o.code, 0);
    const auto events = lines(slurp(analytics));
    ASSERT_FALSE(events.empty());
    for (const auto& line : events)
        EXPECT_TRUE(line.starts_with("{\"time\"")) << line;
    EXPECT_NE(slurp(storage / "debug.log").find("tapdown "), std::string::npos);
    for (const char* name : {"UserPrefs.json", "WorkoutHistory.his"})
        EXPECT_EQ(slurp(storage / name).find("tapdown "), std::string::npos) << name;
}

// Links and FIFOs planted in the storage folder, by another user for a root run: neither program
// follows, creates or waits on them, and the run still goes on.
TEST(HostileDrillTest, PlantedLinksAndFifosInStorageAreLeftAlone) {
    struct Plant {
        const char* name;
        bool fifo; // else a link to a file outside the storage
        bool agent;
    };
    const Plant plants[] = {
        {"debug.log", false, false},         {"debug.log", true, false},         {"tapdown.lock", false, false},
        {"reminder-agent.log", false, true}, {"reminder-agent.log", true, true}, {"reminder-agent.lock", false, true},
        {"reminder-agent.lock", true, true}, {"UserPrefs.json", false, false},   {"WorkoutHistory.his", false, false},
    };
    for (const auto& p : plants) {
        for (const bool targetExists : {true, false}) {
            if (p.fifo && !targetExists) continue;
            SCOPED_TRACE(std::string(p.name) + (p.fifo ? " FIFO" : targetExists ? " link" : " dangling link"));
            TempDir dir;
            const fs::path storage = dir.path() / "storage", target = dir.path() / "victim";
            fs::create_directories(storage);
            const fs::path planted = storage / p.name;
            if (p.fifo)
                ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
            else {
                if (targetExists) write(target, "not yours\n");
                fs::create_symlink(target, planted);
            }
            Outcome o;
            if (p.agent)
                o = run({{kAgent.string(), "--storage", storage.string()}});
            else
                o = run({app(storage)});
            EXPECT_NE(o.code, -1) << "it hung";
            if (!p.agent) {
                EXPECT_EQ(o.code, 0) << o.err;
            }
            if (p.fifo)
                EXPECT_TRUE(fs::is_fifo(fs::symlink_status(planted)));
            else {
                EXPECT_TRUE(fs::is_symlink(fs::symlink_status(planted)));
                if (targetExists)
                    EXPECT_EQ(slurp(target), "not yours\n");
                else
                    EXPECT_FALSE(fs::exists(target)) << "a link's target was created";
            }
        }
    }
}

// The session ends the app (SIGTERM, as at logout) during a set: push-ups done are stored as Stop
// stores them; with none done nothing is, and a headless run still ends as the signal ends it.
TEST(HostileDrillTest, EndedHeadlessMidSetKeepsThePushupsDoneAndOnlyThose) {
    for (const int touches : {6, 0}) {
        SCOPED_TRACE(std::to_string(touches) + " touches");
        TempDir dir;
        const fs::path storage = dir.path() / "storage", marker = dir.path() / "marks" / "mid-set.png";
        noTimeLimit(storage);
        write(dir.path() / "script.txt", midSetScript(marker, touches, true));
        const Outcome o = run({app(storage, {"--script", (dir.path() / "script.txt").string()}),
                               {},
                               false,
                               Stderr::File,
                               SIGTERM,
                               marker});
        EXPECT_EQ(o.code, 128 + SIGTERM) << o.err;
        const std::string history = historyOf(storage);
        if (touches) {
            EXPECT_TRUE(std::regex_search(history, kDoneFirst)) << history;
            EXPECT_NE(slurp(storage / "UserPrefs.json").find("\"PROPERTY_CURR_WORKOUT\": \"1\""), std::string::npos);
        } else {
            EXPECT_TRUE(history.starts_with("0%0%")) << history;
        }
    }
}

TEST(HostileDrillTest, AWindowClosedMidSetStoresTheWorkoutAsStopWould) {
    Xvfb x;
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb";
    TempDir dir;
    const fs::path storage = dir.path() / "storage", marker = dir.path() / "marks" / "mid-set.png";
    calibratedNoTimeLimit(storage);
    write(dir.path() / "script.txt", fromMainIntoASetScript(marker, 6));
    const Outcome o = run({{kApp.string(), "--windowed", "1280x720", "--storage", storage.string(), "--script",
                            (dir.path() / "script.txt").string()},
                           {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", kWindowAsan, "HOME=" + dir.path().string(),
                            "XDG_CONFIG_HOME=" + (dir.path() / "config").string()},
                           false,
                           Stderr::File,
                           SIGTERM,
                           marker});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(std::regex_search(historyOf(storage), kDoneFirst)) << historyOf(storage) << o.err;
}

// Only the default storage has a login entry; a run on another folder starts its agent for the
// run and leaves the entry alone. An agent path a desktop entry cannot carry (a line break in the
// install folder) gets no entry, with a log line, and its agent still starts.
TEST(HostileDrillTest, OnlyTheDefaultStorageWritesTheLoginEntryAndAPathExecCannotCarryNone) {
    Xvfb x;
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb";
    struct Case {
        const char* name;
        const char* storage; // under the case's folder; empty: the default one
        const char* install; // the folder the programs run from; empty: the build's
        bool entry;
    };
    for (const Case c : {Case{"default storage", "", "", true}, Case{"--storage", "elsewhere", "", false},
                         Case{"--storage with a line break", "else\nwhere", "", false},
                         Case{"a line break in the install folder", "", "in\nstall", false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path data = dir.path() / "data", config = dir.path() / "config";
        const fs::path storage = *c.storage ? dir.path() / c.storage : data / "tapdown";
        fs::path program = kApp;
        if (*c.install) {
            const fs::path bin = dir.path() / c.install;
            fs::create_directories(bin);
            fs::copy_file(kApp, bin / kApp.filename());
            fs::copy_file(kAgent, bin / kAgent.filename());
            program = bin / kApp.filename();
        }
        write(dir.path() / "script.txt", "wait 3\n");
        std::vector<std::string> args = {program.string(), "--windowed", "640x360", "--script",
                                         (dir.path() / "script.txt").string()};
        if (*c.storage) args.insert(args.end(), {"--storage", storage.string()});
        const Outcome o =
            run({args,
                 {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", kWindowAsan, "HOME=" + dir.path().string(),
                  "XDG_CONFIG_HOME=" + config.string(), "XDG_DATA_HOME=" + data.string()}});
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(fs::exists(config / "autostart" / "tapdown-reminders.desktop"), c.entry);
        EXPECT_TRUE(fs::exists(storage / "reminders.json"));
        // The agent ran for the folder (and left: the drill gives it no notification server).
        EXPECT_TRUE(waitForFile(storage / "reminder-agent.log", 20'000));
        if (*c.install) {
            EXPECT_NE(slurp(storage / "debug.log").find("a login entry cannot carry"), std::string::npos);
        }
    }
}

// One locale value of megabytes (a damaged or hostile file): refused, the English text shown.
TEST(HostileDrillTest, AHugeLocaleValueIsRefusedAndTheRunGoesOn) {
    TempDir dir;
    const fs::path package = dir.path() / "package";
    fs::create_directories(package / "locale");
    for (const auto& e : fs::directory_iterator(kPackage))
        if (e.path().filename() != "locale") fs::create_symlink(e.path(), package / e.path().filename());
    for (const auto& e : fs::directory_iterator(kPackage / "locale"))
        if (e.path().filename() != "de_DE") fs::create_symlink(e.path(), package / "locale" / e.path().filename());
    fs::create_directories(package / "locale" / "de_DE");
    write(package / "locale" / "de_DE" / "LocalizedStrings.txt",
          slurp(kPackage / "locale" / "de_DE" / "LocalizedStrings.txt") +
              "YOUR_NEXT_WORKOUT=" + std::string(3'400'000, 'x') + "\n");
    const fs::path storage = dir.path() / "storage";
    fs::create_directories(storage);
    write(storage / "UserPrefs.json", R"({"setupDone": "1", "Language": "de_DE", "RunCount": "3"})");
    write(storage / "WorkoutHistory.his", "0%0%9\n1%0%8\n");
    const Outcome o = run({app(storage), {"TAPDOWN_PACKAGE_DIR=" + package.string()}});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("the value of YOUR_NEXT_WORKOUT is 3400000 bytes"), std::string::npos)
        << o.err.substr(0, 2000);
}
