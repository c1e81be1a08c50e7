#include "platform/Log.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <vector>

namespace platform {
namespace {
struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool echo = true;
    LogSink sink;
};
LogState& state() {
    static LogState s; // process-wide output channel, not app state
    return s;
}
} // namespace

void debugLog(const std::string& line) {
    auto& s = state();
    LogSink sink;
    {
        std::lock_guard lock(s.mutex);
        if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
        if (s.file.is_open()) {
            s.file << line << '\n';
            s.file.flush();
        }
        sink = s.sink;
    }
    if (sink) sink(line);
}

void setLogFile(const std::filesystem::path& file) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (!file.empty()) s.file.open(file, std::ios::app);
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
