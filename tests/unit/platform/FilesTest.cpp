/*
 * Checks file reading, replacing, setting aside and path resolution, and then the log, mostly on
 * real files in a temporary folder that each test makes for itself. Reads report a status and a
 * reason instead of waiting or returning part of a file, and writes go through a ".tmp" neighbour
 * that is renamed over the target. The log's file and echo settings are global, so the test that
 * changes them puts them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "platform/Log.h"
#include "support/SyscallSpy.h"
#include "support/TempDir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {
// The stream is a temporary that closes at the end of the statement, so the content is in the file
// before the next line runs.
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
} // namespace

TEST(FilesTest, ReadsOnlyRegularFilesWithinTheLimitAndNeverWaits) {
    TempDir dir;
    write(dir.path() / "small", "abc");
    write(dir.path() / "empty", "");
    write(dir.path() / "big", std::string(5000, 'x'));
    fs::create_directory(dir.path() / "folder");
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0); // no writer: a blocking open would hang
    // This device never reports an end, so a read that goes on until the end of the file would not
    // return.
    fs::create_symlink("/dev/zero", dir.path() / "endless");
    fs::create_symlink("small", dir.path() / "link");
    struct Case {
        const char* name;
        size_t limit;
        files::ReadStatus status;
        std::string text;
    };
    // The limit is inclusive: 5000 bytes pass with a limit of 5000 and fail with 4999, and then no
    // partial text comes back. Links are followed, and what counts is the kind of file they lead
    // to.
    const Case cases[] = {
        {"small", 100, files::ReadStatus::Ok, "abc"},
        {"link", 100, files::ReadStatus::Ok, "abc"},
        {"empty", 100, files::ReadStatus::Ok, ""},
        {"big", 5000, files::ReadStatus::Ok, std::string(5000, 'x')},
        {"big", 4999, files::ReadStatus::TooLarge, ""},
        {"missing", 100, files::ReadStatus::Missing, ""},
        {"folder", 100, files::ReadStatus::NotRegular, ""},
        {"fifo", 100, files::ReadStatus::NotRegular, ""},
        {"endless", 100, files::ReadStatus::NotRegular, ""},
    };
    for (const auto& c : cases) {
        const auto r = files::readFile(dir.path() / c.name, c.limit);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.text, c.text) << c.name;
        EXPECT_EQ(r.reason.empty(), c.status == files::ReadStatus::Ok) << c.name;
    }
}

TEST(FilesTest, ADurableWriteSyncsItsDataBeforeTheRenameAndTheFolderAfterIt) {
    TempDir dir;
    // The temporary folder may itself lie behind a link; the canonical path keeps the recorded and
    // the expected paths comparable.
    const fs::path folder = fs::canonical(dir.path());
    const fs::path file = folder / "UserPrefs.json";
    // Written before the spy exists, so that only the calls of the atomic write are recorded.
    write(file, "old");
    SyscallSpy spy;
    ASSERT_TRUE(files::writeAtomically(file, "new"));
    // The system calls themselves, with the kernel's answers.
    const std::vector<SyscallSpy::Call> expected = {
        {"fsync", file.string() + ".tmp", 0}, {"rename", file, 0}, {"fsync", folder, 0}};
    // Without the first sync a crash could leave the new name on incomplete data; without the last
    // one the rename itself could be lost.
    EXPECT_EQ(spy.callsUnder(folder), expected);
    EXPECT_EQ(files::readText(file), "new");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST(FilesTest, AStaleTemporaryIsReplacedNotWrittenThrough) {
    TempDir dir;
    const fs::path file = dir.path() / "h";
    // A temporary that is a link elsewhere (left by anyone): writing through it would change that file.
    write(dir.path() / "elsewhere", "keep");
    fs::create_symlink(dir.path() / "elsewhere", file.string() + ".tmp");
    ASSERT_TRUE(files::writeAtomically(file, "new"));
    EXPECT_EQ(files::readText(file), "new");
    EXPECT_EQ(files::readText(dir.path() / "elsewhere"), "keep");
}

TEST(FilesTest, DamagedCopiesWithinOneSecondEachKeepTheirOwnName) {
    TempDir dir;
    const fs::path file = dir.path() / "UserPrefs.json";
    // copyAside is given the content and needs no file, while moveAside takes the file itself
    // away. That is why the file is written anew in each round below and is gone at the end.
    ASSERT_TRUE(files::copyAside(file, "first", "is damaged"));
    ASSERT_TRUE(files::copyAside(file, "second", "is damaged"));
    for (const char* text : {"third", "fourth"}) {
        write(file, text);
        ASSERT_FALSE(files::moveAside(file, "is damaged").empty());
    }
    // Four entries are expected, so a copy that reused another's name and overwrote it would show
    // as a missing text.
    std::multiset<std::string> kept;
    for (const auto& [name, content] : folderSnapshot(dir.path()))
        if (name.starts_with("UserPrefs.json.damaged-")) kept.insert(content);
    EXPECT_EQ(kept, (std::multiset<std::string>{"first", "second", "third", "fourth"}));
    EXPECT_FALSE(fs::exists(file));
}

TEST(FilesTest, PathsResolveOnlyInsideTheirFolder) {
    TempDir dir;
    fs::create_directories(dir.path() / "atlas" / "sub");
    write(dir.path() / "atlas" / "page.jpg", "p");
    write(dir.path() / "secret", "s");
    fs::create_symlink(dir.path() / "secret", dir.path() / "atlas" / "sneaky.jpg");
    const fs::path atlas = dir.path() / "atlas";
    struct Case {
        const char* relative;
        bool inside;
    };
    // Being inside is about the place, not about existence: sub/page.jpg was never created and
    // still resolves. An empty path and "." mean the folder itself, which does not count as
    // inside.
    const Case cases[] = {
        {"page.jpg", true},
        {"sub/page.jpg", true},
        {"sub/../page.jpg", true},
        {"../secret", false},
        {"../../../../etc/passwd", false},
        {"/etc/passwd", false},
        {"sneaky.jpg", false}, // a link out of the folder
        {"", false},
        {".", false},
    };
    for (const auto& c : cases) EXPECT_EQ(files::resolveInside(atlas, c.relative).has_value(), c.inside) << c.relative;
    EXPECT_EQ(files::resolveInside(atlas, "sub/../page.jpg"), fs::canonical(atlas / "page.jpg"));
}

TEST(LogTest, ExcerptsEscapeControlBytesAndStayShort) {
    struct Case {
        std::string text;
        size_t max;
        std::string out;
    };
    // Line breaks and other control bytes become visible escapes, while tabs and UTF-8 letters
    // stay. Text over the maximum is cut, here to 5 characters, and followed by its full size in
    // bytes.
    const Case cases[] = {
        {"plain text", 200, "plain text"},
        {"tab\tkept, line\nbreak\r and \x1b[31m bell\x07", 200, "tab\tkept, line\\nbreak\\r and \\x1b[31m bell\\x07"},
        {"Grüße", 200, "Grüße"},
        {std::string(10'000'000, 'a'), 5, "aaaaa… (10000000 bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(excerpt(c.text, c.max), c.out);
}

TEST(LogTest, TheLogFileIsRotatedWithOneOldCopyKept) {
    TempDir dir;
    const fs::path file = dir.path() / "debug.log";
    write(file.string() + ".1", "the oldest copy");
    setLogEcho(false);
    setLogFile(file);
    const std::string line(1000, 'x');
    for (int i = 0; i < 2500; ++i) debugLog(line); // about 2.5 MB: two rotations
    debugLog(std::string(100'000, 'y'));            // one line never exceeds the line limit
    // Detaches the log from the temporary folder before the files are examined and the folder is
    // removed.
    setLogFile({});
    setLogEcho(true);
    EXPECT_LE(fs::file_size(file), LOG_FILE_LIMIT);
    EXPECT_LE(fs::file_size(file.string() + ".1"), LOG_FILE_LIMIT);
    // More than half the limit proves that ".1" holds a rotated log and no longer the short text
    // written at the start.
    EXPECT_GT(fs::file_size(file.string() + ".1"), LOG_FILE_LIMIT / 2);
    const std::string last = *files::readText(file);
    EXPECT_NE(last.find("… (100000 bytes)\n"), std::string::npos);
    EXPECT_LT(last.size(), LOG_FILE_LIMIT);
}
