/*
 * Tests the key-value store, the storage folders and the storage lock against real files in
 * temporary folders. The store tests give it files it cannot read or only partly understand, then
 * compare a snapshot of the folder to prove that the user's data was neither changed nor lost.
 * Permission checks mean nothing to root, so one test looks at its folder from a child process
 * with fewer rights. One test changes environment variables of the whole process and puts them
 * back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/StorageLock.h"
#include "support/TempDir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Runs `body` in a child process, as the user "nobody" when this one is root, and returns its
// result (0 to 127); 128 and up when the child could not run or change user.
int asUnprivilegedUser(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        constexpr uid_t nobody = 65534;
        // The group goes first: after setuid the process would no longer have the right to change
        // it. _exit keeps the child from running the exit handlers it inherited from the test
        // program.
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(200);
        ::_exit(body() & 127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return 255;
    // A signal gives 128 plus its number, for example 137 for SIGKILL (9), which no body can
    // return because its result is masked to 127.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

TEST(KeyValueStoreSafetyTest, AFileThatCannotBeReadIsLeftAloneAndTheStoreWorksInMemory) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    // Opening a FIFO without a writer can block, and /dev/zero never ends, so a store that simply
    // read its file would hang on these. The huge file is one byte over the limit.
    const Case cases[] = {
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"a huge file", [](const fs::path& f) { write(f, std::string(files::STORE_READ_LIMIT + 1, ' ')); }},
        {"another user's file",
         [](const fs::path& f) {
             // The content is valid, so only the missing permission can make the read fail.
             write(f, "{\"setupDone\": \"1\", \"maxPushups\": \"8\"}");
             ::chmod(f.c_str(), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "another user's file" && ::geteuid() == 0) continue; // root reads anything
        TempDir dir;
        const fs::path file = dir.path() / "UserPrefs.json";
        c.make(file);
        // Taken before the store is built, so that changes made by its constructor would show as
        // well.
        const auto before = folderSnapshot(dir.path());
        LogCapture log;
        KeyValueStore store(file);
        EXPECT_TRUE(store.readOnly());
        EXPECT_TRUE(log.contains("cannot read"));
        // A write succeeds in memory even though the store is read-only, and the single log line
        // expected below means it adds no complaint of its own.
        EXPECT_TRUE(store.set("setupDone", "0"));
        EXPECT_EQ(store.get("setupDone"), "0");
        EXPECT_EQ(folderSnapshot(dir.path()), before);
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST(KeyValueStoreSafetyTest, AReadOnlyStoreReadsItsFileAndNeverChangesIt) {
    TempDir dir;
    const fs::path file = dir.path() / "UserPrefs.json";
    // The second text is cut short and cannot be parsed, so none of its values are taken over, not
    // even the intact setupDone.
    for (const std::string text : {"{\"setupDone\": \"1\"}", "{\"setupDone\": \"1\", trunc"}) {
        write(file, text);
        KeyValueStore store(file, true);
        store.set("RunCount", "2");
        EXPECT_EQ(store.get("RunCount"), "2");
        EXPECT_EQ(store.get("setupDone"), text.find("trunc") != std::string::npos ? std::nullopt : std::optional<std::string>("1"));
        // The file is the only entry: a store opened read-only does not put a damaged file aside
        // either.
        EXPECT_EQ(folderSnapshot(dir.path()), (std::map<std::string, std::string>{{"UserPrefs.json", text}}));
    }
}

TEST(KeyValueStoreSafetyTest, ValuesThatAreNotTextsAreKeptInACopyBeforeTheFirstRewrite) {
    TempDir dir;
    const fs::path file = dir.path() / "UserPrefs.json";
    // RunCount is a number where the store expects a text. Language is fine and must still be
    // readable.
    const std::string original = "{\"RunCount\": 5, \"Language\": \"he_IL\"}";
    write(file, original);
    {
        KeyValueStore store(file);
        EXPECT_EQ(store.get("Language"), "he_IL");
        EXPECT_TRUE(store.set("RunCount", "1"));
    }
    int copies = 0;
    // Looks for the copy by the start of its name, since the rest is not fixed here. It has to
    // hold the original bytes, including the number that the rewrite replaces.
    for (const auto& [name, content] : folderSnapshot(dir.path()))
        if (name.starts_with("UserPrefs.json.damaged-")) {
            ++copies;
            EXPECT_EQ(content, original);
        }
    EXPECT_EQ(copies, 1);
    // A new store reads the value from disk, which proves that the rewrite happened.
    EXPECT_EQ(KeyValueStore(file).get("RunCount"), "1");
}

TEST(KeyValueStoreSafetyTest, ADamagedFileThatCannotBeKeptAsideMakesTheStoreReadOnlyAndIsNeverOverwritten) {
    // A name so long that no aside name fits beside it on the file system, while the temporary of a
    // rewrite still would: the copy fails and the rewrite would not.
    const std::string name = std::string(240, 'p') + ".json";
    // One text does not parse; the other does but holds a number. Both would lose data in a
    // rewrite, so both need the copy that fails here.
    for (const std::string damaged : {"{\"setupDone\": \"1\", trunc", "{\"setupDone\": \"1\", \"RunCount\": 5}"}) {
        SCOPED_TRACE(damaged);
        TempDir dir;
        const fs::path file = dir.path() / name;
        write(file, damaged);
        LogCapture log;
        KeyValueStore store(file);
        EXPECT_TRUE(store.readOnly());
        EXPECT_TRUE(log.contains("could not"));
        EXPECT_TRUE(store.set("RunCount", "1"));
        EXPECT_EQ(store.get("RunCount"), "1");
        EXPECT_EQ(folderSnapshot(dir.path()), (std::map<std::string, std::string>{{name, damaged}}));
    }
}

TEST(PathsTest, StorageFoldersAreOpenedReadOnlyOrNotAtAll) {
    TempDir dir;
    write(dir.path() / "aFile", "x");
    // Starts as true, so the check for false below proves that the call set it.
    bool readOnly = true;
    EXPECT_EQ(Paths::openStorageDir(dir.path() / "new" / "tapdown", &readOnly), dir.path() / "new" / "tapdown");
    EXPECT_FALSE(readOnly);
    EXPECT_TRUE(fs::is_directory(dir.path() / "new" / "tapdown"));
    // A plain file in the folder's place gives an empty path, and the file keeps its content.
    EXPECT_EQ(Paths::openStorageDir(dir.path() / "aFile", &readOnly), fs::path());
    EXPECT_EQ(files::readText(dir.path() / "aFile"), "x");
    // A folder this user may only read. Root writes into any folder: then a child process looks at it
    // as an unprivileged user.
    ::chmod(dir.path().c_str(), 0755);
    // The parent was just opened to mode 0755 so that the unprivileged child can pass through it
    // to this folder.
    const fs::path locked = dir.path() / "locked";
    fs::create_directory(locked);
    write(locked / "UserPrefs.json", "{\"setupDone\": \"1\"}");
    ::chmod(locked.c_str(), 0555);
    const auto before = folderSnapshot(locked);
    // The child has its own copy of memory, so its findings come back only through the exit code,
    // one bit per failed check: 0 means all is well, 6 that the folder was used but neither
    // flagged nor logged as read-only.
    const int seen = asUnprivilegedUser([&] {
        LogCapture log;
        bool onlyRead = false;
        const bool same = Paths::openStorageDir(locked, &onlyRead) == locked;
        return (same ? 0 : 1) | (onlyRead ? 0 : 2) | (log.contains("is read-only") ? 0 : 4);
    });
    EXPECT_EQ(seen & 1, 0) << "the folder is not used";
    EXPECT_EQ(seen & 2, 0) << "the folder is not reported as read-only";
    EXPECT_EQ(seen & 4, 0) << "no log line says so";
    // Needed besides the three bit checks: 200, the code for a failed change of user, has none of
    // the bits 1, 2 and 4 set and would pass them all.
    EXPECT_LT(seen, 8) << "the child did not run";
    EXPECT_EQ(folderSnapshot(locked), before);
    ::chmod(locked.c_str(), 0755);
}

// The XDG rules: a relative XDG_DATA_HOME is ignored (the agent resolves its folder the same way).
TEST(PathsTest, TheDefaultStorageFollowsTheXdgRules) {
    // Copies the value, because the pointer from getenv may no longer be valid after setenv. An
    // unset variable stays distinct from an empty one.
    const auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        fs::path storage;
    };
    // Only an absolute XDG_DATA_HOME counts; relative, empty and unset ones fall back to HOME.
    // With neither usable, the result is an empty path.
    const Case cases[] = {
        {"/data", "/home/u", "/data/tapdown"},
        {"data", "/home/u", "/home/u/.local/share/tapdown"},
        {"./data", "/home/u", "/home/u/.local/share/tapdown"},
        {"", "/home/u", "/home/u/.local/share/tapdown"},
        {nullptr, "/home/u", "/home/u/.local/share/tapdown"},
        {"rel", nullptr, ""},
    };
    for (const auto& c : cases) {
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(Paths::defaultStorageDir(), c.storage) << (c.xdg ? c.xdg : "(unset)");
    }
    // The environment belongs to the whole process, so later tests would otherwise see the last
    // case's values.
    xdg ? ::setenv("XDG_DATA_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
}

TEST(PathsTest, MissingPackagePartsAreNamed) {
    TempDir dir;
    fs::create_directories(dir.path() / "assets" / "snd");
    write(dir.path() / "assets" / "splash.jpg", "");
    // Files and folders both count as present, even the empty splash.jpg. A missing folder does
    // not hide the missing file under it: both are named, in the order asked.
    EXPECT_EQ(Paths::missingFrom(dir.path(), {"assets", "assets/snd", "assets/splash.jpg", "locale", "locale/x.txt"}),
              (std::vector<std::string>{"locale", "locale/x.txt"}));
}

TEST(StorageLockTest, OneHolderPerFolderUntilItLetsGo) {
    TempDir dir;
    auto first = std::make_unique<StorageLock>(dir.path());
    EXPECT_EQ(first->state(), StorageLock::State::Held);
    {
        // The second lock is refused although it is in the same process, so the lock belongs to
        // the object and not to the process.
        StorageLock second(dir.path());
        EXPECT_EQ(second.state(), StorageLock::State::Busy);
    }
    first.reset();
    StorageLock third(dir.path());
    EXPECT_EQ(third.state(), StorageLock::State::Held);
    // A folder that does not exist is reported apart from Busy, so a caller can tell "someone else
    // has it" from "no lock is possible here".
    StorageLock none(dir.path() / "no" / "such" / "folder");
    EXPECT_EQ(none.state(), StorageLock::State::Unavailable);
}
