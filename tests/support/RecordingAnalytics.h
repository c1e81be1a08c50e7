#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/AnalyticsBackend.h"

// Keeps every report so tests can compare them with the expected table.
class RecordingAnalytics final : public platform::AnalyticsBackend {
public:
    struct Report {
        std::string kind; // "start", "screen" or "event"
        std::string category;
        std::string action; // the screen name for "screen", the property id for "start"
        std::optional<double> value;
    };
    bool available = true;
    std::vector<Report> reports;

    bool isAvailable() const override { return available; }
    void start(const std::string& propertyId) override { reports.push_back({"start", "", propertyId, {}}); }
    void screenView(const std::string& name) override { reports.push_back({"screen", "", name, {}}); }
    void event(const std::string& category, const std::string& action, std::optional<double> value) override {
        reports.push_back({"event", category, action, value});
    }
    // "category/action" (with "=value" when there is one) of every event, in order.
    std::vector<std::string> events() const;
    std::vector<std::string> screens() const;
};
