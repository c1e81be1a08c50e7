#include "platform/StorageLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/Files.h"

namespace platform {

StorageLock::StorageLock(const std::filesystem::path& storageDir, const char* fileName) {
    const std::filesystem::path file = storageDir / fileName;
    // Readable by all, so a lock file left by another user (a run with sudo) can still be locked.
    std::string why;
    _fd = files::openStorageFile(file, O_RDWR | O_CREAT, 0644, &why);
    if (_fd < 0 && (errno == EACCES || errno == EROFS)) _fd = files::openStorageFile(file, O_RDONLY, 0, &why);
    if (_fd < 0) {
        _reason = file.string() + ": " + why;
        return;
    }
    while (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        _state = errno == EWOULDBLOCK ? State::Busy : State::Unavailable;
        _reason = file.string() + ": " + std::strerror(errno);
        ::close(_fd);
        _fd = -1;
        return;
    }
    _state = State::Held;
}

StorageLock::~StorageLock() {
    if (_fd >= 0) ::close(_fd);
}

} // namespace platform
