#include "platform/Log.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Files.h"

namespace platform {
namespace {
struct LogState {
    std::mutex mutex;
    std::filesystem::path path;
    int fd = -1;
    uintmax_t written = 0; // bytes in the current file
    bool echo = true;
    LogSink sink;
};
LogState& state() {
    static LogState s; // process-wide output channel, not app state
    return s;
}

void closeLogFile(LogState& s) {
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
}

// The log lies in private storage: a link, FIFO or device planted in its place is left alone.
void openLogFile(LogState& s) {
    std::string reason;
    s.fd = files::openStorageFile(s.path, O_WRONLY | O_CREAT | O_APPEND, 0600, &reason);
    if (s.fd < 0) {
        if (s.echo) std::fprintf(stderr, "not logging to %s: it %s\n", s.path.c_str(), reason.c_str());
        return;
    }
    struct stat st{};
    s.written = ::fstat(s.fd, &st) == 0 ? uintmax_t(st.st_size) : 0;
}

// A failed write (a full disk) loses the line, never the run.
void writeLine(int fd, const std::string& line) {
    std::string out = line + '\n';
    const char* p = out.data();
    size_t left = out.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= size_t(n);
    }
}

void rotate(LogState& s) {
    closeLogFile(s);
    std::error_code ec;
    std::filesystem::rename(s.path, s.path.string() + ".1", ec);
    openLogFile(s);
}

// Bytes a line keeps as they are: printable ASCII, tabs and UTF-8 sequences.
bool plain(unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7f); }

void escapeInto(std::string& out, unsigned char c) {
    static const char* hex = "0123456789abcdef";
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
}

// At most `maxBytes` of output (escapes included), then a note of the full length.
std::string clean(std::string_view text, size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 32);
    size_t i = 0;
    for (; i < text.size() && out.size() < maxBytes; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (plain(c)) out += char(c);
        else escapeInto(out, c);
    }
    if (i < text.size()) out += "… (" + std::to_string(text.size()) + " bytes)";
    return out;
}
} // namespace

std::string excerpt(std::string_view text, size_t maxBytes) { return clean(text, maxBytes); }

void debugLog(const std::string& raw) {
    const std::string line = clean(raw, LOG_LINE_LIMIT);
    auto& s = state();
    LogSink sink;
    {
        std::lock_guard lock(s.mutex);
        // Standard error may be a pipe whose reader is gone: SIGPIPE is ignored (see ProcessStart),
        // so the write just fails.
        if (s.echo) writeLine(STDERR_FILENO, line);
        if (s.fd >= 0) {
            if (s.written + line.size() + 1 > LOG_FILE_LIMIT) rotate(s);
            if (s.fd >= 0) {
                writeLine(s.fd, line);
                s.written += line.size() + 1;
            }
        }
        sink = s.sink;
    }
    if (sink) sink(line);
}

void setLogFile(const std::filesystem::path& file) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    closeLogFile(s);
    s.path = file;
    if (!file.empty()) openLogFile(s);
}

void setLogEcho(bool toStderr) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = toStderr;
}

LogSink setLogSink(LogSink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::swap(s.sink, sink);
    return sink;
}

LogCapture::LogCapture() {
    _previous = setLogSink([this](const std::string& line) {
        _lines.push_back(line);
        if (_previous) _previous(line);
    });
}

LogCapture::~LogCapture() { setLogSink(_previous); }

bool LogCapture::contains(const std::string& text) const {
    for (const auto& l : _lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace platform
