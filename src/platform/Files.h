#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Small synchronous file helpers. Nothing throws: failures return empty/false and log one line.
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

// Reads a whole regular file of at most `maxBytes`. The file is opened without blocking, so a FIFO
// in its place is refused instead of hanging the caller. Logs nothing: the caller knows the context.
ReadResult readFile(const std::filesystem::path& path, size_t maxBytes = DEFAULT_READ_LIMIT);

// readFile's text, or nullopt with one log line naming the reason (a missing file is not logged).
std::optional<std::string> readText(const std::filesystem::path& path, size_t maxBytes = DEFAULT_READ_LIMIT);
bool exists(const std::filesystem::path& path);
// Names (not paths) of the entries of a folder, sorted; nullopt when it cannot be listed.
std::optional<std::vector<std::string>> listDir(const std::filesystem::path& dir);
bool ensureDir(const std::filesystem::path& dir);
// `relative` resolved inside `dir`: nullopt when it is absolute or climbs out of it, links followed.
std::optional<std::filesystem::path> resolveInside(const std::filesystem::path& dir, const std::string& relative);

// Writes `data` to `path` (created or truncated), checking every write and the close: a full
// disk or a device that takes nothing is a failure, with one log line.
bool writeWhole(const std::filesystem::path& path, const std::string& data);

// Replaces `path` with `data` so that a crash at any moment leaves the old or the new content:
// write a temporary file beside it, fsync it, rename it over the old one, fsync the folder.
// `beforeRename` (tests only) may return false to stop the write there, as a crash would.
bool writeAtomically(const std::filesystem::path& path, const std::string& data,
                     const std::function<bool()>& beforeRename = {});

// Tests: sees every step of writeAtomically that makes a write durable ("fsync", "rename",
// "fsync-dir"), with the file it acts on. Returns the previous observer.
using DurabilityObserver = std::function<void(const std::string& step, const std::filesystem::path& file)>;
DurabilityObserver setDurabilityObserver(DurabilityObserver observer);

// Runs `then` once the packaged `files` can be read: at once where the package is on disk; the
// browser build first fetches those it has not got yet (an atlas description brings its pages).
void whenAvailable(const std::vector<std::filesystem::path>& files, std::function<void()> then);
// True where the package arrives file by file (the browser): until then a packaged file is empty.
bool packageFetchedOnDemand();

// Keeps `text` (a damaged file's content) in a new file beside `path`, leaving `path` as it is;
// false when no copy could be written.
bool copyAside(const std::filesystem::path& path, const std::string& text, const std::string& why);

// Moves a damaged file aside (never deletes it); returns the new path or empty on failure.
std::filesystem::path moveAside(const std::filesystem::path& path, const std::string& why);

} // namespace files
} // namespace platform
