#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/NotificationService.h"

namespace platform {

class TaskQueue;
class Timer;
class TimerQueue;

// Local notifications on a Linux desktop. The app cannot stay running to post them, so the schedule
// is written to private storage and a small companion, the reminder agent, posts each one through
// the freedesktop notification service when it falls due, also while the app is closed. The agent
// is started from the user's XDG autostart folder at every login (that works on any desktop session
// without root or a systemd user manager) and, right away, by the app whenever it writes a schedule.
// Registering is libnotify's initialisation.
class NotificationDesktop final : public NotificationService {
public:
    struct Options {
        std::filesystem::path storageDir;
        std::filesystem::path installDir;   // pictures and sounds are packaged under assets/
        std::filesystem::path autostartDir; // empty: no login entry is written (only the default storage has one)
        std::filesystem::path agentProgram; // empty: this run starts no agent (headless runs)
        std::vector<std::string> agentArgs; // passed to the agent after its program
        std::string launchExtra;            // the extra text this run was opened with, or empty
        // Where the schedule is written and the agent started: a worker, so the main thread never
        // waits for the disk or a child process. Null: at once, on the caller's thread.
        TaskQueue* tasks = nullptr;
    };

    NotificationDesktop(TimerQueue& timers, Options options);
    ~NotificationDesktop() override;

    bool isAvailable() const override;
    bool isRegistered() const override;
    bool registerApp() override;
    void cancelAll() override;
    void schedule(const ScheduledNotification& notification) override;
    void commit() override;
    std::vector<ScheduledNotification> scheduled() const override { return _pending; }
    void setOpenedHandler(OpenedHandler handler) override;
    // A notification taken while the app runs (a second start handed its extra over): handled as
    // the one the app was started from.
    void openedLater(const std::string& extra);

    std::filesystem::path scheduleFile() const;
    std::filesystem::path autostartFile() const;
    // The login entry that starts the agent.
    std::string autostartEntry() const { return autostartEntry(_options); }
    static std::string autostartEntry(const Options& options);

    // $XDG_CONFIG_HOME/autostart, else ~/.config/autostart.
    static std::filesystem::path defaultAutostartDir();
    // One Exec argument quoted as desktop entries want it.
    static std::string quoteExecArg(const std::string& arg);
    // False for an argument with a line break or another control byte, which no Exec line can
    // carry: such a login entry is not written (the agent still starts for the run).
    static bool fitsExecLine(const std::string& arg);

private:
    void handOverLaunch();
    struct Writer;
    // Writes `pending` and starts the agent; skipped when a later commit has come since (`generation`).
    static void store(const Options& options, const std::vector<ScheduledNotification>& pending, Writer& writer,
                      uint64_t generation);
    static void updateAutostart(const Options& options, bool wanted);
    static void startAgent(const Options& options);

    TimerQueue& _timers;
    Options _options;
    std::vector<ScheduledNotification> _pending;
    OpenedHandler _handler;
    std::unique_ptr<Timer> _launchTimer;
    std::shared_ptr<Writer> _writer;
};

} // namespace platform
