// Drills against the real binary, as an unlucky machine or a hostile user would run it: refused
// runs, a second instance, a broken package, storage it may only read, and SIGKILL at every durable
// write of each journey.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/InstanceChannel.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
// Starts the app as a child process with a chosen storage folder, package, user and script, and
// judges it by its exit code, its stderr and the files it leaves. app() builds the arguments and
// run() forks, waits and collects the outcome; folder snapshots taken before and after show what
// changed. The kill drill puts strace in front of the app: a reference run learns which file each
// rename replaces, then further runs are killed around those renames and the storage is started
// once more.
extern char** environ;

namespace {

// The build supplies these three paths as macros. kPackage is what a Launch uses unless a test
// sets another.
const fs::path kApp = TAPDOWN_APP;
const fs::path kPackage = TAPDOWN_TEST_PACKAGE_DIR;
const fs::path kJourneys = TAPDOWN_JOURNEY_DIR;

// A file that cannot be opened reads as an empty text, not as an error.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// The temporary stream closes at the end of the statement, so the text is in the file before a
// test starts the app.
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

struct Outcome {
    int code = -1;   // exit code, or 128 + signal
    std::string err; // what it wrote to stderr
};

struct Launch {
    std::vector<std::string> args;
    fs::path cwd;
    fs::path package = kPackage;
    uid_t user = 0; // non-zero: run as this user (the drill runs as root)
    bool traced = false;
    fs::path cacheHome; // XDG_CACHE_HOME, when set
};

Outcome run(const Launch& l) {
    TempDir scratch;
    const fs::path errFile = scratch.path() / "stderr";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!std::string(*e).starts_with("TAPDOWN_") && !(l.traced && std::string(*e).starts_with("ASAN_OPTIONS=")) &&
            !(!l.cacheHome.empty() && std::string(*e).starts_with("XDG_CACHE_HOME=")))
            env.emplace_back(*e);
    if (!l.cacheHome.empty()) env.push_back("XDG_CACHE_HOME=" + l.cacheHome.string());
    // The leak checker cannot run under a tracer (sanitizer builds).
    if (l.traced) env.push_back("ASAN_OPTIONS=detect_leaks=0");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("TAPDOWN_PACKAGE_DIR=" + l.package.string());
    std::vector<char*> argv, envp;
    for (const auto& a : l.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(err, 2);
        if (!l.cwd.empty() && ::chdir(l.cwd.c_str()) != 0) ::_exit(126);
        if (l.user && (::setgid(l.user) != 0 || ::setuid(l.user) != 0)) ::_exit(125);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome out;
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    out.err = slurp(errFile);
    return out;
}

// The extra arguments follow the fixed ones: app(s, {"--script", f}) ends in "--storage", s,
// "--script", f.
std::vector<std::string> app(const fs::path& storage, std::vector<std::string> more = {}) {
    std::vector<std::string> a = {kApp.string(), "--headless", "--storage", storage.string()};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

// Nothing found lets the kill drill skip itself instead of failing.
std::optional<std::string> strace() {
    for (const char* p : {"/usr/bin/strace", "/bin/strace"})
        if (::access(p, X_OK) == 0) return std::string(p);
    return std::nullopt;
}

// The storage files as the next start finds them: every one must read cleanly.
void expectCleanRestart(const fs::path& storage, const std::string& when) {
    // A plain start without a script, on exactly what the earlier run left. Exit code 0 is not
    // enough, because a start may report a bad file and go on; hence the search through its
    // messages.
    const Outcome again = run({app(storage), storage});
    EXPECT_EQ(again.code, 0) << when << "\n" << again.err;
    for (const char* sign : {"damaged", "could not be parsed", "cannot read", "left untouched"})
        EXPECT_EQ(again.err.find(sign), std::string::npos) << when << ": " << sign << "\n" << again.err;
    // Looked at after the start, so a file which that start itself set aside under such a name is
    // noticed as well.
    for (const auto& [name, content] : folderSnapshot(storage))
        EXPECT_EQ(name.find(".damaged-"), std::string::npos) << when << ": " << name;
}

} // namespace

TEST(DrillTest, ARefusedScriptChangesNothingAndSaysWhyBriefly) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    // Opening a fifo for reading waits for a writer, and there is none here: a run that simply
    // opened it would hang.
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    write(dir.path() / "unknown.txt", "wait 1\njump 3 4\n");
    std::string hostile = "wait 1\ntouch ";
    // One line of ten million characters that repeats x, ESC and BEL. It tests both the length of
    // the error message and whether control characters from the script get into it.
    for (int i = 0; i < 10'000'000; ++i) hostile += char("x\x1b\x07"[i % 3]);
    write(dir.path() / "long.txt", hostile + "\n");
    for (const char* script : {"unknown.txt", "long.txt", "folder", "fifo", "missing.txt"}) {
        SCOPED_TRACE(script);
        // All five scripts share this path. None may create it, so each case starts without
        // storage.
        const fs::path storage = dir.path() / "storage";
        const Outcome o = run({app(storage, {"--script", (dir.path() / script).string()}), dir.path()});
        EXPECT_EQ(o.code, 2) << o.err;
        EXPECT_FALSE(fs::exists(storage)) << "a refused run touched storage";
        EXPECT_LT(o.err.size(), 600u) << o.err.substr(0, 600);
        // An ESC echoed from the script could control the terminal that shows the message.
        EXPECT_EQ(o.err.find('\x1b'), std::string::npos);
        EXPECT_NE(o.err.find("script"), std::string::npos) << o.err;
    }
}

TEST(DrillTest, ASecondStartThatCannotReachTheFirstSaysSoAndLeaves) {
    TempDir storage;
    write(storage.path() / "UserPrefs.json", R"({"setupDone": "1", "RunCount": "3"})");
    const int fd = ::open((storage.path() / "tapdown.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0); // the first instance
    const auto before = folderSnapshot(storage.path());
    const Outcome o = run({app(storage.path()), storage.path()});
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("already running"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("does not answer"), std::string::npos) << o.err;
    EXPECT_EQ(folderSnapshot(storage.path()), before);
    ::close(fd);
    EXPECT_EQ(run({app(storage.path()), storage.path()}).code, 0);
}

TEST(DrillTest, ASecondStartHandsItsNotificationToTheRunningOneAndLeaves) {
    TempDir storage;
    write(storage.path() / "UserPrefs.json", R"({"setupDone": "1", "RunCount": "3"})");
    // This test is the first instance: it holds the lock and listens as the app does.
    const int fd = ::open((storage.path() / "tapdown.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    platform::InstanceChannel first(storage.path());
    ASSERT_TRUE(first.listening()) << first.reason();
    const auto before = folderSnapshot(storage.path());
    auto second = std::async(std::launch::async, [&] {
        return run({app(storage.path(), {"--from-notification", "regular"}), storage.path()});
    });
    std::vector<std::vector<std::string>> received;
    while (received.empty() && second.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        received = first.poll();
    const Outcome o = second.get();
    EXPECT_EQ(o.code, 0) << o.err;
    ASSERT_EQ(received.size(), 1u);
    const auto& args = received[0];
    const auto extra = std::find(args.begin(), args.end(), "--from-notification");
    ASSERT_NE(extra, args.end());
    ASSERT_NE(extra + 1, args.end());
    EXPECT_EQ(*(extra + 1), "regular");
    EXPECT_EQ(folderSnapshot(storage.path()), before);
    ::close(fd);
}

TEST(DrillTest, AnIncompletePackageIsOneClearMessageAtStart) {
    TempDir package;
    // Only an empty sound folder exists. The one message must therefore name a missing folder and
    // a missing file together, not stop at the first.
    fs::create_directories(package.path() / "assets" / "snd");
    TempDir storage;
    Launch l{app(storage.path()), storage.path()};
    l.package = package.path();
    const Outcome o = run(l);
    EXPECT_EQ(o.code, 1);
    for (const char* part : {"incomplete", "assets/trainers", "locale/en_US/LocalizedStrings.txt"})
        EXPECT_NE(o.err.find(part), std::string::npos) << part << "\n" << o.err;
    EXPECT_NE(slurp(storage.path() / "debug.log").find("incomplete"), std::string::npos);
}

TEST(DrillTest, AnAnalyticsLogThatCannotBeWrittenIsAnError) {
    TempDir storage;
    // The parent folder does not exist, so opening the log fails even for root, whom file
    // permissions would not stop.
    const Outcome o = run({app(storage.path() / "s", {"--analytics-log", "/nonexistent/folder/events.log"}), storage.path()});
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("analytics log"), std::string::npos) << o.err;
}

TEST(DrillTest, StorageThisUserCannotWriteOrReadIsLeftExactlyAsItIs) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to prepare another user's files";
    const uid_t nobody = 65534;
    struct Case {
        const char* name;
        mode_t folder, prefs;
        bool calibrates; // the user's own data could not be read
    };
    // In the first case others may read everything but create nothing in the folder. In the second
    // they may create and replace files, but only root can read the preferences.
    const Case cases[] = {
        {"a read-only folder", 0755, 0644, false},
        {"preferences left by a run with sudo", 0777, 0600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ::chmod(dir.path().c_str(), 0755);
        const fs::path storage = dir.path() / "tapdown";
        fs::create_directory(storage);
        write(storage / "UserPrefs.json", R"({"setupDone": "1", "maxPushups": "8", "RunCount": "3"})");
        write(storage / "WorkoutHistory.his", "0%1767100000000%9\n1%0%8\n2%0%9\n");
        ::chmod((storage / "UserPrefs.json").c_str(), c.prefs);
        ::chmod(storage.c_str(), c.folder);
        // Taken after the permissions are set and before the run, as root, so it also holds the
        // file the other user cannot read.
        const auto before = folderSnapshot(storage);
        Launch l{app(storage, {"--script", (kJourneys / "first-run.txt").string()}), dir.path()};
        l.user = nobody;
        // The working folder belongs to root, so the switched user could not create this one
        // during the run.
        fs::create_directory(dir.path() / "journeys-out");
        ::chmod((dir.path() / "journeys-out").c_str(), 0777);
        const Outcome o = run(l);
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_NE(o.err.find(c.calibrates ? "cannot read" : "is read-only"), std::string::npos) << o.err;
        auto after = folderSnapshot(storage);
        // The log and the lock file may appear where the folder is writable. Erasing a name that
        // is absent does nothing.
        after.erase("debug.log");
        after.erase("tapdown.lock");
        auto expected = before;
        if (c.calibrates) {
            // The user went through the calibration again in memory; only the plan ahead may change.
            EXPECT_EQ(after.at("UserPrefs.json"), before.at("UserPrefs.json"));
            // The row starting with 0 must survive byte for byte, while the rows "1%0%8" and
            // "2%0%9" may differ. at() throws if the file is gone, which fails the test too.
            EXPECT_TRUE(after.at("WorkoutHistory.his").starts_with("0%1767100000000%9\n"));
        } else {
            EXPECT_EQ(after, expected);
        }
    }
}

// The journeys by name ("first-run"), each its own case so that they run side by side.
std::vector<std::string> journeyNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kJourneys, ec))
        if (e.path().extension() == ".txt") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class KillAtEveryWrite : public ::testing::TestWithParam<std::string> {};

// Every durable write of a journey is one rename. SIGKILL just before rename N must leave the old
// version of that file, SIGKILL just after it (before the folder is synced) the new one, and either
// way the next start must read every file cleanly. Only the storage folder's calls are counted: a
// font cache that the libraries below the app update elsewhere is no write of the app's.
TEST_P(KillAtEveryWrite, LeavesTheOldOrTheNewFiles) {
    const auto tracer = strace();
    if (!tracer) GTEST_SKIP() << "strace is not installed";
    const fs::path journey = kJourneys / (GetParam() + ".txt");
    TempDir work;
    const fs::path workDir = fs::canonical(work.path());
    auto traced = [&](const fs::path& storage, const std::vector<std::string>& filter) {
        std::vector<std::string> a = {*tracer, "-f", "-qq", "-o", (storage.string() + ".trace")};
        a.insert(a.end(), filter.begin(), filter.end());
        for (const auto& s : app(storage, {"--script", journey.string()})) a.push_back(s);
        fs::create_directories(storage.string() + ".cwd");
        Launch l{a, storage.string() + ".cwd"};
        l.traced = true;
        // An empty font cache of its own: the font library writes (and renames) a new one outside the storage.
        l.cacheHome = storage.string() + ".cache";
        return run(l);
    };
    // The reference run: which file each rename in the storage folder replaces.
    const fs::path reference = workDir / "reference";
    const Outcome ref = traced(reference, {"-e", "trace=rename"});
    ASSERT_EQ(ref.code, 0) << ref.err;
    std::vector<std::string> targets;
    std::istringstream trace(slurp(reference.string() + ".trace"));
    for (std::string line; std::getline(trace, line);)
        if (auto at = line.find("\", \""); at != std::string::npos && line.find(reference.string() + "/") != std::string::npos)
            targets.push_back(fs::path(line.substr(at + 4, line.find('"', at + 4) - at - 4)).filename().string());
    ASSERT_FALSE(targets.empty());

    struct Kill {
        size_t write;
        bool afterRename;
        std::map<std::string, std::string> files;
        Outcome outcome;
    };
    std::vector<Kill> kills;
    for (size_t n = 1; n <= targets.size(); ++n)
        for (bool after : {false, true}) kills.push_back({n, after, {}, {}});
    auto drill = [&](Kill& k) {
        const fs::path storage = workDir / ("kill-" + std::to_string(k.write) + (k.afterRename ? "b" : "a"));
        // Before rename N, or before the folder sync that follows it (each write syncs its data, then the folder).
        const std::string inject = k.afterRename ? "inject=fsync:signal=KILL:when=" + std::to_string(2 * k.write)
                                                 : "inject=rename:signal=KILL:when=" + std::to_string(k.write);
        // strace counts only the calls on these paths: the folder, its files and their temporaries.
        std::vector<std::string> filter = {"-e", "trace=rename,fsync", "-e", inject, "-P", storage.string()};
        for (const auto& name : std::set<std::string>(targets.begin(), targets.end()))
            for (const std::string& file : {name, name + ".tmp"}) {
                filter.push_back("-P");
                filter.push_back((storage / file).string());
            }
        k.outcome = traced(storage, filter);
        k.files = folderSnapshot(storage);
        expectCleanRestart(storage, storage.filename().string());
    };
    for (size_t i = 0; i < kills.size(); i += 6) {
        std::vector<std::future<void>> batch;
        for (size_t j = i; j < std::min(kills.size(), i + 6); ++j)
            batch.push_back(std::async(std::launch::async, [&, j] { drill(kills[j]); }));
        for (auto& f : batch) f.get();
    }
    // Versions of each file in the order they were written, as the killed runs show them.
    std::map<std::string, std::string> current; // the last whole version of each file
    for (const Kill& k : kills) {
        const std::string& file = targets[k.write - 1];
        SCOPED_TRACE("write " + std::to_string(k.write) + (k.afterRename ? " after" : " before") + " rename of " + file);
        EXPECT_NE(k.outcome.code, 0) << "the run was not killed";
        const auto it = k.files.find(file);
        const std::string seen = it == k.files.end() ? "(absent)" : it->second;
        if (!k.afterRename) {
            EXPECT_EQ(seen, current.count(file) ? current[file] : "(absent)") << "not the old version";
            ASSERT_TRUE(k.files.count(file + ".tmp"));
            current[file] = k.files.at(file + ".tmp");
        } else {
            EXPECT_EQ(seen, current[file]) << "not the new version";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Journeys, KillAtEveryWrite, ::testing::ValuesIn(journeyNames()), [](const auto& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});
