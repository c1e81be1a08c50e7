#include "platform/LocalEventLogAnalytics.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace platform {
namespace {

std::string isoTime(int64_t epochMillis) {
    const time_t seconds = time_t(epochMillis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(epochMillis % 1000));
    return buf;
}

} // namespace

LocalEventLogAnalytics::LocalEventLogAnalytics(const Clock& clock, const std::filesystem::path& logFile)
    : _clock(clock) {
    if (logFile.empty()) return;
    _out.reset(std::fopen(logFile.c_str(), "ae"));
    if (!_out) debugLog("analytics log: cannot open " + logFile.string() + "; not logging");
}

void LocalEventLogAnalytics::start(const std::string& propertyId) { write("start", propertyId); }

void LocalEventLogAnalytics::screenView(const std::string& name) { write("screen", name); }

void LocalEventLogAnalytics::event(const std::string& category, const std::string& action,
                                   std::optional<double> value) {
    write("category", category, action, value);
}

void LocalEventLogAnalytics::write(const std::string& key, const std::string& text, const std::string& action,
                                   std::optional<double> value) {
    if (!_out) return;
    nlohmann::ordered_json line;
    line["time"] = isoTime(_clock.epochMillis());
    line[key] = text;
    if (key == "category") line["action"] = action;
    if (value) {
        // Whole numbers as integers (1, not 1.0), so the log reads as the app counts.
        if (std::trunc(*value) == *value && std::abs(*value) < 9e15) line["value"] = int64_t(*value);
        else line["value"] = *value;
    }
    // A text that is not UTF-8 must not stop the log: replace what cannot be written.
    const std::string out = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    if (std::fwrite(out.data(), 1, out.size(), _out.get()) != out.size() || std::fflush(_out.get()) != 0) {
        // A full disk or a device that takes nothing: said once, and no half lines after it.
        debugLog("analytics log: a write failed; not logging any more this run");
        _out.reset();
    }
}

} // namespace platform
