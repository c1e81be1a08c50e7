#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The debug log: one plain line per message, on stderr and in a log file once one is set.
// Tests install a sink to read what was logged.
using LogSink = std::function<void(const std::string&)>;

void debugLog(const std::string& line);
void setLogFile(const std::filesystem::path& file);
void setLogEcho(bool toStderr);
// Returns the previous sink so scoped captures can nest.
LogSink setLogSink(LogSink sink);

// Collects every line logged while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return _lines; }
    bool contains(const std::string& text) const;
    void clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
    LogSink _previous;
};

} // namespace platform
