#include "platform/StorageSync.h"

#include "platform/Log.h"

namespace platform {

void StorageSync::request() {
    if (_running) {
        _again = true;
        return;
    }
    begin();
}

void StorageSync::begin() {
    _running = true;
    _again = false;
    _failed = false;
    ++_started;
    // A start that completes at once must not find a copy still marked running.
    _start([this](bool ok) { finished(ok); });
}

void StorageSync::finished(bool ok) {
    _running = false;
    if (!ok) {
        _failed = true;
        debugLog("storage: the copy to lasting storage failed; the next write tries again");
    }
    if (_again) {
        begin();
        return;
    }
    if (idle() && _onIdle) _onIdle();
}

} // namespace platform
