// The reminder agent against a private session bus with a stand-in notification server: only unix
// sockets in a temporary folder, never the user's session.
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/Files.h"
#include "platform/NotificationSchedule.h"
#include "support/TempDir.h"

// POSIX leaves it to the program to declare this variable. Child copies the inherited environment
// from it.
extern char** environ;

namespace fs = std::filesystem;
using platform::ScheduledNotification;

namespace {

constexpr int kWaitMs = 15000; // bound of every wait; the conditions normally hold within milliseconds

// A child process with its stdin and stdout on pipes.
class Child {
public:
    // `withStderr`: its standard error comes on the same pipe as its output (the agent's log lines).
    Child(std::vector<std::string> args, std::vector<std::string> env, bool withStderr = false) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (withStderr) posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // What `env` sets replaces what is inherited.
        const auto setHere = [&env](const std::string& inherited) {
            for (const auto& e : env)
                if (inherited.rfind(e.substr(0, e.find('=') + 1), 0) == 0) return true;
            return false;
        };
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0 && !setHere(*e)) envp.push_back(*e);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        _in = in[1];
        _out = out[0];
    }
    ~Child() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
        if (_in >= 0) close(_in);
        if (_out >= 0) close(_out);
    }
    bool started() const { return _pid > 0; }

    // The next line of its output; nullopt at its end or when the bound passes.
    std::optional<std::string> readLine(int waitMs = kWaitMs) {
        for (;;) {
            // One read may bring several lines, so the buffer is searched before polling and the
            // remainder is kept for the next call. Text without a closing newline is not returned
            // when the output ends.
            if (const auto nl = _buffer.find('\n'); nl != std::string::npos) {
                std::string line = _buffer.substr(0, nl);
                _buffer.erase(0, nl + 1);
                return line;
            }
            pollfd p{_out, POLLIN, 0};
            // The bound applies to each wait for data and starts anew after every chunk, so it
            // limits silence, not the total time.
            if (poll(&p, 1, waitMs) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = read(_out, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            _buffer.append(chunk, size_t(n));
        }
    }
    // The text goes out unchanged, so the caller supplies the newline. The negation is there
    // because GCC still warns about an ignored result after a plain cast to void.
    void write(const std::string& line) { (void)!::write(_in, line.data(), line.size()); }
    // The exit code once its output has ended; nullopt when it did not end within the bound.
    std::optional<int> exitCode() {
        // Reading to the end also keeps the child from blocking on a full pipe before it can exit.
        while (readLine()) {
        }
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) != _pid) {
            pollfd p{_out, POLLIN, 0};
            poll(&p, 1, kWaitMs);
            if (waitpid(_pid, &status, 0) != _pid) return std::nullopt;
        }
        // The process has been reaped, so its number may be reused. Clearing it keeps the
        // destructor from signalling an unrelated process.
        _pid = -1;
        return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
    }

private:
    pid_t _pid = -1;
    int _in = -1, _out = -1;
    std::string _buffer;
};

struct ReminderAgentTest : ::testing::Test {
    TempDir dir;
    fs::path storage = dir.path() / "storage";
    fs::path bin = dir.path() / "bin";
    std::unique_ptr<Child> bus, server;
    std::string address;

    void SetUp() override {
        if (!fs::exists("/usr/bin/dbus-daemon")) GTEST_SKIP() << "dbus-daemon is not installed";
        fs::create_directories(storage);
        fs::create_directories(bin);
        // The agent beside a stand-in for the app that prints how it was started.
        fs::copy_file(TAPDOWN_NOTIFY_PROGRAM, bin / "tapdown-notify");
        // The script inherits the agent's stdout when the agent starts it, so its "app:" line
        // arrives through the agent's Child and the test reads it there.
        std::ofstream(bin / "tapdown") << "#!/bin/sh\necho \"app:$*\"\n";
        fs::permissions(bin / "tapdown", fs::perms::owner_all);
    }

    void startBus() {
        std::ofstream(dir.path() / "bus.conf")
            << "<busconfig><type>session</type><listen>unix:dir=" << dir.path().string() << "</listen>"
            << "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            << "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        bus = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/dbus-daemon",
                                                               "--config-file=" + (dir.path() / "bus.conf").string(),
                                                               "--nofork", "--print-address=1"},
                                      std::vector<std::string>{});
        address = bus->readLine().value_or("");
        ASSERT_FALSE(address.empty());
    }
    void startServer() {
        server = std::make_unique<Child>(std::vector<std::string>{TAPDOWN_NOTIFICATION_STUB}, busEnv());
        ASSERT_EQ(server->readLine(), "ready");
    }
    std::vector<std::string> busEnv() const { return {"DBUS_SESSION_BUS_ADDRESS=" + address}; }
    std::unique_ptr<Child> startAgent(bool withLog = false) {
        return std::make_unique<Child>(
            std::vector<std::string>{(bin / "tapdown-notify").string(), "--storage", storage.string()}, busEnv(),
            withLog);
    }
    // Reads the agent's lines until one holds `text`; false when its output ends or the bound passes.
    static bool waitForLine(Child& agent, const std::string& text) {
        while (const auto line = agent.readLine())
            if (line->find(text) != std::string::npos) return true;
        return false;
    }
    // The next notification the server was sent, from its output (the agent's log lines skipped).
    std::optional<nlohmann::json> nextShown() {
        const auto line = server->readLine();
        if (!line) return std::nullopt;
        return nlohmann::json::parse(*line);
    }
    void writeSchedule(const std::vector<ScheduledNotification>& list) {
        ASSERT_TRUE(platform::NotificationSchedule::write(storage / platform::NotificationSchedule::FILE_NAME, list));
    }
    static ScheduledNotification reminder(int id, int64_t time, std::string extra) {
        return {id,
                time,
                "Tapdown",
                "Time for your push-ups!",
                "Let's Push Up! :-)",
                std::move(extra),
                1,
                "/pkg/assets/wave.wav",
                "/pkg/assets/notifReg.jpg"};
    }
};

TEST_F(ReminderAgentTest, ShowsTheDueReminderDropsTheStaleOneAndItsActionStartsTheApp) {
    startBus();
    startServer();
    const int64_t now = std::time(nullptr);
    // One reminder is two hours late and has to be dropped, one falls due in a second and has to
    // be shown, and one is 30 days away.
    writeSchedule({reminder(22, now - 2 * 3600, "1 week"), reminder(112, now + 1, "regular"),
                   reminder(33, now + 30 * 86400, "2 weeks")});
    auto agent = startAgent();
    ASSERT_TRUE(agent->started());

    const auto shown = server->readLine();
    ASSERT_TRUE(shown);
    const auto n = nlohmann::json::parse(*shown);
    EXPECT_EQ(n["app"], "Tapdown");
    EXPECT_EQ(n["summary"], "Tapdown");
    EXPECT_EQ(n["body"], "Time for your push-ups!");
    EXPECT_EQ(n["hints"]["image-path"], "/pkg/assets/notifReg.jpg");
    EXPECT_EQ(n["hints"]["sound-file"], "/pkg/assets/wave.wav");
    // The desktop notification protocol sends actions as a flat list of key and label pairs, so
    // index 0 is the first key and index 1 its label.
    const auto actions = n["actions"].get<std::vector<std::string>>();
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions[0], "default");
    EXPECT_EQ(actions[1], "Let's Push Up! :-)");

    // One agent per user: a second one leaves at once and shows nothing.
    EXPECT_EQ(startAgent()->exitCode(), 0);

    server->write("invoke " + std::to_string(n["id"].get<int>()) + " default\n");
    EXPECT_EQ(agent->readLine(), "app:--from-notification regular --storage " + storage.string());
    const auto log = platform::files::readText(storage / "reminder-agent.log").value_or("");
    EXPECT_NE(log.find("dropped reminder 22"), std::string::npos) << log;

    // The app rewrites the schedule (a rebuild at its next start), with a reminder a moment after the
    // one shown: the agent reads the new file at once and shows that one too.
    writeSchedule({reminder(140, now + 2, "regular"), reminder(55, now + 30 * 86400, "a month")});
    const auto again = server->readLine();
    ASSERT_TRUE(again);
    EXPECT_EQ(nlohmann::json::parse(*again)["body"], "Time for your push-ups!");
}

TEST_F(ReminderAgentTest, WithoutANotificationServiceTheAgentLogsOneLineAndStops) {
    struct Case {
        const char* name;
        bool bus;
    };
    for (const Case c : {Case{"no session bus", false}, Case{"a bus without a notification server", true}}) {
        SCOPED_TRACE(c.name);
        // Nothing creates a socket at this path, so connecting fails. In the second case
        // startBus() replaces the address with that of a live bus, on which no server is started.
        address = "unix:path=" + (dir.path() / "no-bus").string();
        if (c.bus) startBus();
        writeSchedule({reminder(112, std::time(nullptr) + 3600, "regular")});
        EXPECT_EQ(startAgent()->exitCode(), 1);
        const auto log = platform::files::readText(storage / "reminder-agent.log").value_or("");
        EXPECT_NE(log.find("no notification service"), std::string::npos) << log;
        // The log is removed so that the second case cannot pass on the line written by the first.
        fs::remove(storage / "reminder-agent.log");
        bus.reset();
    }
}

// The notification server goes away (restarted, or the session's one replaced) just before a
// reminder falls due: the agent keeps it and shows it once the server is back on the bus.
TEST_F(ReminderAgentTest, AReminderDueWhileTheServerIsAwayIsShownWhenItIsBack) {
    startBus();
    startServer();
    const int64_t now = std::time(nullptr);
    writeSchedule({reminder(112, now + 1, "regular"), reminder(22, now + 7 * 86400, "1 week")});
    auto agent = startAgent(true);
    ASSERT_TRUE(waitForLine(*agent, "notifications by stub"));
    server.reset();
    ASSERT_TRUE(waitForLine(*agent, "showing reminder failed"));
    ASSERT_TRUE(waitForLine(*agent, "trying again in"));
    startServer();
    const auto shown = nextShown();
    ASSERT_TRUE(shown) << "the reminder is shown once the server is back";
    EXPECT_EQ((*shown)["body"], "Time for your push-ups!");
    EXPECT_TRUE(waitForLine(*agent, "showed reminder 112"));
}

// A copy or a restore rewrites the schedule in place: truncated first, written again a moment
// later. The agent keeps its last good schedule meanwhile and reads the new one when it is whole;
// only a valid schedule without entries ends its work.
TEST_F(ReminderAgentTest, AScheduleRewrittenInPlaceIsReadWhenWholeAndOnlyAnEmptyOneStopsTheAgent) {
    startBus();
    startServer();
    const int64_t now = std::time(nullptr);
    const auto file = storage / platform::NotificationSchedule::FILE_NAME;
    writeSchedule({reminder(22, now + 7 * 86400, "1 week")});
    auto agent = startAgent(true);
    ASSERT_TRUE(waitForLine(*agent, "notifications by stub"));

    std::ofstream(file, std::ios::trunc).flush(); // truncated in place, nothing written yet
    ASSERT_TRUE(waitForLine(*agent, "cannot be read now; keeping the last one"));
    {
        // Written again in place, not renamed, with a reminder due now.
        std::ofstream out(file, std::ios::trunc);
        out << platform::NotificationSchedule::toJson(
            {reminder(140, now, "regular"), reminder(22, now + 7 * 86400, "1 week")});
    }
    const auto shown = nextShown();
    ASSERT_TRUE(shown) << "the agent still runs and read the new schedule";
    EXPECT_EQ((*shown)["body"], "Time for your push-ups!");

    // The user turned everything off: an explicit empty schedule, and the agent leaves (once the
    // shown reminder is closed).
    server->write("invoke " + std::to_string((*shown)["id"].get<int>()) + " default\n");
    writeSchedule({});
    EXPECT_EQ(agent->exitCode(), 0);
    const auto log = platform::files::readText(storage / "reminder-agent.log").value_or("");
    EXPECT_NE(log.find("nothing left to show; stopping"), std::string::npos) << log;
}

// The agent takes its options as the app does: whole names only, a usage error is exit 2; without
// --storage it finds the folder by the app's XDG rules, a relative XDG_DATA_HOME ignored.
TEST_F(ReminderAgentTest, OptionsAreExactAndTheStorageFollowsTheXdgRules) {
    for (const char* wrong : {"--storagex", "--back", "stray"}) {
        Child agent({(bin / "tapdown-notify").string(), wrong, storage.string()}, {});
        EXPECT_EQ(agent.exitCode(), 2) << wrong;
    }
    const fs::path home = dir.path() / "home", found = home / ".local/share/tapdown";
    fs::create_directories(found);
    ASSERT_TRUE(platform::NotificationSchedule::write(found / platform::NotificationSchedule::FILE_NAME,
                                                      {reminder(112, std::time(nullptr) + 3600, "regular")}));
    address = "unix:path=" + (dir.path() / "no-bus").string(); // it stops after one log line
    Child agent({(bin / "tapdown-notify").string()},
                {"HOME=" + home.string(), "XDG_DATA_HOME=relative-data", "DBUS_SESSION_BUS_ADDRESS=" + address});
    EXPECT_EQ(agent.exitCode(), 1);
    const auto log = platform::files::readText(found / "reminder-agent.log").value_or("");
    EXPECT_NE(log.find("no notification service"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists("relative-data"));
}

} // namespace
