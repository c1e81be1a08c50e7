#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "AppContext.h"
#include "HistoryCommand.h"
#include "PackageCheck.h"
#include "Tapdown.h"
#include "platform/DesktopDevice.h"
#include "platform/FakeAudioPlayer.h"
#include "platform/Files.h"
#include "platform/InstanceChannel.h"
#include "platform/LocalEventLogAnalytics.h"
#include "platform/NotificationDesktop.h"
#include "platform/NotificationSchedule.h"
#include "platform/NetworkMonitorGio.h"
#include "platform/ShareServiceDesktop.h"
#include "platform/ShareServiceFake.h"
#include "platform/SdlAudioPlayer.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/ProcessStart.h"
#include "platform/Runtime.h"
#include "platform/RuntimeOptions.h"
#include "platform/ScriptRunner.h"
#include "platform/StorageLock.h"
#include "platform/Timer.h"

namespace {

// The reminder agent is installed beside the app.
std::filesystem::path agentProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : self.parent_path() / "tapdown-notify";
}

std::vector<std::string> storageArgs(const platform::RuntimeOptions& o) {
    if (o.storage.empty()) return {};
    std::error_code ec;
    return {"--storage", std::filesystem::absolute(o.storage, ec).string()};
}

int listReminders(const platform::RuntimeOptions& o) {
    const auto storage = platform::Paths::openStorageDir(o.storage);
    if (storage.empty()) return 1;
    const auto schedule = platform::NotificationSchedule::read(storage / platform::NotificationSchedule::FILE_NAME);
    if (!schedule) return 1;
    std::fputs(platform::NotificationSchedule::toLines(*schedule).c_str(), stdout);
    return 0;
}

int runReminderAgent(const platform::RuntimeOptions& o) {
    std::vector<std::string> args{agentProgram().string()};
    for (auto& a : storageArgs(o)) args.push_back(a);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    std::fprintf(stderr, "tapdown: cannot run the reminder agent %s\n", args[0].c_str());
    return 1;
}

std::unique_ptr<platform::Platform> makePlatform(const platform::RuntimeOptions& o, const platform::Paths& paths) {
    std::unique_ptr<platform::Clock> clock;
    if (o.headless) clock = std::make_unique<platform::VirtualClock>();
    else clock = std::make_unique<platform::SystemClock>();
    auto p = std::make_unique<platform::Platform>(std::move(clock), paths, o.headless);
    // Headless runs open nothing outside: links (rate, other apps) are only recorded.
    p->setDevice(std::make_unique<platform::DesktopDevice>(o.headless));
    // Headless runs hear nothing and must replay identically: sounds end on the virtual clock. A
    // window's player comes once the window is open (below).
    if (o.headless) p->setAudio(std::make_unique<platform::FakeAudioPlayer>(p->clock(), paths.installDir));
    // Headless runs share nothing for real; the network is taken as there.
    if (o.headless) {
        auto share = std::make_unique<platform::ShareServiceFake>();
        // Where a replay's shared pictures may be looked at afterwards (the journeys check them).
        if (const char* dir = std::getenv("TAPDOWN_SHARED_PICTURES"); dir && *dir) share->pictureDir = dir;
        // Where a replay's saved documents go and are found again (the transfer journey reads them back).
        if (const char* dir = std::getenv("TAPDOWN_DOCUMENTS"); dir && *dir) share->documentsDir = dir;
        p->setShare(std::move(share));
    } else {
        p->setShare(std::make_unique<platform::ShareServiceDesktop>());
        p->setNetwork(std::make_unique<platform::NetworkMonitorGio>());
    }
    p->setAnalytics(std::make_unique<platform::LocalEventLogAnalytics>(p->clock(), o.analyticsLog));
    p->setCamera(platform::Camera::fromOptions(o, p->clock(), p->tasks(), o.headless));
    platform::NotificationDesktop::Options n;
    n.storageDir = paths.storageDir;
    n.installDir = paths.installDir;
    n.launchExtra = o.fromNotification;
    // Headless runs keep their schedule to themselves: no login entry, no agent; and they write it at
    // once, so a replay's writes come in the same order every time. A window's writes and the agent's
    // start go to a worker. The login entry belongs to the default storage: a run on another folder
    // starts that folder's agent only.
    if (!o.headless) {
        n.tasks = &p->tasks();
        if (o.storage.empty()) n.autostartDir = platform::NotificationDesktop::defaultAutostartDir();
        n.agentProgram = agentProgram();
        n.agentArgs = storageArgs(o);
    }
    p->setNotifications(std::make_unique<platform::NotificationDesktop>(p->timers(), std::move(n)));
    return p;
}

void showProblem(const platform::RuntimeOptions& o, const std::string& message) {
    platform::debugLog("tapdown: " + message);
    // The system's message box: ours needs a whole package and a window of our own.
    if (!o.headless && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tapdown", message.c_str(), nullptr) != 0)
        platform::debugLog(std::string("tapdown: no message box: ") + SDL_GetError());
}

// 0 when the run may start, else its exit code (with the reason printed).
int checkBeforeStart(const platform::RuntimeOptions& o) {
    if (!o.script.empty()) {
        const auto read = platform::files::readFile(o.script, platform::files::SCRIPT_READ_LIMIT);
        if (!read.ok()) {
            std::fprintf(stderr, "tapdown: cannot read script %s: %s\n", o.script.c_str(), read.reason.c_str());
            return 2;
        }
        std::vector<platform::ScriptRunner::Step> steps;
        std::string error;
        if (!platform::ScriptRunner::parse(read.text, steps, error)) {
            std::fprintf(stderr, "tapdown: script %s\n", platform::excerpt(error, 260).c_str());
            return 2;
        }
    }
    if (!o.analyticsLog.empty()) {
        // Asked for and impossible is an error, not a silent run without the log.
        const int fd = ::open(o.analyticsLog.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::fprintf(stderr, "tapdown: cannot write the analytics log %s: %s\n", o.analyticsLog.c_str(),
                         std::strerror(errno));
            return 2;
        }
        ::close(fd);
    }
    return 0;
}

// A later start on this storage hands its arguments over: the window comes to the front, and the
// notification that start came from is handled here as if this run had been opened from it.
std::unique_ptr<platform::Timer> takeLaterStarts(platform::InstanceChannel& channel, platform::Runtime& runtime,
                                                 platform::Platform& p) {
    auto timer = std::make_unique<platform::Timer>(p.timers(), 100);
    timer->onTick = [&channel, &runtime, &p] {
        for (const auto& args : channel.poll()) {
            platform::debugLog("a second start handed over");
            runtime.raiseWindow();
            const auto parsed = platform::parseCommandLine(args);
            if (auto* n = dynamic_cast<platform::NotificationDesktop*>(&p.notifications()); n && parsed.error.empty())
                n->openedLater(parsed.options.fromNotification);
        }
    };
    timer->start();
    return timer;
}

} // namespace

int main(int argc, char** argv) {
    platform::hardenProcessStart();
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = platform::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tapdown: %s\n\n%s", parsed.error.c_str(), platform::usageText().c_str());
        return 2;
    }
    if (parsed.showHelp) {
        std::fputs(platform::usageText().c_str(), stdout);
        return 0;
    }
    if (parsed.showVersion) {
        std::printf("tapdown %s\n", TAPDOWN_VERSION);
        return 0;
    }
    const auto& options = parsed.options;
    if (!parsed.exportHistory.empty())
        return HistoryCommand::exportHistory(options.storage, parsed.exportHistory, stdout, stderr);
    if (!parsed.importHistory.empty())
        return HistoryCommand::importHistory(options.storage, parsed.importHistory, parsed.importYes, stdout, stderr);
    if (parsed.listReminders) return listReminders(options);
    if (parsed.reminderAgent) return runReminderAgent(options);
    if (options.headless) {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    }
    // A script or option that refuses the run is checked before storage is opened, so a refused
    // run changes nothing there.
    if (const int refused = checkBeforeStart(options)) return refused;
    // A window's video starts while this is the only thread (see startVideo).
    if (!options.headless) {
        std::string error;
        if (!platform::Runtime::startVideo(error)) {
            std::fprintf(stderr, "tapdown: %s\n", error.c_str());
            return 1;
        }
    }
    const platform::Paths paths = platform::Paths::open(options.storage);
    std::unique_ptr<platform::StorageLock> lock;
    if (paths.hasStorage()) {
        lock = std::make_unique<platform::StorageLock>(paths.storageDir);
        if (lock->state() == platform::StorageLock::State::Busy) {
            // A reminder clicked or the app started again: the running one is what the user wants.
            std::string reason;
            if (platform::InstanceChannel::handOver(paths.storageDir, args, reason)) return 0;
            showProblem(options, "another Tapdown is already running with the storage\n" + paths.storageDir.string() +
                                     "\nbut it does not answer (" + reason + ").");
            return 1;
        }
        if (!paths.storageReadOnly) platform::setLogFile(paths.storageDir / "debug.log");
        if (lock->state() == platform::StorageLock::State::Unavailable)
            platform::debugLog("storage lock unavailable (" + lock->reason() + "); running unlocked");
    }
    std::unique_ptr<platform::InstanceChannel> channel;
    if (lock && lock->state() == platform::StorageLock::State::Held && !paths.storageReadOnly) {
        channel = std::make_unique<platform::InstanceChannel>(paths.storageDir);
        if (!channel->listening()) platform::debugLog("a second start cannot reach this run: " + channel->reason());
    }
    if (const std::string problem = PackageCheck::problem(paths.installDir); !problem.empty()) {
        showProblem(options, problem);
        return 1;
    }
    auto platform = makePlatform(options, paths);
    platform::Platform::setCurrent(platform.get());
    platform::debugLog(std::string("tapdown ") + TAPDOWN_VERSION + " package " + platform->paths().installDir.string());

    platform::Runtime runtime(options, *platform);
    std::string error;
    if (!runtime.open(error)) {
        std::fprintf(stderr, "tapdown: %s\n", error.c_str());
        return 1;
    }
    // The sound device opens on its own thread once the first screen is up (the app asks), so that
    // loading the mixer holds up neither the renderer's driver nor its first draws; sounds asked for
    // before then start when it is open.
    if (!options.headless)
        platform->setAudio(std::make_unique<platform::SdlAudioPlayer>(paths.installDir, std::function<void()>{},
                                                                      platform::SdlAudioPlayer::Opening::WhenAsked));
    int code = 0;
    {
        AppContext context(*platform);
        Tapdown app(context);
        std::unique_ptr<platform::Timer> laterStarts;
        if (channel && channel->listening()) laterStarts = takeLaterStarts(*channel, runtime, *platform);
        code = runtime.run(app);
    }
    platform::Platform::setCurrent(nullptr);
    return code;
}
