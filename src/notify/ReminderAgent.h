#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/NotificationService.h"

typedef struct _GMainLoop GMainLoop;
typedef struct _GFileMonitor GFileMonitor;
typedef struct _NotifyNotification NotifyNotification;

// Owners of the agent's GLib handles.
struct GObjectUnref {
    void operator()(void* object) const;
};
struct GMainLoopUnref {
    void operator()(GMainLoop* loop) const;
};

// The reminder agent: sleeps until the next reminder of the schedule in private storage falls due,
// shows it through the session's notification service, and starts the app when the user takes the
// notification's action. It re-reads the schedule whenever the app rewrites it. It can start nothing
// but the app installed beside it, and only with one of the extras the app knows.
class ReminderAgent {
public:
    // Reminders more overdue than this (the machine was off or asleep) are dropped, not shown late.
    static constexpr int64_t MAX_LATENESS_SECONDS = 3600;

    ReminderAgent(std::filesystem::path storageDir, std::filesystem::path appProgram, std::vector<std::string> appArgs);
    ~ReminderAgent();
    ReminderAgent(const ReminderAgent&) = delete;
    ReminderAgent& operator=(const ReminderAgent&) = delete;

    // Runs until the schedule is empty and no shown reminder waits for its action; 1 when no
    // notification service can be reached.
    int run();

    // Which entries of `schedule` are due at `now` after everything up to `deliveredUpTo` was shown,
    // and which of those are too late to show.
    struct Due {
        std::vector<platform::ScheduledNotification> show;
        std::vector<platform::ScheduledNotification> dropped;
        int64_t deliveredUpTo = 0;
    };
    static Due dueAt(const std::vector<platform::ScheduledNotification>& schedule, int64_t deliveredUpTo, int64_t now);
    static bool isKnownExtra(const std::string& extra);

    // Main-loop handlers.
    void reload();
    void onTimer();
    void onAction(NotifyNotification* notification, const std::string& action);
    void onClosed(NotifyNotification* notification);

private:
    void deliverDue();
    void armTimer();
    void show(const platform::ScheduledNotification& n);
    void launchApp(const std::string& extra);
    void loadState();
    void saveState();
    void quitIfIdle();

    std::filesystem::path _storage;
    std::filesystem::path _appProgram;
    std::vector<std::string> _appArgs;
    std::vector<platform::ScheduledNotification> _schedule;
    int64_t _deliveredUpTo = 0;
    std::map<NotifyNotification*, std::unique_ptr<NotifyNotification, GObjectUnref>> _shown;
    std::unique_ptr<GMainLoop, GMainLoopUnref> _loop;
    std::unique_ptr<GFileMonitor, GObjectUnref> _monitor;
    int _timerFd = -1;
    bool _stopping = false;
};
