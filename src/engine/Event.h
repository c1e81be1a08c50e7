#pragma once
#include <any>
#include <string>
#include <string_view>

namespace engine {

class EventDispatcher;
class TouchEvent;

// A named event with one optional value. Lives only for the length of a synchronous dispatch.
class Event {
public:
    static inline const std::string ADDED = "added";
    static inline const std::string ADDED_TO_STAGE = "addedToStage";
    static inline const std::string REMOVED = "removed";
    static inline const std::string REMOVED_FROM_STAGE = "removedFromStage";
    static inline const std::string COMPLETE = "complete";
    static inline const std::string CHANGE = "change";
    static inline const std::string RESIZE = "resize";
    static inline const std::string TRIGGERED = "triggered";
    static inline const std::string TOUCH = "touch";

    explicit Event(std::string type, bool bubbles = false, std::any data = {})
        : _type(std::move(type)), _data(std::move(data)), _bubbles(bubbles) {}
    virtual ~Event() = default;

    const std::string& type() const { return _type; }
    bool bubbles() const { return _bubbles; }
    const std::any& data() const { return _data; }
    // The value when it holds a T, else the fallback.
    template <class T> T dataAs(T fallback = T{}) const {
        const T* v = std::any_cast<T>(&_data);
        return v ? *v : fallback;
    }

    // Where the event was dispatched, and whose listeners run now (differs while bubbling).
    EventDispatcher* target() const { return _target; }
    EventDispatcher* currentTarget() const { return _currentTarget; }

    // Finish the listeners of the current target, then stop bubbling.
    void stopPropagation() { _stopped = true; }
    // Stop at once, even before the current target's other listeners.
    void stopImmediatePropagation() { _stopped = _stoppedNow = true; }
    bool isPropagationStopped() const { return _stopped; }

    virtual const TouchEvent* asTouchEvent() const { return nullptr; }

private:
    friend class EventDispatcher;
    std::string _type;
    std::any _data;
    bool _bubbles;
    bool _stopped = false, _stoppedNow = false;
    EventDispatcher* _target = nullptr;
    EventDispatcher* _currentTarget = nullptr;
};

} // namespace engine
