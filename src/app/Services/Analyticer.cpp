/*
 * Passes events and screen views to the platform's analytics backend. The constructor asks once
 * whether it is available and starts it; the tracking calls rely on that stored answer.
 */
#include "Services/Analyticer.h"

#include "AppContext.h"
#include "BuildSettings.h"
#include "platform/Log.h"
#include "platform/Platform.h"

// _context must be initialised before _available, whose initialiser already reaches the backend
// through it.
Analyticer::Analyticer(AppContext& context) : _context(context), _available(backend().isAvailable()) {
    if (!_available) {
        platform::debugLog("Analytics works only on iOS or Android");
        return;
    }
    backend().start(TAPDOWN_ANALYTICS_ID);
    backend().screenView("App Start");
}

platform::AnalyticsBackend& Analyticer::backend() { return _context.platform().analytics(); }

Analyticer& Analyticer::getInst() { return AppContext::current().instance<Analyticer>(); }

void Analyticer::trackEvent(const std::string& category, const std::string& action, std::optional<double> numValue) {
    if (_available) backend().event(category, action, numValue);
}

void Analyticer::trackScreen(const std::string& name) {
    if (_available) backend().screenView(name);
}
