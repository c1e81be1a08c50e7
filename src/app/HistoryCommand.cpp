/*
 * Exports the workout history to a CSV file or merges a file into it, from the command line. Both
 * commands open a Session first, which locks the storage and sets up the platform and the app
 * context, and they touch the history only if it reports no problem. Results go to `out`, reasons
 * for failure to `err`, and the return value is the exit code. An import prints its preview first
 * and changes the history only when `yes` is set.
 */
#include "HistoryCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "AppContext.h"
#include "Exercising/HistoryTransfer.h"
#include "Exercising/WorkoutHistory.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/StorageLock.h"

namespace HistoryCommand {
namespace {

// The storage, opened and locked as the app does, so that a running app's history (kept in its
// memory and saved by it) is never read half-saved or written behind its back.
struct Session {
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<platform::StorageLock> lock;
    std::unique_ptr<AppContext> context;
    // Empty means the session can be used. Otherwise platform and context are null, so callers
    // must test this before anything else.
    std::string problem;

    explicit Session(const std::filesystem::path& storage) {
        platform::Paths paths;
        paths.storageDir = platform::Paths::openStorageDir(storage, &paths.storageReadOnly);
        if (!paths.hasStorage()) {
            problem = "no storage folder";
            return;
        }
        // Taken before the log file and the context are opened, so a storage in use by a running
        // app is left before either is set up.
        lock = std::make_unique<platform::StorageLock>(paths.storageDir);
        if (lock->state() == platform::StorageLock::State::Busy) {
            problem = "Tapdown is running with the storage " + paths.storageDir.string() + "; close it first";
            return;
        }
        // A storage that can only be read cannot take a log file, but the session goes on without
        // one.
        if (!paths.storageReadOnly) platform::setLogFile(paths.storageDir / "debug.log");
        platform = std::make_unique<platform::Platform>(std::make_unique<platform::SystemClock>(), paths, false);
        context = std::make_unique<AppContext>(*platform);
    }
    ~Session() {
        context.reset(); // before the platform it refers to
    }
};

} // namespace

int exportHistory(const std::filesystem::path& storage, const std::filesystem::path& file, std::FILE* out,
                  std::FILE* err) {
    Session session(storage);
    if (!session.problem.empty()) {
        std::fprintf(err, "tapdown: %s\n", session.problem.c_str());
        return 1;
    }
    const auto& records = WorkoutHistory::getInst().records();
    // The whole text is made before the file is created, so a failure here leaves no file behind.
    const std::string csv = HistoryTransfer::toCsv(records);
    // O_EXCL: a file already there, or a link in its place, is refused, never written through.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        std::fprintf(err, "tapdown: cannot write %s: %s\n", file.c_str(),
                     errno == EEXIST ? "the file exists (it is never replaced)" : std::strerror(errno));
        return 1;
    }
    size_t written = 0;
    // write may take fewer bytes than asked: if 4096 of 10000 go out, the next round starts at
    // 4096. An interrupted call is repeated; a result of 0 ends the loop, which could otherwise
    // spin forever.
    while (written < csv.size()) {
        const ssize_t n = ::write(fd, csv.data() + written, csv.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += size_t(n);
    }
    // fsync runs only after a full write, and makes disk errors show before success is reported.
    // The close below runs in either case, so the descriptor does not leak.
    const bool ok = written == csv.size() && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // The partial file is removed; left in place, it would make the next attempt fail because the
    // file exists.
    if (!ok || !closed) {
        std::fprintf(err, "tapdown: cannot write %s: %s\n", file.c_str(), std::strerror(errno));
        ::unlink(file.c_str());
        return 1;
    }
    int done = 0;
    // Counts finished workouts, not records: 12 records with 9 done report 9.
    for (const auto& r : records) done += r.isDone();
    std::fprintf(out, "%d workouts written to %s\n", done, file.c_str());
    return 0;
}

int importHistory(const std::filesystem::path& storage, const std::filesystem::path& file, bool yes, std::FILE* out,
                  std::FILE* err) {
    Session session(storage);
    if (!session.problem.empty()) {
        std::fprintf(err, "tapdown: %s\n", session.problem.c_str());
        return 1;
    }
    auto& history = WorkoutHistory::getInst();
    const auto reading = HistoryTransfer::readFile(file, session.platform->clock().epochMillis());
    if (reading.refusal != HistoryTransfer::Refusal::None) {
        std::fprintf(err, "tapdown: %s is not imported: %s\n", file.c_str(), reading.reason.c_str());
        return 1;
    }
    // Worked out before any merge, so the counts describe the history as it stood, with or without
    // `yes`.
    const auto preview = HistoryTransfer::preview(reading, history.records());
    if (preview.added > 0)
        std::fprintf(out, "%d new workouts from %s to %s\n", preview.added,
                     HistoryTransfer::localDate(preview.first).c_str(), HistoryTransfer::localDate(preview.last).c_str());
    else
        std::fprintf(out, "no new workouts\n");
    if (preview.known > 0) std::fprintf(out, "%d already in the history\n", preview.known);
    if (!reading.skipped.empty())
        std::fprintf(out, "%zu rows skipped: lines %s\n", reading.skipped.size(),
                     HistoryTransfer::lineList(reading.skipped, reading.skipped.size()).c_str());
    // Tested after the skipped rows are printed, so the user sees why nothing was left. A file
    // whose workouts are all known already is no error and passes this test.
    if (reading.workouts.empty()) {
        std::fprintf(err, "tapdown: %s holds no workout that can be taken\n", file.c_str());
        return 1;
    }
    // The trial run ends here with exit code 0, the history unchanged.
    if (!yes) {
        if (preview.added > 0) std::fprintf(out, "nothing changed; add --yes to import them\n");
        return 0;
    }
    const int added = history.mergeImported(reading.workouts);
    // The count returned by the merge does not tell whether saving worked; changes still unsaved
    // are taken as a failed save.
    if (history.hasUnsavedChanges()) {
        std::fprintf(err, "tapdown: the history could not be saved; nothing was imported\n");
        return 1;
    }
    std::fprintf(out, "%d workouts imported\n", added);
    return 0;
}

} // namespace HistoryCommand
