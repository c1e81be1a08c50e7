// tapdown-notify: the reminder agent of Tapdown. Started at login from the user's autostart folder
// and by the app whenever it writes a schedule; one agent per storage folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "ReminderAgent.h"
#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ProcessStart.h"
#include "platform/StorageLock.h"

namespace {

constexpr const char* USAGE = "Usage: tapdown-notify [--storage DIR] [--background]\n"
                              "Shows Tapdown's workout reminders when they fall due and opens the app from them.\n";

} // namespace

int main(int argc, char** argv) {
    platform::hardenProcessStart();
    std::filesystem::path storage;
    bool background = false, help = false;
    const std::string refused = platform::parseOptions(
        std::vector<std::string>(argv + 1, argv + argc),
        {{"storage", 0, true,
          [&](const std::string& v) {
              storage = v;
              return std::string();
          }},
         {"background", 0, false,
          [&](const std::string&) {
              background = true;
              return std::string();
          }},
         {"help", 'h', false, [&](const std::string&) {
              help = true;
              return std::string();
          }}});
    if (!refused.empty()) {
        std::fprintf(stderr, "tapdown-notify: %s\n%s", refused.c_str(), USAGE);
        return 2;
    }
    if (help) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    const std::filesystem::path defaultStorage = platform::Paths::defaultStorageDir();
    if (storage.empty()) storage = defaultStorage;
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

    const platform::StorageLock lock(storage, platform::StorageLock::AGENT_FILE_NAME);
    if (lock.state() == platform::StorageLock::State::Busy) {
        platform::debugLog("reminder agent: another agent runs for " + storage.string());
        return 0;
    }
    if (lock.state() != platform::StorageLock::State::Held) {
        // A link or FIFO planted there is left alone; without the lock no agent runs.
        platform::debugLog("reminder agent: no lock (" + lock.reason() + ")");
        return 1;
    }

    // The only program the agent ever starts: the app installed beside it.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        platform::debugLog("reminder agent: cannot tell where it is installed");
        return 1;
    }
    std::vector<std::string> appArgs;
    if (argc > 1 && storage != std::filesystem::absolute(defaultStorage, ec))
        appArgs = {"--storage", storage.string()};
    const platform::SystemClock clock;
    ReminderAgent agent(storage, self.parent_path() / "tapdown", appArgs, clock);
    return agent.run();
}
