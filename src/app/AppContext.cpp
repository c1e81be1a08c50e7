/*
 * Makes contexts nest, each staying current until its own instances are destroyed.
 */
#include "AppContext.h"

AppContext::AppContext(platform::Platform& platform) : _platform(platform), _previous(s_current) { s_current = this; }

AppContext::~AppContext() {
    while (!_slots.empty()) _slots.pop_back(); // newest first
    s_current = _previous;
}
