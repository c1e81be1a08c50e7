/*
 * Keeps the subscriptions in one list, in the order they were added, and sends an event by first
 * noting the serials of the matching listeners and then looking each one up again just before its
 * call. Handlers may therefore add or remove listeners while an event is being sent.
 */
#include "Utils/EventSender.h"

#include <algorithm>

void EventSender::addEventListener(const std::string& type, const void* token, Handler handler) {
    for (const auto& l : _listeners)
        if (l.type == type && l.token == token) return;
    // Serials are not reused, so a listener removed and added again under the same type and token
    // during a send counts as new and waits for the next event.
    _listeners.push_back({type, token, std::move(handler), ++_nextSerial});
}

void EventSender::removeEventListener(const std::string& type, const void* token) {
    std::erase_if(_listeners, [&](const Listener& l) { return l.type == type && l.token == token; });
}

void EventSender::removeEventListeners(const void* token) {
    std::erase_if(_listeners, [&](const Listener& l) { return l.token == token; });
}

bool EventSender::hasEventListener(const std::string& type) const {
    return std::any_of(_listeners.begin(), _listeners.end(), [&](const Listener& l) { return l.type == type; });
}

void EventSender::dispatchEvent(const std::string& type, std::any data) {
    const Event event{type, std::move(data)};
    std::vector<uint64_t> due;
    for (const auto& l : _listeners)
        if (l.type == type) due.push_back(l.serial);
    for (uint64_t serial : due) {
        // A handler may have removed this listener (or others) meanwhile.
        auto it = std::find_if(_listeners.begin(), _listeners.end(),
                               [&](const Listener& l) { return l.serial == serial; });
        if (it == _listeners.end()) continue;
        Handler handler = it->handler; // the handler may remove itself while it runs
        handler(event);
    }
}
