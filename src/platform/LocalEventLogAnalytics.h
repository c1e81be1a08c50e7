#pragma once
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/AnalyticsBackend.h"

namespace platform {

class Clock;

// The desktop's analytics backend. There is no hosted service: with no log file it is unavailable
// and does nothing; with one it appends one JSON object per report line by line, e.g.
// {"time":"2026-01-01T12:00:00.000Z","category":"WORKOUT","action":"SetNum ","value":1}.
class LocalEventLogAnalytics final : public AnalyticsBackend {
public:
    LocalEventLogAnalytics(const Clock& clock, const std::filesystem::path& logFile = {});

    bool isAvailable() const override { return _out != nullptr; }
    void start(const std::string& propertyId) override;
    void screenView(const std::string& name) override;
    void event(const std::string& category, const std::string& action, std::optional<double> value) override;

private:
    void write(const std::string& key, const std::string& text, const std::string& action = {},
               std::optional<double> value = {});

    const Clock& _clock;
    struct Close {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<FILE, Close> _out; // close-on-exec
};

} // namespace platform
