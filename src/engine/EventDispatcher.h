#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"

namespace engine {

// Names one registration; ids are never reused, so a stale token removes nothing.
struct ListenerToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const ListenerToken&) const = default;
};

using Listener = std::function<void(Event&)>;

// Synchronous named events. Listeners may add or remove listeners (their own included) while an
// event is being dispatched: removed ones are not called any more, added ones wait for the next event.
class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    // With an owner, registering the same (type, owner) again changes nothing and returns the first token.
    ListenerToken addEventListener(std::string_view type, Listener listener, const void* owner = nullptr);
    bool removeEventListener(ListenerToken token);
    void removeEventListener(std::string_view type, const void* owner);
    // Every listener of `type`, or every listener at all when `type` is empty.
    void removeEventListeners(std::string_view type = {});
    void removeEventListenersOf(const void* owner);
    bool hasEventListener(std::string_view type) const;
    bool hasEventListener(std::string_view type, const void* owner) const;

    // Bubbling events go on to bubbleParent() chain (computed before the first listener runs).
    void dispatchEvent(Event& event);
    void dispatchEventWith(std::string_view type, bool bubbles = false, std::any data = {});

protected:
    virtual EventDispatcher* bubbleParent() const { return nullptr; }

private:
    struct Entry {
        uint64_t id;
        const void* owner;
        std::shared_ptr<Listener> fn; // null once removed during a dispatch
    };
    struct Slot {
        std::string type;
        std::vector<Entry> entries;
    };
    Slot* findSlot(std::string_view type);
    const Slot* findSlot(std::string_view type) const;
    void invoke(Event& event);
    void compact();

    std::vector<Slot> _slots;
    int _dispatchDepth = 0;
    bool _needsCompact = false;
};

} // namespace engine
