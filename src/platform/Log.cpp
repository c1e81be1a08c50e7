/*
 * Turns each message into one bounded line and passes it to stderr, a log file and a sink,
 * whichever are set. The settings live in one process-wide LogState; debugLog() and the setters
 * lock its mutex, and the file helpers rely on their caller holding it. LogCapture takes the sink
 * slot for its lifetime and forwards lines to the sink it displaced.
 */
#include "platform/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace platform {
namespace {
struct LogState {
    std::mutex mutex;
    std::filesystem::path path;
    FILE* file = nullptr;  // close-on-exec, so no child process holds the log open
    uintmax_t written = 0; // bytes in the current file
    bool echo = true;
    LogSink sink;
};
LogState& state() {
    static LogState s; // process-wide output channel, not app state
    return s;
}

void openLogFile(LogState& s) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(s.path, ec);
    // Bytes left by earlier runs count towards the limit too; a file that does not exist yet
    // counts as 0.
    s.written = ec ? 0 : size;
    s.file = std::fopen(s.path.c_str(), "ae");
}

void closeLogFile(LogState& s) {
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void rotate(LogState& s) {
    closeLogFile(s);
    std::error_code ec;
    // Replaces an earlier ".1", so one old file is kept. If the rename fails, openLogFile() finds
    // the old size again and the next line makes another attempt.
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
    // The limit is tested before each byte, so a four-character escape can overshoot it by up to
    // three.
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
        if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
        if (s.file) {
            if (s.written + line.size() + 1 > LOG_FILE_LIMIT) rotate(s);
            // Checked again because rotate() may have failed to reopen the file.
            if (s.file) {
                std::fputs(line.c_str(), s.file);
                std::fputc('\n', s.file);
                std::fflush(s.file);
                s.written += line.size() + 1;
            }
        }
        // Copied under the lock but called after its release: the mutex is not recursive, so a
        // sink that logs or changes a setting would otherwise deadlock.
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

// Puts back the sink found at construction, so nested captures must end in the reverse order of
// their creation.
LogCapture::~LogCapture() { setLogSink(_previous); }

bool LogCapture::contains(const std::string& text) const {
    for (const auto& l : _lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace platform
