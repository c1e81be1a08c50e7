#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Small synchronous file helpers. Nothing throws: failures return empty/false (never to be dropped)
// and log one line.
namespace files {

// Read limits, far above any real file of each kind.
constexpr size_t DEFAULT_READ_LIMIT = 64u << 20;
constexpr size_t STORE_READ_LIMIT = 4u << 20;    // a key-value store
constexpr size_t HISTORY_READ_LIMIT = 64u << 20; // one short line per workout
constexpr size_t SCRIPT_READ_LIMIT = 16u << 20;
constexpr size_t ATLAS_READ_LIMIT = 16u << 20; // an atlas description
constexpr size_t LOCALE_READ_LIMIT = 4u << 20;

enum class ReadStatus {
    Ok,
    Missing,    // no such file
    NotRegular, // a folder, FIFO, socket or device: never read, never waited on
    TooLarge,   // larger than the caller's limit
    Unreadable, // permissions or an I/O error
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string text;
    std::string reason; // why it was not read, for the log
    bool ok() const { return status == ReadStatus::Ok; }
};

// Whether the last component of a path may be a symbolic link. Files in private storage are never
// reached through one: a link planted there (by another user, for a root run) must not redirect a
// read or a write; packaged files may be links (distributions link shared fonts and sounds).
enum class Links { Follow, Refuse };

// The one way a file in private storage is opened (by the app and by the reminder agent): the last
// component is never followed when it is a link, the open never blocks (a FIFO in the file's place),
// the descriptor is close-on-exec and no terminal becomes the controlling one, and only a regular
// file is accepted. -1 otherwise, with errno set and `reason` (when given) saying why for the log.
// `flags` are the access mode plus O_CREAT, O_EXCL, O_TRUNC or O_APPEND as needed.
int openStorageFile(const std::filesystem::path& path, int flags, mode_t mode = 0600, std::string* reason = nullptr);

// Reads a whole regular file of at most `maxBytes`. The file is opened without blocking, so a FIFO
// in its place is refused instead of hanging the caller. Logs nothing: the caller knows the context.
[[nodiscard]] ReadResult readFile(const std::filesystem::path& path, size_t maxBytes = DEFAULT_READ_LIMIT,
                                  Links links = Links::Follow);

// readFile's text, or nullopt with one log line naming the reason (a missing file is not logged).
[[nodiscard]] std::optional<std::string> readText(const std::filesystem::path& path,
                                                  size_t maxBytes = DEFAULT_READ_LIMIT, Links links = Links::Follow);
[[nodiscard]] bool exists(const std::filesystem::path& path);
// Names (not paths) of the entries of a folder, sorted; nullopt when it cannot be listed.
[[nodiscard]] std::optional<std::vector<std::string>> listDir(const std::filesystem::path& dir);
[[nodiscard]] bool ensureDir(const std::filesystem::path& dir);
// `relative` resolved inside `dir`: nullopt when it is absolute or climbs out of it, links followed.
[[nodiscard]] std::optional<std::filesystem::path> resolveInside(const std::filesystem::path& dir, const std::string& relative);

// Writes `data` to `path` (created or truncated), checking every write and the close: a full
// disk or a device that takes nothing is a failure, with one log line.
[[nodiscard]] bool writeWhole(const std::filesystem::path& path, const std::string& data);

// Replaces `path` with `data` so that a crash at any moment leaves the old or the new content:
// write a temporary file beside it, fsync it, rename it over the old one, fsync the folder.
// `beforeRename` (tests only) may return false to stop the write there, as a crash would. On failure
// errno holds the cause (ENOSPC for a full disk, EROFS or EACCES for storage that takes no writes).
[[nodiscard]] bool writeAtomically(const std::filesystem::path& path, const std::string& data,
                     const std::function<bool()>& beforeRename = {});

// Tests: makes writeAtomically fail as a full or read-only disk would. The injector sees each file
// about to be written and returns the errno to fail it with, or 0 to let it through. Returns the
// previous injector.
using WriteFault = std::function<int(const std::filesystem::path& file)>;
WriteFault setWriteFault(WriteFault fault);

// Runs after each writeAtomically that replaced its file, with that file: the browser build copies
// its storage to IndexedDB then. Returns the previous hook.
using DurableWriteHook = std::function<void(const std::filesystem::path& file)>;
DurableWriteHook setAfterDurableWrite(DurableWriteHook hook);

// Runs `then` once the packaged `files` can be read: at once where the package is on disk; the
// browser build first fetches those it has not got yet (an atlas description brings its pages).
void whenAvailable(const std::vector<std::filesystem::path>& files, std::function<void()> then);
// True where the package arrives file by file (the browser): until then a packaged file is empty.
bool packageFetchedOnDemand();

// Keeps `text` (a damaged file's content) in a new file beside `path`, leaving `path` as it is;
// false when no copy could be written.
[[nodiscard]] bool copyAside(const std::filesystem::path& path, const std::string& text, const std::string& why);

// Moves a damaged file aside (never deletes it); returns the new path or empty on failure.
[[nodiscard]] std::filesystem::path moveAside(const std::filesystem::path& path, const std::string& why);

} // namespace files
} // namespace platform
