/*
 * Listens for key-down events from construction to destruction and passes the back key to the
 * current callback.
 */
#include "Services/Backer.h"

#include "AppContext.h"
#include "Tapdown.h"
#include "engine/Event.h"
#include "platform/RuntimeClient.h"

Backer::Backer() {
    _keyToken = Tapdown::appEvents().addEventListener(Tapdown::KEY_DOWN, [this](engine::Event& e) { onKey(e.dataAs<int>(0)); });
}

Backer::~Backer() {
    // The event source is touched only while a context is current.
    if (AppContext::hasCurrent()) Tapdown::appEvents().removeEventListener(_keyToken);
}

Backer& Backer::getInst() { return AppContext::current().instance<Backer>(); }

void Backer::onKey(int keyCode) {
    // With no callback set, the back key is ignored.
    if (keyCode != platform::KEY_BACK || !_cb) return;
    auto callback = _cb; // the callback may replace itself
    callback();
}
