/*
 * Reads, writes and sets aside files through POSIX calls, reporting failure by return value and,
 * in most of the writers, a log line. Reads go through `readFile`, which checks type and size on
 * the open descriptor before taking in the bytes; `readText` adds the logging. `writeAtomically`
 * builds a temporary beside the target and renames it into place, and `copyAside` relies on it.
 * Two process-wide slots, each under its own mutex, hold the injected write fault consulted before
 * such a write and the hook run after it.
 */
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace platform::files {
namespace {

struct FaultSlot {
    std::mutex mutex;
    WriteFault fault;
};
FaultSlot& faultSlot() {
    static FaultSlot slot; // a test seam, not app state
    return slot;
}

struct WrittenSlot {
    std::mutex mutex;
    DurableWriteHook hook;
};
WrittenSlot& writtenSlot() {
    static WrittenSlot slot;
    return slot;
}

// Owns one descriptor and closes it on scope exit, so early returns need no cleanup. Copying is
// deleted because two owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : _fd(fd) {}
    ~Fd() {
        if (_fd >= 0) ::close(_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return _fd; }
    // Closes now: a close can report a write that did not reach the disk.
    [[nodiscard]] bool close() {
        // The member becomes -1 before closing, so the destructor cannot close a number that may
        // already belong to another file. With nothing open the result is true.
        const int fd = std::exchange(_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int _fd;
};

int injectedFault(const fs::path& file) {
    WriteFault fault;
    {
        auto& slot = faultSlot();
        std::lock_guard lock(slot.mutex);
        // Copied under the lock and called after it is released, so an injector may itself call
        // `setWriteFault` without deadlocking.
        fault = slot.fault;
    }
    return fault ? fault(file) : 0;
}

const char* kindOf(mode_t mode) {
    return S_ISDIR(mode) ? "is a folder" : S_ISFIFO(mode) ? "is a FIFO" : "is not a regular file";
}

ReadResult failed(ReadStatus status, std::string reason) {
    ReadResult r;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

} // namespace

int openStorageFile(const fs::path& path, int flags, mode_t mode, std::string* reason) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        // Saved first, because building the reason may change errno, which the caller reads after
        // the -1.
        const int err = errno;
        if (reason) *reason = err == ELOOP ? "is a symbolic link" : std::strerror(err);
        errno = err;
        return -1;
    }
    struct stat st{};
    // `st` starts zeroed, so below a mode of 0 means fstat itself failed and errno has the cause;
    // a nonzero mode means the wrong kind of file, reported as EINVAL.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno;
        if (reason) *reason = st.st_mode ? kindOf(st.st_mode) : std::strerror(err);
        ::close(fd);
        errno = st.st_mode ? EINVAL : err;
        return -1;
    }
    return fd;
}

ReadResult readFile(const fs::path& path, size_t maxBytes, Links links) {
    // Non-blocking: opening a FIFO with no writer would otherwise wait for one.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0)));
    if (fd.get() < 0) {
        const int err = errno;
        if (err == ELOOP && links == Links::Refuse) return failed(ReadStatus::NotRegular, "is a symbolic link");
        // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either and
        // counts as missing.
        return failed(err == ENOENT || err == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable,
                      std::strerror(err));
    }
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0) return failed(ReadStatus::Unreadable, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return failed(ReadStatus::NotRegular, kindOf(st.st_mode));
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (st.st_size < 0 || uint64_t(st.st_size) > maxBytes)
        return failed(ReadStatus::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
    // Back to blocking reads: a regular file never waits, and EAGAIN must not end it early.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    ReadResult out;
    out.text.resize(size_t(st.st_size));
    size_t have = 0;
    // For a 10-byte file the first read fills the buffer, which then grows to 4096; the next read
    // returns 0 and the text is cut back to 10. Starting from the stated size alone would miss
    // bytes appended meanwhile.
    for (;;) {
        // The file may grow while it is read: read one byte past the limit to notice.
        if (have == out.text.size()) out.text.resize(std::min(maxBytes + 1, std::max<size_t>(have * 2, 4096)));
        // Still full after the resize means `maxBytes + 1` bytes are in, which the check after the
        // loop turns into TooLarge.
        if (have == out.text.size()) break;
        const ssize_t n = ::read(fd.get(), out.text.data() + have, out.text.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(ReadStatus::Unreadable, std::strerror(errno));
        }
        if (n == 0) break;
        have += size_t(n);
    }
    if (have > maxBytes) return failed(ReadStatus::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
    out.text.resize(have);
    out.status = ReadStatus::Ok;
    return out;
}

std::optional<std::string> readText(const fs::path& path, size_t maxBytes, Links links) {
    ReadResult r = readFile(path, maxBytes, links);
    if (r.ok()) return std::move(r.text);
    if (r.status != ReadStatus::Missing) debugLog("cannot read " + path.string() + ": " + r.reason);
    return std::nullopt;
}

bool exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::optional<std::vector<std::string>> listDir(const fs::path& dir) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        names.push_back(it->path().filename().string());
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool ensureDir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The answer comes from what is there now, since `create_directories` also returns false when
    // the folder already exists.
    return fs::is_directory(dir, ec);
}

std::optional<fs::path> resolveInside(const fs::path& dir, const std::string& relative) {
    const fs::path rel(relative);
    if (relative.empty() || rel.is_absolute() || relative.find('\0') != std::string::npos) return std::nullopt;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(dir, ec);
    if (ec) return std::nullopt;
    // Resolves `..` and existing links before the comparison, so a link inside `dir` that points
    // elsewhere is judged by its target.
    const fs::path full = fs::weakly_canonical(base / rel, ec);
    if (ec) return std::nullopt;
    // With base /a/b, "x/../y" gives "y" and passes, while "../c" gives "../c" and is refused. A
    // result of "." is the folder itself, refused too.
    const fs::path inside = full.lexically_relative(base);
    if (inside.empty() || *inside.begin() == ".." || inside == ".") return std::nullopt;
    return full;
}

// Loops because write may take only part of the data: 100 bytes with 60 taken leaves `p` 60
// further on and 40 to go. On false, errno still holds the cause.
static bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

// Truncates the target in place, so a failure can leave it partly written. Neither the injected
// fault nor the durable-write hook applies here.
bool writeWhole(const fs::path& path, const std::string& data) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        debugLog("write failed: cannot open " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd.get(), data);
    const int err = errno;
    // `close` stands first so that it runs even after a failed write.
    ok = fd.close() && ok;
    if (!ok) debugLog("write failed: " + path.string() + ": " + std::strerror(err ? err : errno));
    return ok;
}

bool writeAtomically(const fs::path& path, const std::string& data, const std::function<bool()>& beforeRename) {
    const fs::path tmp = path.string() + ".tmp";
    // Logs and then hands the cause back to the caller in errno.
    const auto fail = [](int err, const std::string& what) {
        debugLog("write failed: " + what + ": " + std::strerror(err));
        // Set after logging, which may change errno.
        errno = err;
        return false;
    };
    // Comes before any change on disk, so an injected failure leaves both the target and an old
    // temporary as they were.
    if (const int err = injectedFault(path)) return fail(err, "cannot create " + tmp.string());
    // A temporary left by a crash (or by another user) is replaced, never written through.
    ::unlink(tmp.c_str());
    std::string reason;
    // O_EXCL makes the open fail if the name has reappeared since the unlink. The 0600 mode passes
    // to the target with the rename.
    int fd = openStorageFile(tmp, O_WRONLY | O_CREAT | O_EXCL, 0600, &reason);
    if (fd < 0) {
        const int err = errno;
        debugLog("write failed: cannot create " + tmp.string() + ": " + reason);
        errno = err;
        return false;
    }
    bool ok = writeAll(fd, data);
    int err = ok ? 0 : errno;
    if (ok) {
        // The data must reach the disk before the rename; otherwise a crash could leave the new
        // name on incomplete content.
        ok = ::fsync(fd) == 0;
        if (!ok) err = errno;
    }
    // Closes in either case, but a close error counts only when nothing failed earlier, so the
    // first cause is the one reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail(err, tmp.string());
    }
    // The temporary stays behind here, as after a crash; the next write to this path removes it.
    if (beforeRename && !beforeRename()) return false;
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        return fail(err, "cannot replace " + path.string());
    }
    fs::path dir = path.parent_path();
    // A bare file name has no parent path, and its folder is the current one.
    if (dir.empty()) dir = ".";
    // Syncing the folder is what makes the rename itself last through a power loss.
    if (const Fd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dfd.get() >= 0) {
        ::fsync(dfd.get());
    }
    DurableWriteHook hook;
    {
        auto& slot = writtenSlot();
        std::lock_guard lock(slot.mutex);
        // Copied out so the hook runs unlocked and may write files or replace itself.
        hook = slot.hook;
    }
    if (hook) hook(path);
    return true;
}

WriteFault setWriteFault(WriteFault fault) {
    auto& slot = faultSlot();
    std::lock_guard lock(slot.mutex);
    // After the swap the parameter holds the previous injector, which is returned so a test can
    // restore it. An empty function turns injection off.
    std::swap(slot.fault, fault);
    return fault;
}

DurableWriteHook setAfterDurableWrite(DurableWriteHook hook) {
    auto& slot = writtenSlot();
    std::lock_guard lock(slot.mutex);
    std::swap(slot.hook, hook);
    return hook;
}

// Gives "x.damaged-1700000000", then "x.damaged-1700000000-1", "-2" and so on while the name is
// taken, so several damaged copies within one second stay apart.
static fs::path asideName(const fs::path& path) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const std::string base = path.string() + ".damaged-" + std::to_string(stamp);
    fs::path aside = base;
    for (int i = 1; files::exists(aside); ++i) aside = base + "-" + std::to_string(i);
    return aside;
}

bool copyAside(const fs::path& path, const std::string& text, const std::string& why) {
    const fs::path aside = asideName(path);
    // Being an ordinary atomic write, the copy is also subject to the injected fault and triggers
    // the durable-write hook.
    if (!writeAtomically(aside, text)) {
        debugLog("could not keep a copy of damaged " + path.string());
        return false;
    }
    debugLog(path.filename().string() + " " + why + "; the original is kept as " + aside.filename().string());
    return true;
}

fs::path moveAside(const fs::path& path, const std::string& why) {
    const fs::path aside = asideName(path);
    std::error_code ec;
    // A rename within the same folder, so no content is copied; the durable-write hook does not
    // run for it.
    fs::rename(path, aside, ec);
    if (ec) {
        debugLog("could not move damaged " + path.string() + " aside: " + ec.message());
        return {};
    }
    debugLog(path.filename().string() + " " + why + "; kept as " + aside.filename().string());
    return aside;
}

} // namespace platform::files
