#include "platform/InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr const char* REPLY = "ok";
constexpr int REPLY_WAIT_MS = 5000; // the first may be busy with a frame or a start-up step
constexpr int READ_WAIT_MS = 250;

// The socket's address through the folder's descriptor, so a storage path of any length fits and
// nothing on the way is looked up again.
bool addressIn(int dir, sockaddr_un& address, std::string& reason) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::string path = "/proc/self/fd/" + std::to_string(dir) + "/" + InstanceChannel::FILE_NAME;
    if (path.size() >= sizeof address.sun_path) {
        reason = "socket path too long";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string errorText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Only a process of the same user may talk to a Tapdown.
bool sameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

bool waitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, ms);
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

// One start's arguments: each ends in a zero byte. Read on the main thread, so a sender that
// stalls gets READ_WAIT_MS in all, not per piece.
std::vector<std::string> readArgs(int fd) {
    std::string data;
    char buffer[4096];
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(READ_WAIT_MS);
    auto left = [&] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        return int(std::max<int64_t>(0, ms.count()));
    };
    while (data.size() < InstanceChannel::MAX_MESSAGE && waitFor(fd, POLLIN, left())) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        data.append(buffer, size_t(n));
    }
    std::vector<std::string> args;
    for (size_t start = 0, end; (end = data.find('\0', start)) != std::string::npos; start = end + 1)
        args.push_back(data.substr(start, end - start));
    return args;
}

} // namespace

InstanceChannel::InstanceChannel(const std::filesystem::path& storageDir) {
    _dir = ::open(storageDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (_dir < 0) {
        _reason = errorText(storageDir.c_str());
        return;
    }
    struct stat st {};
    if (::fstatat(_dir, FILE_NAME, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // Left by a run that was killed: the lock says nobody listens on it. Anything else by that
        // name is not ours to remove.
        if (!S_ISSOCK(st.st_mode) && !S_ISLNK(st.st_mode)) {
            _reason = std::string(FILE_NAME) + " in the storage folder is not a socket";
            return;
        }
        if (::unlinkat(_dir, FILE_NAME, 0) != 0) {
            _reason = errorText("cannot remove the old socket");
            return;
        }
    }
    sockaddr_un address;
    if (!addressIn(_dir, address, _reason)) return;
    _listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (_listen < 0) {
        _reason = errorText("socket");
        return;
    }
    // Made private from the start: no moment in which another user could connect.
    const mode_t previous = ::umask(0177);
    const int bound = ::bind(_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int bindError = errno;
    ::umask(previous);
    if (bound != 0 || ::listen(_listen, 8) != 0) {
        errno = bound != 0 ? bindError : errno;
        _reason = errorText("cannot listen");
        ::close(_listen);
        _listen = -1;
        return;
    }
    if (::fstatat(_dir, FILE_NAME, &st, AT_SYMLINK_NOFOLLOW) == 0) _inode = st.st_ino;
}

InstanceChannel::~InstanceChannel() {
    if (_listen >= 0) {
        ::close(_listen);
        // Removed only while it is still the one this run made.
        struct stat st {};
        if (::fstatat(_dir, FILE_NAME, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == _inode)
            ::unlinkat(_dir, FILE_NAME, 0);
    }
    if (_dir >= 0) ::close(_dir);
}

std::vector<std::vector<std::string>> InstanceChannel::poll() {
    std::vector<std::vector<std::string>> starts;
    if (_listen < 0) return starts;
    for (;;) {
        const int fd = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            break; // EAGAIN: nobody else waiting
        }
        if (sameUser(fd)) {
            starts.push_back(readArgs(fd));
            [[maybe_unused]] const ssize_t sent = ::send(fd, REPLY, std::strlen(REPLY), MSG_NOSIGNAL);
        }
        ::close(fd);
    }
    return starts;
}

bool InstanceChannel::handOver(const std::filesystem::path& storageDir, const std::vector<std::string>& args,
                               std::string& reason) {
    const int dir = ::open(storageDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        reason = errorText(storageDir.c_str());
        return false;
    }
    struct stat st {};
    sockaddr_un address;
    int fd = -1;
    bool ok = false;
    if (::fstatat(dir, FILE_NAME, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        reason = "it has no " + std::string(FILE_NAME);
    } else if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
        reason = std::string(FILE_NAME) + " is not its socket";
    } else if (addressIn(dir, address, reason)) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            reason = errorText("it does not answer");
        } else if (!sameUser(fd)) {
            reason = "its socket belongs to another user";
        } else {
            std::string message;
            for (const auto& a : args)
                message.append(a).push_back('\0');
            size_t sent = 0;
            while (sent < message.size()) {
                const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                sent += size_t(n);
            }
            ::shutdown(fd, SHUT_WR);
            char reply[8] = {};
            const bool answered = sent == message.size() && waitFor(fd, POLLIN, REPLY_WAIT_MS) &&
                                  ::read(fd, reply, sizeof reply - 1) == ssize_t(std::strlen(REPLY));
            ok = answered && std::strcmp(reply, REPLY) == 0;
            if (!ok) reason = "it did not take the request";
        }
    }
    if (fd >= 0) ::close(fd);
    ::close(dir);
    return ok;
}

} // namespace platform
