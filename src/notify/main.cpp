// tapdown-notify: the reminder agent of Tapdown. Started at login from the user's autostart folder
// and by the app whenever it writes a schedule; one agent per storage folder.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "ReminderAgent.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/ProcessStart.h"

namespace {

constexpr const char* USAGE = "Usage: tapdown-notify [--storage DIR] [--background]\n"
                              "Shows Tapdown's workout reminders when they fall due and opens the app from them.\n";

std::filesystem::path defaultStorage() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::filesystem::path(data) / "tapdown";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/tapdown";
    return {};
}

} // namespace

int main(int argc, char** argv) {
    platform::hardenProcessStart();
    std::filesystem::path storage;
    bool background = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--storage" && i + 1 < argc)
            storage = argv[++i];
        else if (a == "--background")
            background = true;
        else if (a == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "tapdown-notify: unknown option %s\n%s", a.c_str(), USAGE);
            return 2;
        }
    }
    if (storage.empty()) storage = defaultStorage();
    std::error_code ec;
    storage = std::filesystem::absolute(storage, ec);
    if (storage.empty() || !platform::files::ensureDir(storage)) {
        std::fputs("tapdown-notify: no private storage folder\n", stderr);
        return 1;
    }
    if (background) {
        // The starter waits only for this first process.
        const pid_t child = fork();
        if (child < 0) return 1;
        if (child > 0) _exit(0);
        setsid();
    }
    platform::setLogFile(storage / "reminder-agent.log");

    std::string why;
    const int lock = platform::files::openStorageFile(storage / "reminder-agent.lock", O_RDWR | O_CREAT, 0600, &why);
    if (lock < 0) {
        // A link or FIFO planted there is left alone; without the lock no agent runs.
        platform::debugLog("reminder agent: cannot use " + (storage / "reminder-agent.lock").string() + ": it " + why);
        return 1;
    }
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        platform::debugLog("reminder agent: another agent runs for " + storage.string());
        return 0;
    }

    // The only program the agent ever starts: the app installed beside it.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        platform::debugLog("reminder agent: cannot tell where it is installed");
        return 1;
    }
    std::vector<std::string> appArgs;
    if (argc > 1 && storage != std::filesystem::absolute(defaultStorage(), ec))
        appArgs = {"--storage", storage.string()};
    const platform::SystemClock clock;
    ReminderAgent agent(storage, self.parent_path() / "tapdown", appArgs, clock);
    return agent.run();
}
