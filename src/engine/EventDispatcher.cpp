/*
 * Stores listeners in one slot per event type and calls them synchronously, in the order they were
 * added. Removing one only empties its function; compact() erases such entries, and slots left
 * without any, once this dispatcher has no dispatch running. invoke() relies on that to walk by
 * index while listeners add and remove. A bubbling event visits a chain of dispatchers collected
 * beforehand, until a listener stops it.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>

namespace engine {

namespace {
uint64_t nextListenerId() {
    // Shared by all dispatchers so a token never matches another registration anywhere.
    static uint64_t next = 0;
    // The first id is 1, which leaves 0 to mean an empty token.
    return ++next;
}
} // namespace

EventDispatcher::Slot* EventDispatcher::findSlot(std::string_view type) {
    for (auto& s : _slots)
        if (s.type == type) return &s;
    return nullptr;
}

const EventDispatcher::Slot* EventDispatcher::findSlot(std::string_view type) const {
    for (const auto& s : _slots)
        if (s.type == type) return &s;
    return nullptr;
}

ListenerToken EventDispatcher::addEventListener(std::string_view type, Listener listener, const void* owner) {
    if (!listener) return {};
    Slot* slot = findSlot(type);
    if (!slot) {
        _slots.push_back({std::string(type), {}});
        slot = &_slots.back();
    }
    // The new function is discarded when the owner is already registered. An entry emptied during
    // a running dispatch does not count, so an owner can remove itself and register again at once.
    // Without an owner, duplicates are allowed.
    if (owner) {
        for (const auto& e : slot->entries)
            if (e.fn && e.owner == owner) return {e.id};
    }
    const uint64_t id = nextListenerId();
    slot->entries.push_back({id, owner, std::make_shared<Listener>(std::move(listener))});
    return {id};
}

bool EventDispatcher::removeEventListener(ListenerToken token) {
    if (!token) return false;
    for (auto& s : _slots) {
        for (auto& e : s.entries) {
            if (e.id == token.id && e.fn) {
                // Emptying the entry is enough to silence it; compact() erases it now, or does
                // nothing while a dispatch runs and leaves it to the end of that.
                e.fn.reset();
                _needsCompact = true;
                compact();
                return true;
            }
        }
    }
    return false;
}

void EventDispatcher::removeEventListener(std::string_view type, const void* owner) {
    Slot* slot = findSlot(type);
    if (!slot) return;
    for (auto& e : slot->entries) {
        if (e.owner == owner && e.fn) {
            e.fn.reset();
            _needsCompact = true;
        }
    }
    compact();
}

void EventDispatcher::removeEventListeners(std::string_view type) {
    for (auto& s : _slots) {
        if (!type.empty() && s.type != type) continue;
        for (auto& e : s.entries)
            e.fn.reset();
        _needsCompact = true;
    }
    compact();
}

void EventDispatcher::removeEventListenersOf(const void* owner) {
    for (auto& s : _slots) {
        for (auto& e : s.entries) {
            if (e.owner == owner && e.fn) {
                e.fn.reset();
                _needsCompact = true;
            }
        }
    }
    compact();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    const Slot* slot = findSlot(type);
    return slot && std::any_of(slot->entries.begin(), slot->entries.end(), [](const Entry& e) { return bool(e.fn); });
}

bool EventDispatcher::hasEventListener(std::string_view type, const void* owner) const {
    const Slot* slot = findSlot(type);
    return slot && std::any_of(slot->entries.begin(), slot->entries.end(),
                               [owner](const Entry& e) { return e.fn && e.owner == owner; });
}

void EventDispatcher::compact() {
    // Entries are only erased outside a dispatch, so indices stay valid while listeners run.
    if (_dispatchDepth > 0 || !_needsCompact) return;
    _needsCompact = false;
    for (auto& s : _slots)
        std::erase_if(s.entries, [](const Entry& e) { return !e.fn; });
    // Erasing a slot shifts those behind it, so this too must wait until no invoke() holds a slot
    // index.
    std::erase_if(_slots, [](const Slot& s) { return s.entries.empty(); });
}

void EventDispatcher::invoke(Event& event) {
    size_t slotIndex = 0;
    for (; slotIndex < _slots.size(); ++slotIndex)
        if (_slots[slotIndex].type == event.type()) break;
    if (slotIndex == _slots.size()) return;

    event._currentTarget = this;
    ++_dispatchDepth;
    // The slot is reached by index each time because a listener that registers a new type can make
    // `_slots` reallocate, which would break a reference.
    const size_t count = _slots[slotIndex].entries.size(); // listeners added meanwhile wait for the next event
    for (size_t i = 0; i < count && !event._stoppedNow; ++i) {
        std::shared_ptr<Listener> fn = _slots[slotIndex].entries[i].fn; // survives its own removal
        if (fn) (*fn)(event);
    }
    --_dispatchDepth;
    // After a nested dispatch on the same dispatcher the depth is still above zero, so only the
    // outermost one really compacts.
    compact();
}

void EventDispatcher::dispatchEvent(Event& event) {
    // Keep this dispatcher alive for the whole dispatch: a listener may drop the last owner.
    const std::shared_ptr<EventDispatcher> self = weak_from_this().lock();
    event._target = this;
    if (!event.bubbles()) {
        invoke(event);
        return;
    }
    // The chain is fixed before any listener runs, so moving objects around does not change it.
    std::vector<std::shared_ptr<EventDispatcher>> guards;
    std::vector<EventDispatcher*> chain;
    for (EventDispatcher* d = this; d; d = d->bubbleParent()) {
        chain.push_back(d);
        // The guards keep chain members alive if a listener releases them. A dispatcher not held
        // by a shared_ptr yields no guard and must outlive the dispatch by other means.
        if (auto g = d->weak_from_this().lock()) guards.push_back(std::move(g));
    }
    for (EventDispatcher* d : chain) {
        d->invoke(event);
        // Checked between dispatchers only, so stopPropagation() lets the current one's remaining
        // listeners run.
        if (event._stopped) break;
    }
}

void EventDispatcher::dispatchEventWith(std::string_view type, bool bubbles, std::any data) {
    // Saves building an event nobody here would receive. A bubbling one must go on, since an
    // ancestor may listen even if this object does not.
    if (!bubbles && !hasEventListener(type)) return;
    Event event{std::string(type), bubbles, std::move(data)};
    dispatchEvent(event);
}

} // namespace engine
