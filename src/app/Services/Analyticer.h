#pragma once
#include <optional>
#include <string>

class AppContext;
namespace platform {
class AnalyticsBackend;
}

// Usage reports (screen views, events of category, action and optional value) to the platform's
// analytics backend. Where the backend is not available every call does nothing.
class Analyticer {
public:
    explicit Analyticer(AppContext& context);
    static Analyticer& getInst();

    void trackEvent(const std::string& category, const std::string& action, std::optional<double> numValue = {});
    void trackScreen(const std::string& name);

private:
    platform::AnalyticsBackend& backend();

    // The backend is looked up on each call, so one set on the platform later is never left dangling.
    AppContext& _context;
    bool _available;
};
