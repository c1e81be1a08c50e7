#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Named events with one optional value, sent synchronously to listeners. A listener is keyed by a
// token of the caller's choice (usually the listening object): subscribing the same type and token
// again has no effect, and removal takes exactly that subscription away.
class EventSender {
public:
    struct Event {
        std::string type;
        std::any data;
    };
    using Handler = std::function<void(const Event&)>;

    void addEventListener(const std::string& type, const void* token, Handler handler);
    void removeEventListener(const std::string& type, const void* token);
    // Every subscription of that token.
    void removeEventListeners(const void* token);
    bool hasEventListener(const std::string& type) const;
    // Listeners added while an event is being sent first hear the next one; removed ones hear no more.
    void dispatchEvent(const std::string& type, std::any data = {});

private:
    struct Listener {
        std::string type;
        const void* token;
        Handler handler;
        uint64_t serial;
    };
    std::vector<Listener> _listeners;
    uint64_t _nextSerial = 0;
};
