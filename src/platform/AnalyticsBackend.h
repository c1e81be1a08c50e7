#pragma once
#include <optional>
#include <string>

namespace platform {

// Where usage reports go. The desktop has no hosted service: its backend writes nothing unless a
// local event log was asked for.
class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual bool isAvailable() const = 0;
    virtual void start(const std::string& propertyId) = 0;
    virtual void screenView(const std::string& name) = 0;
    virtual void event(const std::string& category, const std::string& action, std::optional<double> value) = 0;
};

} // namespace platform
