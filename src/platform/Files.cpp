#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace platform::files {

std::optional<std::string> readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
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

bool writeAtomically(const fs::path& path, const std::string& data, const std::function<bool()>& beforeRename) {
    const fs::path tmp = path.string() + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        debugLog("write failed: cannot create " + tmp.string() + ": " + std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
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
    fs::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

fs::path moveAside(const fs::path& path, const std::string& why) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    fs::path aside = path.string() + ".damaged-" + std::to_string(stamp);
    for (int i = 1; files::exists(aside); ++i) aside = path.string() + ".damaged-" + std::to_string(stamp) + "-" + std::to_string(i);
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
