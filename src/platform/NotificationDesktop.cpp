#include "platform/NotificationDesktop.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <libnotify/notify.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/NotificationSchedule.h"
#include "platform/TaskQueue.h"
#include "platform/Timer.h"

extern char** environ;

namespace platform {
namespace {
constexpr const char* AUTOSTART_NAME = "tapdown-reminders.desktop";
}

// Commits run one at a time, and one overtaken by a later commit writes nothing.
struct NotificationDesktop::Writer {
    std::mutex mutex;
    std::atomic<uint64_t> latest{0}; // raised by the main thread at each commit
    uint64_t stored = 0;             // the last commit written, under the mutex
};

NotificationDesktop::NotificationDesktop(TimerQueue& timers, Options options)
    : _timers(timers), _options(std::move(options)), _writer(std::make_shared<Writer>()) {}

// A schedule committed just before the app ends may still wait for its worker, which drops what has
// not started: it is written here, once, before the app is gone.
NotificationDesktop::~NotificationDesktop() {
    if (_options.tasks && isAvailable()) store(_options, _pending, *_writer, _writer->latest);
}

bool NotificationDesktop::isAvailable() const {
    return !_options.storageDir.empty();
}

bool NotificationDesktop::isRegistered() const {
    return notify_is_initted();
}

bool NotificationDesktop::registerApp() {
    return notify_init("Tapdown");
}

void NotificationDesktop::cancelAll() {
    _pending.clear();
}

void NotificationDesktop::schedule(const ScheduledNotification& notification) {
    ScheduledNotification n = notification;
    // The agent runs without the app's install folder in mind: hand it whole paths.
    const auto asset = [this](const std::string& name) {
        // An empty name stays empty, since it stands for the system's sound or no picture.
        // scheduled() returns the whole paths.
        return name.empty() ? name : (_options.installDir / "assets" / name).string();
    };
    n.sound = asset(n.sound);
    n.picture = asset(n.picture);
    auto same = std::find_if(_pending.begin(), _pending.end(), [&](const auto& p) { return p.id == n.id; });
    if (same != _pending.end())
        *same = std::move(n);
    else
        _pending.push_back(std::move(n));
}

std::filesystem::path NotificationDesktop::scheduleFile() const {
    return _options.storageDir / NotificationSchedule::FILE_NAME;
}

std::filesystem::path NotificationDesktop::autostartFile() const {
    return _options.autostartDir.empty() ? std::filesystem::path{} : _options.autostartDir / AUTOSTART_NAME;
}

void NotificationDesktop::commit() {
    if (!isAvailable()) return;
    const uint64_t generation = ++_writer->latest;
    if (!_options.tasks) {
        store(_options, _pending, *_writer, generation);
        return;
    }
    // The worker has its own copies: this service may be gone when it runs.
    _options.tasks->post([options = _options, pending = _pending, writer = _writer,
                          generation] { store(options, pending, *writer, generation); },
                         {});
}

void NotificationDesktop::store(const Options& options, const std::vector<ScheduledNotification>& pending,
                                Writer& writer, uint64_t generation) {
    std::lock_guard lock(writer.mutex);
    if (generation != writer.latest || generation <= writer.stored) return; // a newer one follows, or done
    writer.stored = generation;
    if (!NotificationSchedule::write(options.storageDir / NotificationSchedule::FILE_NAME, pending)) {
        debugLog("notifications: the reminder schedule could not be written");
        return;
    }
    if (options.agentProgram.empty()) return;
    updateAutostart(options, !pending.empty());
    if (!pending.empty()) startAgent(options);
}

// Wraps the argument in quotes and escapes for both rounds of reading: $ is written \\$, a single
// backslash becomes four, and % is doubled because a lone one starts a field code. So 5%$ gives
// "5%%\\$".
std::string NotificationDesktop::quoteExecArg(const std::string& arg) {
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$') out += "\\\\"; // escaped for the quoting, then for the string value
        if (c == '\\') out += "\\\\\\";
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

std::string NotificationDesktop::autostartEntry(const Options& options) {
    std::string exec = quoteExecArg(options.agentProgram.string());
    for (const auto& a : options.agentArgs)
        exec += " " + quoteExecArg(a);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tapdown reminders\n"
           "Comment=Shows the workout reminders of Tapdown\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=tapdown\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool NotificationDesktop::fitsExecLine(const std::string& arg) {
    // A desktop entry is one line per key and its values have no escape for control bytes.
    return std::none_of(arg.begin(), arg.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; });
}

void NotificationDesktop::updateAutostart(const Options& options, bool wanted) {
    if (options.autostartDir.empty()) return;
    const auto file = options.autostartDir / AUTOSTART_NAME;
    if (wanted) {
        std::vector<std::string> exec{options.agentProgram.string()};
        exec.insert(exec.end(), options.agentArgs.begin(), options.agentArgs.end());
        for (const auto& arg : exec)
            if (!fitsExecLine(arg)) {
                debugLog("notifications: " + excerpt(arg) +
                         " holds a line break or control character a login entry cannot carry; the reminders "
                         "start at login only once the app is in a folder without one");
                return;
            }
    }
    if (!wanted) {
        std::error_code ec;
        if (std::filesystem::remove(file, ec)) debugLog("notifications: removed " + file.string());
        return;
    }
    const std::string entry = autostartEntry(options);
    if (files::readText(file) == entry) return;
    if (!files::ensureDir(options.autostartDir) || !files::writeAtomically(file, entry))
        debugLog("notifications: could not write the login entry " + file.string());
}

void NotificationDesktop::startAgent(const Options& options) {
    // The agent leaves at once to run in the background (and exits when another one runs already), so
    // the wait for it, on the committing thread, is short and leaves no zombie behind. It gets standard
    // input, output and error and nothing else of ours.
    std::vector<std::string> args{options.agentProgram.string(), "--background"};
    args.insert(args.end(), options.agentArgs.begin(), options.agentArgs.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        debugLog("notifications: could not start the reminder agent " + args[0]);
        return;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

void NotificationDesktop::setOpenedHandler(OpenedHandler handler) {
    _handler = std::move(handler);
    handOverLaunch();
}

void NotificationDesktop::openedLater(const std::string& extra) {
    if (extra.empty()) return;
    _options.launchExtra = extra;
    handOverLaunch();
}

void NotificationDesktop::handOverLaunch() {
    if (!_handler || _options.launchExtra.empty()) return;
    // Handed over on the next frame, from the main loop, as a resume event would be.
    _launchTimer = std::make_unique<Timer>(_timers, 0, 1);
    _launchTimer->onTick = [this] {
        const std::string extra = std::move(_options.launchExtra);
        _options.launchExtra.clear();
        if (_handler) _handler(extra);
    };
    _launchTimer->start();
}

std::filesystem::path NotificationDesktop::defaultAutostartDir() {
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME. With neither usable the result
    // is empty, which as autostartDir means no login entry.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::filesystem::path(config) / "autostart";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config/autostart";
    return {};
}

} // namespace platform
