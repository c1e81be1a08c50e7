/*
 * Puts an fsync and a rename of its own in front of the C library's. Each one finds the next
 * definition once through dlsym, calls it, and notes name, path and result in one process-wide
 * record if a spy is alive. Spies hold no data themselves: their count switches the noting on, and
 * callsUnder copies the matching calls out of the shared record.
 */
#include "support/SyscallSpy.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <ostream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The mutex guards `calls`. `spies` is atomic so that a call made with no spy alive returns
// without taking the lock.
struct Record {
    std::mutex mutex;
    std::vector<SyscallSpy::Call> calls;
    std::atomic<int> spies{0};
};
Record& record() {
    static Record r; // a test seam, not app state
    return r;
}

void note(const char* name, fs::path path, int result) {
    Record& r = record();
    if (r.spies.load() == 0) return;
    std::lock_guard lock(r.mutex);
    r.calls.push_back({name, std::move(path), result});
}

fs::path pathOfFd(int fd) {
    std::error_code ec;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
}

template <class F> F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    const fs::path path = record().spies.load() ? pathOfFd(fd) : fs::path();
    const int result = real(fd);
    note("fsync", path, result);
    return result;
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    const int result = real(from, to);
    if (record().spies.load()) {
        std::error_code ec;
        // Resolved after the real call, when the new name exists, and in the same way as the
        // folder in callsUnder, so the two compare as text.
        note("rename", fs::weakly_canonical(to, ec), result);
    }
    return result;
}

SyscallSpy::SyscallSpy() {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    // Only the step from 0 to 1 clears the list, so a nested spy keeps what the outer one has
    // seen.
    if (r.spies++ == 0) r.calls.clear();
}

SyscallSpy::~SyscallSpy() {
    --record().spies;
}

std::vector<SyscallSpy::Call> SyscallSpy::callsUnder(const fs::path& dir) const {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    std::vector<Call> out;
    std::error_code ec;
    const std::string prefix = fs::weakly_canonical(dir, ec).string();
    for (const auto& c : r.calls)
        if (c.path.string().starts_with(prefix)) out.push_back(c);
    return out;
}

void PrintTo(const SyscallSpy::Call& call, std::ostream* out) {
    *out << call.name << "(" << call.path.string() << ") = " << call.result;
}
