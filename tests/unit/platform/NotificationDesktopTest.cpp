#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "ReminderAgent.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/NotificationDesktop.h"
#include "platform/NotificationSchedule.h"
#include "platform/TaskQueue.h"
#include "platform/TimerQueue.h"
#include "support/TempDir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Only the id, the time and the extra vary between tests. Sound and picture are bare file names,
// which the service turns into full paths under the install folder's assets.
ScheduledNotification note(int id, int64_t time, const char* extra = "regular") {
    return {id, time, "Tapdown", "Train!", "Let's Push Up! :-)", extra, 1, "wave.wav", "notifReg.jpg"};
}

struct NotificationDesktopTest : ::testing::Test {
    TempDir dir;
    // Declared before the timers, which are built on it.
    VirtualClock clock;
    TimerQueue timers{clock};
    // Returns a fresh copy each time, so a test can change one option before it builds its
    // service.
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
    // The second note with id 112 took the place of the first, so two remain: 112 at 2000, then 22
    // at 3000.
    EXPECT_EQ((*stored)[0].id, 112);
    EXPECT_EQ((*stored)[0].fireTime, 2000);
    EXPECT_EQ((*stored)[0].picture, "/opt/tapdown/share/tapdown/assets/notifReg.jpg");
    EXPECT_EQ((*stored)[0].sound, "/opt/tapdown/share/tapdown/assets/wave.wav");
    EXPECT_EQ((*stored)[1].extra, "1 week");
    const auto entry = files::readText(service.autostartFile());
    ASSERT_TRUE(entry);
    // Each argument stands in its own quotes, so a storage path with spaces stays one argument.
    EXPECT_NE(entry->find("Exec=\"/bin/true\" \"--storage\" \"" + (dir.path() / "storage").string() + "\"\n"),
              std::string::npos)
        << *entry;

    service.cancelAll();
    service.commit();
    // An emptied schedule is still a readable file with no entries, unlike the login entry, which
    // is deleted.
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

// A commit whose worker has not run when the app ends is written as the service goes, once.
TEST_F(NotificationDesktopTest, AScheduleCommittedAsTheAppEndsIsStillWritten) {
    fs::create_directories(dir.path() / "storage");
    TaskQueue tasks(0); // no worker: the posted write never runs
    auto o = options();
    o.tasks = &tasks;
    fs::path file;
    {
        NotificationDesktop service(timers, o);
        file = service.scheduleFile();
        service.schedule(note(112, 1000));
        service.commit();
        EXPECT_FALSE(fs::exists(file));
    }
    const auto stored = NotificationSchedule::read(file);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 1u);
}

TEST_F(NotificationDesktopTest, ExecArgumentsAreQuotedForDesktopEntries) {
    const struct {
        const char* arg;
        // Two layers of escaping apply: quoting puts a backslash before a special character, then
        // the entry file's string rules double each backslash. One backslash thus becomes two and
        // then four, and a dollar sign gets two in front. A percent sign is doubled because a
        // single one would start a field code.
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

// Exec has no escape for a line break or a control byte: such a login entry is refused with a log
// line, an entry already there is left as it is, and the agent still starts for this run.
TEST_F(NotificationDesktopTest, AStoragePathExecCannotCarryGetsNoLoginEntryButItsAgent) {
    const struct {
        const char* arg;
        bool fits;
    } cases[] = {{"/home/a b/x", true}, {"/home/ümlaut/x", true},  {"/tmp/a\nb", false},
                 {"/tmp/a\rb", false},  {"/tmp/tab\there", false}, {"/tmp/\x7f", false}};
    for (const auto& c : cases)
        EXPECT_EQ(NotificationDesktop::fitsExecLine(c.arg), c.fits) << excerpt(c.arg);

    const fs::path storage = dir.path() / "line\nbreak";
    fs::create_directories(storage);
    fs::create_directories(dir.path() / "autostart");
    const fs::path started = dir.path() / "agent-started";
    const fs::path agent = dir.path() / "agent";
    EXPECT_TRUE(files::writeWhole(agent, "#!/bin/sh\necho \"$@\" > '" + started.string() + "'\n"));
    fs::permissions(agent, fs::perms::owner_all);
    auto o = options();
    o.storageDir = storage;
    o.agentProgram = agent;
    o.agentArgs = {"--storage", storage.string()};
    const std::string earlier = "[Desktop Entry]\nExec=\"/usr/bin/tapdown-notify\"\n";
    EXPECT_TRUE(files::writeWhole(dir.path() / "autostart" / "tapdown-reminders.desktop", earlier));
    NotificationDesktop service(timers, o);
    LogCapture log;
    service.schedule(note(22, 3000, "1 week"));
    service.commit();
    EXPECT_TRUE(log.contains("a login entry cannot carry"));
    EXPECT_EQ(files::readText(service.autostartFile()), earlier);
    EXPECT_TRUE(fs::exists(started)) << "the agent starts for this run";
    EXPECT_TRUE(NotificationSchedule::read(service.scheduleFile()));
}

TEST_F(NotificationDesktopTest, TheLaunchExtraReachesTheHandlerOnTheNextFrameOnce) {
    auto o = options();
    o.launchExtra = "2 weeks";
    NotificationDesktop service(timers, o);
    std::vector<std::string> opened;
    service.setOpenedHandler([&](const std::string& extra) { opened.push_back(extra); });
    // Setting the handler does not call it; the extra waits for the next delivery, so the caller
    // can finish its setup first.
    EXPECT_TRUE(opened.empty());
    clock.advanceBy(0.02);
    timers.deliverDue();
    // A second frame shows that the extra is not delivered again.
    clock.advanceBy(0.02);
    timers.deliverDue();
    EXPECT_EQ(opened, std::vector<std::string>{"2 weeks"});
}

TEST(ReminderAgentDueTest, DueRemindersAreShownOnceAndLateOnesDropped) {
    const int64_t now = 1'000'000;
    const std::vector<ScheduledNotification> schedule = {note(22, now - 3601), note(112, now - 3600),
                                                         note(113, now - 10),  note(114, now),
                                                         note(115, now + 1),   note(116, now + 50)};
    using Marks = std::set<ReminderAgent::Mark>;
    const struct {
        const char* name;
        Marks shown;
        std::vector<int> show, late;
        int64_t next;
    } cases[] = {
        {"first look", {}, {112, 113, 114}, {22}, now + 1},
        {"after an earlier look", {{112, now - 3600}, {113, now - 10}}, {114}, {22}, now + 1},
        {"everything due shown", {{112, now - 3600}, {113, now - 10}, {114, now}}, {}, {22}, now + 1},
        // Shown while the clock ran ahead: only those entries are marked; the next one still arms.
        {"shown ahead, clock set back", {{115, now + 1}}, {112, 113, 114}, {22}, now + 50},
        // A mark of another schedule's entry (same id, other time) hides nothing.
        {"a mark of another time", {{113, now - 500}, {114, now + 9999}}, {112, 113, 114}, {22}, now + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto due = ReminderAgent::dueAt(schedule, c.shown, now);
        std::vector<int> show, late;
        for (const auto& n : due.show)
            show.push_back(n.id);
        for (const auto& n : due.late)
            late.push_back(n.id);
        EXPECT_EQ(show, c.show);
        EXPECT_EQ(late, c.late);
        EXPECT_EQ(due.next, c.next);
    }
    Marks all;
    for (const auto& n : schedule)
        all.insert({n.id, n.fireTime});
    EXPECT_EQ(ReminderAgent::dueAt(schedule, all, now + 60).next, 0) << "nothing left: the timer is disarmed";
}

// The clock was days ahead when reminders were shown, then set right: every reminder that falls due
// by the right clock and was not shown is shown, and none is shown twice.
TEST(ReminderAgentDueTest, AClockSetBackSuppressesNoReminderThatWasNotShown) {
    VirtualClock clock;
    const int64_t real = clock.epochMillis() / 1000;
    const int64_t day = 86400;
    std::vector<ScheduledNotification> schedule;
    for (int d = 1; d <= 5; ++d)
        schedule.push_back(note(111 + d, real + d * day));
    std::set<ReminderAgent::Mark> shown;
    const auto look = [&] {
        std::vector<int> ids;
        for (const auto& n : ReminderAgent::dueAt(schedule, shown, clock.epochMillis() / 1000).show) {
            ids.push_back(n.id);
            shown.insert({n.id, n.fireTime});
        }
        return ids;
    };
    clock.setEpochMillis((real + 3 * day + 60) * 1000); // three days ahead: day 3's is due, 1 and 2 too late
    EXPECT_EQ(look(), std::vector<int>{114});
    clock.setEpochMillis((real + day + 30) * 1000); // set right, day 1's falls due
    EXPECT_EQ(look(), std::vector<int>{112});
    clock.setEpochMillis((real + 2 * day) * 1000);
    EXPECT_EQ(look(), std::vector<int>{113});
    clock.setEpochMillis((real + 3 * day) * 1000); // shown already while the clock ran ahead
    EXPECT_EQ(look(), std::vector<int>{});
    clock.setEpochMillis((real + 4 * day + 1) * 1000);
    EXPECT_EQ(look(), std::vector<int>{115});
}

TEST(ReminderAgentDueTest, ARebuiltScheduleKeepsOnlyTheMarksOfItsOwnEntries) {
    const std::set<ReminderAgent::Mark> marks = {{112, 1000}, {113, 2000}, {22, 5000}};
    const std::vector<ScheduledNotification> rebuilt = {note(112, 1000), note(113, 2600), note(22, 9000)};
    EXPECT_EQ(ReminderAgent::keptMarks(marks, rebuilt), (std::set<ReminderAgent::Mark>{{112, 1000}}));
}

TEST(ReminderAgentDueTest, OnlyTheFiveKnownExtrasStartTheApp) {
    for (const char* ok : {"regular", "1 week", "2 weeks", "3 weeks", "a month"})
        EXPECT_TRUE(ReminderAgent::isKnownExtra(ok));
    // The whole text has to match, case included, so a known word with something after it is
    // refused like an unknown one.
    for (const char* bad : {"", "Regular", "regular; rm -rf ~", "--storage", "4 weeks"})
        EXPECT_FALSE(ReminderAgent::isKnownExtra(bad)) << bad;
}

TEST_F(NotificationDesktopTest, ANotificationTakenWhileRunningReachesTheHandlerLikeTheLaunchOne) {
    NotificationDesktop service(timers, options());
    std::vector<std::string> opened;
    service.setOpenedHandler([&](const std::string& extra) { opened.push_back(extra); });
    auto frame = [&] {
        clock.advanceBy(0.02);
        timers.deliverDue();
    };
    frame();
    EXPECT_TRUE(opened.empty()); // started plainly
    service.openedLater("regular");
    service.openedLater(""); // a plain second start has no notification
    frame();
    frame();
    service.openedLater("1 week");
    frame();
    EXPECT_EQ(opened, (std::vector<std::string>{"regular", "1 week"}));
}
