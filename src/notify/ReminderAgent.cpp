/*
 * Runs on a GLib main loop that sleeps until a reminder falls due, shows it through libnotify and
 * starts the app when its action is taken. Timer expiry, schedule changes and both kinds of retry
 * converge on deliverDue(), which sorts the schedule into due, late and upcoming, shows the due
 * ones, rearms the timer and lets the loop end once nothing is pending. The set of marks, kept in
 * memory and mirrored in a state file, is what stops a reminder from showing twice. A nonzero
 * retry delay doubles as the flag that work is outstanding.
 */
#include "ReminderAgent.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <gio/gio.h>
#include <glib-unix.h>
#include <libnotify/notify.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sys/timerfd.h>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/NotificationSchedule.h"

// libnotify declares no cleanup for its notification: it is a plain GObject.
G_DEFINE_AUTOPTR_CLEANUP_FUNC(NotifyNotification, g_object_unref)

namespace {

using platform::debugLog;
constexpr const char* STATE_FILE = "reminder-agent.state";
constexpr const char* EXTRA_KEY = "tapdown-extra";
constexpr const char* SERVER_NAME = "org.freedesktop.Notifications";
// Matched exactly. A reminder whose extra is not listed here is still shown, but its action does
// not start the app.
constexpr std::array<const char*, 5> KNOWN_EXTRAS = {"regular", "1 week", "2 weeks", "3 weeks", "a month"};

} // namespace

ReminderAgent::ReminderAgent(std::filesystem::path storageDir, std::filesystem::path appProgram,
                             std::vector<std::string> appArgs, const platform::Clock& clock)
    : _storage(std::move(storageDir)), _appProgram(std::move(appProgram)), _appArgs(std::move(appArgs)), _clock(clock) {
}

// Taking void* lets one deleter serve both the notifications and the file monitor.
void GObjectUnref::operator()(void* object) const {
    g_object_unref(object);
}
void GMainLoopUnref::operator()(GMainLoop* loop) const {
    g_main_loop_unref(loop);
}

ReminderAgent::~ReminderAgent() {
    // Everything libnotify and GLib gave goes before libnotify itself.
    _shown.clear();
    // The retry callbacks carry a raw pointer to this agent, so a pending one must not outlive it.
    if (_retrySource) g_source_remove(_retrySource);
    if (_scheduleRetrySource) g_source_remove(_scheduleRetrySource);
    if (_watch) g_bus_unwatch_name(_watch);
    _monitor.reset();
    if (_timerFd >= 0) close(_timerFd);
    _loop.reset();
    if (notify_is_initted()) notify_uninit();
}

int64_t ReminderAgent::wallNow() const {
    return _clock.epochMillis() / 1000;
}

bool ReminderAgent::isKnownExtra(const std::string& extra) {
    return std::find(KNOWN_EXTRAS.begin(), KNOWN_EXTRAS.end(), extra) != KNOWN_EXTRAS.end();
}

ReminderAgent::Due ReminderAgent::dueAt(const std::vector<platform::ScheduledNotification>& schedule,
                                        const std::set<Mark>& shown, int64_t now) {
    Due due;
    for (const auto& n : schedule) {
        if (shown.count({n.id, n.fireTime})) continue;
        // An entry due exactly now counts as due. With now = 10000, fire time 10001 is a candidate
        // for next, 6400 (3600 s ago) is still shown, and 6399 is late.
        if (n.fireTime > now) {
            if (due.next == 0 || n.fireTime < due.next) due.next = n.fireTime;
            continue;
        }
        (now - n.fireTime > MAX_LATENESS_SECONDS ? due.late : due.show).push_back(n);
    }
    const auto byTime = [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; };
    // Oldest first; entries with the same time keep their schedule order. The late ones are only
    // logged, so their order does not matter.
    std::stable_sort(due.show.begin(), due.show.end(), byTime);
    return due;
}

std::set<ReminderAgent::Mark> ReminderAgent::keptMarks(const std::set<Mark>& marks,
                                                       const std::vector<platform::ScheduledNotification>& schedule) {
    std::set<Mark> kept;
    // Both id and time must match. A mark {3, 1000} is dropped when the new schedule has reminder
    // 3 at 2000, so the moved reminder can show.
    for (const auto& n : schedule)
        if (marks.count({n.id, n.fireTime})) kept.insert({n.id, n.fireTime});
    return kept;
}

int ReminderAgent::run() {
    if (!notify_init("Tapdown")) {
        debugLog("reminder agent: libnotify could not start; no reminders are shown");
        return 1;
    }
    g_autofree char *name = nullptr, *vendor = nullptr, *version = nullptr, *protocol = nullptr;
    if (!notify_get_server_info(&name, &vendor, &version, &protocol)) {
        debugLog("reminder agent: no notification service on the session bus; no reminders are shown");
        return 1;
    }
    debugLog(std::string("reminder agent: notifications by ") + (name ? name : "?"));

    _loop.reset(g_main_loop_new(nullptr, false));
    // Fire times are wall-clock seconds, hence CLOCK_REALTIME. Non-blocking keeps a read without
    // an expiration from stalling the loop, and close-on-exec keeps the descriptor out of the
    // started app.
    _timerFd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (_timerFd < 0) {
        debugLog("reminder agent: no timer available");
        return 1;
    }
    g_unix_fd_add(
        _timerFd, G_IO_IN,
        [](gint, GIOCondition, gpointer self) -> gboolean {
            static_cast<ReminderAgent*>(self)->onTimer();
            return G_SOURCE_CONTINUE;
        },
        this);

    // The app replaces the file by renaming a new one over it: watch the folder.
    g_autoptr(GFile) dir = g_file_new_for_path(_storage.c_str());
    _monitor.reset(g_file_monitor_directory(dir, G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr));
    if (_monitor)
        g_signal_connect(_monitor.get(), "changed",
                         G_CALLBACK(+[](GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent, gpointer self) {
                             // The agent's own state file lives in the same folder and its saves
                             // raise events too, so events are filtered by name. A rename is
                             // reported with both its old and new names, which is why both files
                             // are tested.
                             const auto named = [](GFile* f) {
                                 if (!f) return false;
                                 g_autofree char* base = g_file_get_basename(f);
                                 return base && std::string(base) == platform::NotificationSchedule::FILE_NAME;
                             };
                             if (named(file) || named(other)) static_cast<ReminderAgent*>(self)->reload();
                         }),
                         this);
    else
        debugLog("reminder agent: cannot watch " + _storage.string() + "; changes are read at the next reminder");

    // A server that comes back (restarted, or the session's one replaced) gets what failed meanwhile.
    _watch = g_bus_watch_name(
        G_BUS_TYPE_SESSION, SERVER_NAME, G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, gpointer self) {
            static_cast<ReminderAgent*>(self)->onServerAppeared();
        },
        nullptr, this, nullptr);

    // Marks come first: reload() delivers at once, and with an empty set it would show again what
    // an earlier run already showed.
    loadState();
    reload();
    // A quit requested before the loop runs would be lost, because g_main_loop_run() marks the
    // loop as running again; the flag carries it over.
    if (!_stopping) g_main_loop_run(_loop.get()); // the first look may already have found nothing to do
    return 0;
}

void ReminderAgent::reload() {
    const auto file = _storage / platform::NotificationSchedule::FILE_NAME;
    // Stays empty when the file cannot be used now, which is different from an empty schedule: the
    // first keeps the old entries, the second replaces them.
    std::optional<std::vector<platform::ScheduledNotification>> schedule;
    if (platform::files::exists(file)) schedule = platform::NotificationSchedule::read(file);
    // Missing while a schedule was known: caught between a removal and a new copy. Missing from the
    // start: nothing was ever scheduled here.
    else if (!_haveSchedule)
        schedule.emplace();
    if (!schedule) {
        // Truncated and not yet written again (a copy or a restore in place): keep the last good
        // schedule and look again soon, or when it changes.
        debugLog("reminder agent: the schedule cannot be read now; keeping the last one and trying again");
        // Must come before deliverDue(), whose idle check would otherwise see no retry waiting and
        // could stop the agent.
        armScheduleRetry();
        deliverDue();
        return;
    }
    _scheduleRetrySeconds = 0;
    if (_scheduleRetrySource) g_source_remove(_scheduleRetrySource), _scheduleRetrySource = 0;
    _schedule = std::move(*schedule);
    _haveSchedule = true;
    // Pruned before delivery and written only if something changed, so the state file does not
    // collect marks of entries that are gone.
    const auto kept = keptMarks(_marks, _schedule);
    if (kept != _marks) {
        _marks = kept;
        saveState();
    }
    deliverDue();
}

void ReminderAgent::onTimer() {
    // The kernel hands over an 8-byte count. Reading it clears the descriptor's readiness; left
    // unread, it would wake the loop again at once.
    uint64_t expirations = 0;
    // ECANCELED: the wall clock was set; the due times are looked at again either way.
    if (_timerFd >= 0 && read(_timerFd, &expirations, sizeof expirations) < 0 && errno != ECANCELED && errno != EAGAIN)
        debugLog("reminder agent: timer read failed");
    deliverDue();
}

void ReminderAgent::onServerAppeared() {
    // The name watch also reports a server that was already there when watching began; with no
    // failed show waiting, there is nothing to do.
    if (_retrySeconds == 0) return;
    debugLog("reminder agent: the notification server is back");
    _retrySeconds = 0;
    if (_retrySource) g_source_remove(_retrySource), _retrySource = 0;
    deliverDue();
}

void ReminderAgent::deliverDue() {
    // One reading of the clock serves the whole pass, so sorting and logging agree.
    const int64_t now = wallNow();
    const auto due = dueAt(_schedule, _marks, now);
    for (const auto& n : due.late)
        if (_lateLogged.insert({n.id, n.fireTime}).second)
            debugLog("reminder agent: dropped reminder " + std::to_string(n.id) + ", due " +
                     std::to_string(now - n.fireTime) + " s ago");
    bool marked = false, failed = false;
    for (const auto& n : due.show) {
        if (failed) break; // the server is away: the rest wait for the retry too
        // The insert stands left of || on purpose: the other way round, it would be skipped after
        // the first reminder shown.
        if (show(n))
            marked = _marks.insert({n.id, n.fireTime}).second || marked;
        else
            failed = true;
    }
    if (marked) saveState();
    if (failed)
        armRetry();
    else if (_retrySeconds) {
        // Also reached when the reminder that failed has since become too late or left the
        // schedule: nothing is waiting any more, so the delay must be cleared or the agent would
        // never count as idle.
        _retrySeconds = 0;
        if (_retrySource) g_source_remove(_retrySource), _retrySource = 0;
    }
    // If this time passed while the notifications were being shown, the absolute timer expires
    // immediately, so that entry is not missed.
    armTimer(due.next);
    quitIfIdle();
}

void ReminderAgent::armRetry() {
    // Successive failures wait 5, 10, 20, 40, 80, 160 and then 300 s, since 320 exceeds the cap.
    _retrySeconds = _retrySeconds == 0 ? FIRST_RETRY_SECONDS : std::min(_retrySeconds * 2, MAX_RETRY_SECONDS);
    if (_retrySource) g_source_remove(_retrySource);
    debugLog("reminder agent: trying again in " + std::to_string(_retrySeconds) + " s");
    _retrySource = g_timeout_add_seconds(
        guint(_retrySeconds),
        [](gpointer self) -> gboolean {
            auto* agent = static_cast<ReminderAgent*>(self);
            // Cleared first because this source ends by its return value. deliverDue() may arm a
            // new retry, and must not try to remove the one now running.
            agent->_retrySource = 0;
            agent->deliverDue();
            return G_SOURCE_REMOVE;
        },
        this);
}

void ReminderAgent::armScheduleRetry() {
    // Unreadable schedules are retried after 2, 4, 8, 16, 32 and then 60 s, until reload() gets a
    // whole one and resets the delay.
    _scheduleRetrySeconds = _scheduleRetrySeconds == 0
                                ? SCHEDULE_RETRY_SECONDS
                                : std::min(_scheduleRetrySeconds * 2, MAX_SCHEDULE_RETRY_SECONDS);
    if (_scheduleRetrySource) g_source_remove(_scheduleRetrySource);
    _scheduleRetrySource = g_timeout_add_seconds(
        guint(_scheduleRetrySeconds),
        [](gpointer self) -> gboolean {
            auto* agent = static_cast<ReminderAgent*>(self);
            agent->_scheduleRetrySource = 0;
            agent->reload();
            return G_SOURCE_REMOVE;
        },
        this);
}

void ReminderAgent::armTimer(int64_t next) {
    if (_timerFd < 0) return;
    // The zeroed interval makes the timer one-shot; each delivery pass sets it anew.
    itimerspec when{};
    when.it_value.tv_sec = time_t(next); // 0 disarms
    if (timerfd_settime(_timerFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) != 0)
        debugLog("reminder agent: could not set the timer");
}

void ReminderAgent::quitIfIdle() {
    // Waiting on a retry (a failed show, a schedule caught half-written) is not idle.
    if (!_loop || !_shown.empty() || _retrySeconds || _scheduleRetrySeconds || !_haveSchedule) return;
    // Only upcoming entries keep the agent alive. Late ones will not be shown, and due ones were
    // either shown or left a retry waiting.
    if (dueAt(_schedule, _marks, wallNow()).next != 0) return;
    debugLog("reminder agent: nothing left to show; stopping");
    _stopping = true;
    g_main_loop_quit(_loop.get());
}

bool ReminderAgent::show(const platform::ScheduledNotification& n) {
    g_autoptr(NotifyNotification) note = notify_notification_new(n.title.c_str(), n.body.c_str(), nullptr);
    notify_notification_set_hint(note, "desktop-entry", g_variant_new_string("tapdown"));
    if (!n.picture.empty()) notify_notification_set_hint(note, "image-path", g_variant_new_string(n.picture.c_str()));
    if (!n.sound.empty()) notify_notification_set_hint(note, "sound-file", g_variant_new_string(n.sound.c_str()));
    // The notification gets its own copy, freed with it, because the action may come long after
    // the schedule entry is gone.
    g_object_set_data_full(G_OBJECT(note), EXTRA_KEY, g_strdup(n.extra.c_str()), g_free);
    const auto action = +[](NotifyNotification* note, char* key, gpointer self) {
        static_cast<ReminderAgent*>(self)->onAction(note, key ? key : "");
    };
    // "default" is a click on the notification itself; the button carries the label.
    notify_notification_add_action(note, "default", n.action.c_str(), action, this, nullptr);
    notify_notification_add_action(note, "open", n.action.c_str(), action, this, nullptr);
    g_signal_connect(note, "closed", G_CALLBACK(+[](NotifyNotification* note, gpointer self) {
                         static_cast<ReminderAgent*>(self)->onClosed(note);
                     }),
                     this);
    g_autoptr(GError) error = nullptr;
    if (!notify_notification_show(note, &error)) {
        debugLog(std::string("reminder agent: showing reminder failed: ") + (error ? error->message : "?"));
        return false;
    }
    debugLog("reminder agent: showed reminder " + std::to_string(n.id) + " (" + n.extra + ")");
    // Saved beforehand because g_steal_pointer() nulls note and the order in which emplace's
    // arguments are evaluated is unspecified. The map then keeps the notification alive so its
    // signals can still arrive.
    NotifyNotification* shown = note;
    _shown.emplace(shown, g_steal_pointer(&note));
    return true;
}

void ReminderAgent::onAction(NotifyNotification* note, const std::string& action) {
    const char* extra = static_cast<const char*>(g_object_get_data(G_OBJECT(note), EXTRA_KEY));
    debugLog("reminder agent: action " + action);
    launchApp(extra ? extra : "");
    // The entry stays in the map until the closed signal reaches onClosed(), which drops it and
    // checks for idleness.
    notify_notification_close(note, nullptr);
}

void ReminderAgent::onClosed(NotifyNotification* note) {
    _shown.erase(note);
    quitIfIdle();
}

void ReminderAgent::launchApp(const std::string& extra) {
    if (!isKnownExtra(extra)) {
        debugLog("reminder agent: a reminder with an unknown extra does not start the app");
        return;
    }
    std::vector<std::string> args{_appProgram.string(), "--from-notification", extra};
    args.insert(args.end(), _appArgs.begin(), _appArgs.end());
    // These pointers borrow from the strings in args, so args must be complete by now and stay
    // unchanged until the spawn. An extra such as "1 week" remains a single argument despite its
    // space.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    g_autoptr(GError) error = nullptr;
    // An argument vector, no shell; GLib reaps the child.
    if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error))
        debugLog(std::string("reminder agent: could not start the app: ") + (error ? error->message : "?"));
}

void ReminderAgent::loadState() {
    const auto text = platform::files::readText(_storage / STATE_FILE, platform::files::DEFAULT_READ_LIMIT,
                                                platform::files::Links::Refuse);
    if (!text) return;
    // With exceptions turned off, bad text yields a discarded value, which fails the object test
    // below.
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object() || !doc.contains("shown") || !doc["shown"].is_array()) {
        debugLog("reminder agent: " + std::string(STATE_FILE) + " is damaged or old; starting over");
        return;
    }
    // A malformed pair is skipped by itself; the other marks still load.
    for (const auto& m : doc["shown"])
        if (m.is_array() && m.size() == 2 && m[0].is_number_integer() && m[1].is_number_integer())
            _marks.insert({m[0].get<int>(), m[1].get<int64_t>()});
}

void ReminderAgent::saveState() {
    nlohmann::json shown = nlohmann::json::array();
    // Each mark becomes a two-element array, the shape loadState() checks for: id 3 at time 5000
    // is stored as {"shown":[[3,5000]]}.
    for (const auto& [id, time] : _marks)
        shown.push_back({id, time});
    if (!platform::files::writeAtomically(_storage / STATE_FILE, nlohmann::json{{"shown", shown}}.dump()))
        debugLog("reminder agent: could not keep which reminders were shown; one may show again after a restart");
}
