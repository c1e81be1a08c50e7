#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/NotificationService.h"

namespace platform {
class Clock;
}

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
    // Reminders more overdue than this (the machine was off or asleep, or the notification server
    // stayed away) are not shown late.
    static constexpr int64_t MAX_LATENESS_SECONDS = 3600;
    // A failed show is tried again after this, doubling up to the cap, and whenever the
    // notification server's name appears on the bus.
    static constexpr int FIRST_RETRY_SECONDS = 5;
    static constexpr int MAX_RETRY_SECONDS = 300;
    // A schedule that cannot be read (caught half-written) is read again after this, or at its next change.
    static constexpr int SCHEDULE_RETRY_SECONDS = 2;
    static constexpr int MAX_SCHEDULE_RETRY_SECONDS = 60;

    // A reminder that was shown: one entry of one schedule. Only a guard against showing it twice.
    using Mark = std::pair<int, int64_t>; // id, fire time

    // `clock` gives the wall time the due times are compared with.
    ReminderAgent(std::filesystem::path storageDir, std::filesystem::path appProgram, std::vector<std::string> appArgs,
                  const platform::Clock& clock);
    ~ReminderAgent();
    ReminderAgent(const ReminderAgent&) = delete;
    ReminderAgent& operator=(const ReminderAgent&) = delete;

    // Runs until a valid schedule leaves nothing to show and no shown reminder waits for its action;
    // 1 when no notification service can be reached at start.
    int run();

    // Which entries of `schedule` are due at `now` and not shown yet, and which of those are too late
    // to show. A mark suppresses only its own entry, so a clock that was ahead and is set back hides
    // nothing that falls due again. `next` is the earliest unshown entry still ahead (0: none).
    struct Due {
        std::vector<platform::ScheduledNotification> show;
        std::vector<platform::ScheduledNotification> late;
        int64_t next = 0;
    };
    static Due dueAt(const std::vector<platform::ScheduledNotification>& schedule, const std::set<Mark>& shown,
                     int64_t now);
    // The marks that still name an entry of a new schedule: a rebuilt schedule starts without the old ones.
    static std::set<Mark> keptMarks(const std::set<Mark>& marks,
                                    const std::vector<platform::ScheduledNotification>& schedule);
    static bool isKnownExtra(const std::string& extra);

    // Main-loop handlers.
    void reload();
    void onTimer();
    void onAction(NotifyNotification* notification, const std::string& action);
    void onClosed(NotifyNotification* notification);
    void onServerAppeared();

    const std::set<Mark>& marks() const { return _marks; }
    const std::vector<platform::ScheduledNotification>& schedule() const { return _schedule; }
    bool hasSchedule() const { return _haveSchedule; }
    // Shows what is due now; public for tests, which drive the agent without its main loop.
    void deliverDue();

private:
    int64_t wallNow() const;
    void armTimer(int64_t next);
    void armRetry();
    void armScheduleRetry();
    bool show(const platform::ScheduledNotification& n);
    void launchApp(const std::string& extra);
    void loadState();
    void saveState();
    void quitIfIdle();

    std::filesystem::path _storage;
    std::filesystem::path _appProgram;
    std::vector<std::string> _appArgs;
    const platform::Clock& _clock;
    std::vector<platform::ScheduledNotification> _schedule; // the last one read whole
    bool _haveSchedule = false;
    std::set<Mark> _marks;
    std::set<Mark> _lateLogged; // said once each; never suppresses a show
    std::map<NotifyNotification*, std::unique_ptr<NotifyNotification, GObjectUnref>> _shown;
    std::unique_ptr<GMainLoop, GMainLoopUnref> _loop;
    std::unique_ptr<GFileMonitor, GObjectUnref> _monitor;
    int _timerFd = -1;
    unsigned _watch = 0;
    unsigned _retrySource = 0;
    int _retrySeconds = 0; // 0: no failed show waits
    unsigned _scheduleRetrySource = 0;
    int _scheduleRetrySeconds = 0; // 0: the file read whole last time
    bool _stopping = false;
};
