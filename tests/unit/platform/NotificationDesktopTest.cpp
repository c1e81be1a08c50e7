#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "ReminderAgent.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/NotificationDesktop.h"
#include "platform/NotificationSchedule.h"
#include "platform/TaskQueue.h"
#include "platform/TimerQueue.h"
#include "support/TempDir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

ScheduledNotification note(int id, int64_t time, const char* extra = "regular") {
    return {id, time, "Tapdown", "Train!", "Let's Push Up! :-)", extra, 1, "wave.wav", "notifReg.jpg"};
}

struct NotificationDesktopTest : ::testing::Test {
    TempDir dir;
    VirtualClock clock;
    TimerQueue timers{clock};
    NotificationDesktop::Options options() const {
        NotificationDesktop::Options o;
        o.storageDir = dir.path() / "storage";
        o.installDir = "/opt/tapdown/share/tapdown";
        o.autostartDir = dir.path() / "autostart";
        o.agentProgram = "/bin/true"; // leaves at once, as an agent does when another one runs
        o.agentArgs = {"--storage", (dir.path() / "storage").string()};
        return o;
    }
};

} // namespace

TEST_F(NotificationDesktopTest, CommitWritesTheScheduleAndTheLoginEntryAndAnEmptyOneRemovesTheEntry) {
    fs::create_directories(dir.path() / "storage");
    NotificationDesktop service(timers, options());
    service.schedule(note(112, 1000));
    service.schedule(note(22, 3000, "1 week"));
    service.schedule(note(112, 2000)); // the same id replaces
    service.commit();

    const auto stored = NotificationSchedule::read(service.scheduleFile());
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ((*stored)[0].id, 112);
    EXPECT_EQ((*stored)[0].fireTime, 2000);
    EXPECT_EQ((*stored)[0].picture, "/opt/tapdown/share/tapdown/assets/notifReg.jpg");
    EXPECT_EQ((*stored)[0].sound, "/opt/tapdown/share/tapdown/assets/wave.wav");
    EXPECT_EQ((*stored)[1].extra, "1 week");
    const auto entry = files::readText(service.autostartFile());
    ASSERT_TRUE(entry);
    EXPECT_NE(entry->find("Exec=\"/bin/true\" \"--storage\" \"" + (dir.path() / "storage").string() + "\"\n"),
              std::string::npos)
        << *entry;

    service.cancelAll();
    service.commit();
    EXPECT_EQ(NotificationSchedule::read(service.scheduleFile())->size(), 0u);
    EXPECT_FALSE(fs::exists(service.autostartFile()));
}

// The agent is started by a worker, with standard input, output and error only: a descriptor of ours
// left inheritable reaches it closed. Commits one after the other leave the last schedule.
TEST_F(NotificationDesktopTest, AWorkerWritesTheScheduleAndStartsTheAgentWithOnlyTheStandardDescriptors) {
    fs::create_directories(dir.path() / "storage");
    const fs::path agent = dir.path() / "agent.sh";
    const fs::path seen = dir.path() / "seen.txt";
    // Called as: agent --background FD FILE
    ASSERT_TRUE(files::writeAtomically(
        agent, "#!/bin/sh\nif [ -e /proc/$$/fd/$2 ]; then echo open > \"$3\"; else echo closed > \"$3\"; fi\n"));
    fs::permissions(agent, fs::perms::owner_all);
    const int leaked = ::open("/dev/null", O_RDONLY); // no O_CLOEXEC, on purpose
    ASSERT_GE(leaked, 3);
    TaskQueue tasks(1);
    auto o = options();
    o.agentProgram = agent;
    o.agentArgs = {std::to_string(leaked), seen.string()};
    o.tasks = &tasks;
    NotificationDesktop service(timers, o);
    service.schedule(note(112, 1000));
    service.commit();
    service.schedule(note(113, 2000));
    service.commit();
    tasks.drain();
    ::close(leaked);

    const auto stored = NotificationSchedule::read(service.scheduleFile());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 2u);
    EXPECT_EQ(files::readText(seen), "closed\n");
}

TEST_F(NotificationDesktopTest, ExecArgumentsAreQuotedForDesktopEntries) {
    const struct {
        const char* arg;
        const char* quoted;
    } cases[] = {{"/usr/bin/tapdown-notify", R"("/usr/bin/tapdown-notify")"},
                 {"/home/a b/x", R"("/home/a b/x")"},
                 {"100%", R"("100%%")"},
                 {"$HOME", R"("\\$HOME")"},
                 {"say \"hi\"", R"("say \\"hi\\"")"},
                 {"back\\slash", R"("back\\\\slash")"}};
    for (const auto& c : cases)
        EXPECT_EQ(NotificationDesktop::quoteExecArg(c.arg), c.quoted) << c.arg;
}

TEST_F(NotificationDesktopTest, TheLaunchExtraReachesTheHandlerOnTheNextFrameOnce) {
    auto o = options();
    o.launchExtra = "2 weeks";
    NotificationDesktop service(timers, o);
    std::vector<std::string> opened;
    service.setOpenedHandler([&](const std::string& extra) { opened.push_back(extra); });
    EXPECT_TRUE(opened.empty());
    clock.advanceBy(0.02);
    timers.deliverDue();
    clock.advanceBy(0.02);
    timers.deliverDue();
    EXPECT_EQ(opened, std::vector<std::string>{"2 weeks"});
}

TEST(ReminderAgentDueTest, DueRemindersAreShownOnceAndLateOnesDropped) {
    const int64_t now = 1'000'000;
    const std::vector<ScheduledNotification> schedule = {note(22, now - 3601), note(112, now - 3600),
                                                         note(113, now - 10), note(114, now), note(115, now + 1)};
    const struct {
        const char* name;
        int64_t deliveredUpTo;
        std::vector<int> show, dropped;
        int64_t upTo;
    } cases[] = {
        {"first look", 0, {112, 113, 114}, {22}, now},
        {"after an earlier look", now - 10, {114}, {}, now},
        {"everything shown", now, {}, {}, now},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto due = ReminderAgent::dueAt(schedule, c.deliveredUpTo, now);
        std::vector<int> show, dropped;
        for (const auto& n : due.show)
            show.push_back(n.id);
        for (const auto& n : due.dropped)
            dropped.push_back(n.id);
        EXPECT_EQ(show, c.show);
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_EQ(due.deliveredUpTo, c.upTo);
    }
}

TEST(ReminderAgentDueTest, OnlyTheFiveKnownExtrasStartTheApp) {
    for (const char* ok : {"regular", "1 week", "2 weeks", "3 weeks", "a month"})
        EXPECT_TRUE(ReminderAgent::isKnownExtra(ok));
    for (const char* bad : {"", "Regular", "regular; rm -rf ~", "--storage", "4 weeks"})
        EXPECT_FALSE(ReminderAgent::isKnownExtra(bad)) << bad;
}
