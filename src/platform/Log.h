#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The debug log: one plain line per message, on stderr and in a log file once one is set.
// Tests install a sink to read what was logged. Control bytes are escaped and very long lines cut,
// so one hostile input cannot flood the log; the file is rotated at LOG_FILE_LIMIT with one old copy
// ("debug.log.1") kept.
using LogSink = std::function<void(const std::string&)>;

constexpr uintmax_t LOG_FILE_LIMIT = 1u << 20;
constexpr size_t LOG_LINE_LIMIT = 4096;

void debugLog(const std::string& line);
void setLogFile(const std::filesystem::path& file);
void setLogEcho(bool toStderr);
// Returns the previous sink so scoped captures can nest.
LogSink setLogSink(LogSink sink);

// `text` fit to quote in a message: control bytes escaped (\n, \xNN), cut after about `maxBytes`
// bytes of output with a note of the full length.
std::string excerpt(std::string_view text, size_t maxBytes = 200);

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
