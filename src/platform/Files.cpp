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

struct ObserverSlot {
    std::mutex mutex;
    DurabilityObserver observer;
};
ObserverSlot& observerSlot() {
    static ObserverSlot slot; // a test seam, not app state
    return slot;
}

void observe(const char* step, const fs::path& file) {
    DurabilityObserver observer;
    {
        auto& slot = observerSlot();
        std::lock_guard lock(slot.mutex);
        observer = slot.observer;
    }
    if (observer) observer(step, file);
}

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
        const int fd = std::exchange(_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int _fd;
};

ReadResult failed(ReadStatus status, std::string reason) {
    ReadResult r;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

} // namespace

ReadResult readFile(const fs::path& path, size_t maxBytes) {
    // Non-blocking: opening a FIFO with no writer would otherwise wait for one.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int err = errno;
        return failed(err == ENOENT || err == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable,
                      std::strerror(err));
    }
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0) return failed(ReadStatus::Unreadable, std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return failed(ReadStatus::NotRegular, S_ISDIR(st.st_mode)    ? "is a folder"
                                              : S_ISFIFO(st.st_mode) ? "is a FIFO"
                                                                     : "is not a regular file");
    if (st.st_size < 0 || uint64_t(st.st_size) > maxBytes)
        return failed(ReadStatus::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
    // Back to blocking reads: a regular file never waits, and EAGAIN must not end it early.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    ReadResult out;
    out.text.resize(size_t(st.st_size));
    size_t have = 0;
    for (;;) {
        // The file may grow while it is read: read one byte past the limit to notice.
        if (have == out.text.size()) out.text.resize(std::min(maxBytes + 1, std::max<size_t>(have * 2, 4096)));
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

std::optional<std::string> readText(const fs::path& path, size_t maxBytes) {
    ReadResult r = readFile(path, maxBytes);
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
    std::sort(names.begin(), names.end());
    return names;
}

bool ensureDir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

std::optional<fs::path> resolveInside(const fs::path& dir, const std::string& relative) {
    const fs::path rel(relative);
    if (relative.empty() || rel.is_absolute() || relative.find('\0') != std::string::npos) return std::nullopt;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(dir, ec);
    if (ec) return std::nullopt;
    const fs::path full = fs::weakly_canonical(base / rel, ec);
    if (ec) return std::nullopt;
    const fs::path inside = full.lexically_relative(base);
    if (inside.empty() || *inside.begin() == ".." || inside == ".") return std::nullopt;
    return full;
}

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

bool writeWhole(const fs::path& path, const std::string& data) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        debugLog("write failed: cannot open " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd.get(), data);
    const int err = errno;
    ok = fd.close() && ok;
    if (!ok) debugLog("write failed: " + path.string() + ": " + std::strerror(err ? err : errno));
    return ok;
}

bool writeAtomically(const fs::path& path, const std::string& data, const std::function<bool()>& beforeRename) {
    const fs::path tmp = path.string() + ".tmp";
    // A temporary left by a crash (or by another user) is replaced, never written through.
    ::unlink(tmp.c_str());
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        debugLog("write failed: cannot create " + tmp.string() + ": " + std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd.get(), data);
    if (ok) {
        ok = ::fsync(fd.get()) == 0;
        observe("fsync", tmp);
    }
    ok = fd.close() && ok;
    if (!ok) {
        debugLog("write failed: " + tmp.string() + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (beforeRename && !beforeRename()) return false;
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        debugLog("write failed: cannot replace " + path.string() + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    observe("rename", path);
    fs::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    if (const Fd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dfd.get() >= 0) {
        ::fsync(dfd.get());
        observe("fsync-dir", dir);
    }
    return true;
}

DurabilityObserver setDurabilityObserver(DurabilityObserver observer) {
    auto& slot = observerSlot();
    std::lock_guard lock(slot.mutex);
    std::swap(slot.observer, observer);
    return observer;
}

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
    fs::rename(path, aside, ec);
    if (ec) {
        debugLog("could not move damaged " + path.string() + " aside: " + ec.message());
        return {};
    }
    debugLog(path.filename().string() + " " + why + "; kept as " + aside.filename().string());
    return aside;
}

} // namespace platform::files
