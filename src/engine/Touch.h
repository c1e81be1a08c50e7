#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/Event.h"
#include "engine/Geometry.h"

namespace engine {

class DisplayObject;

enum class TouchPhase { BEGAN, MOVED, STATIONARY, ENDED };

// One finger (or the mouse). Its target is what was hit when it began, kept until it ends.
class Touch {
public:
    explicit Touch(int id = 0) : _id(id) {}

    int id() const { return _id; }
    TouchPhase phase() const { return _phase; }
    float globalX() const { return _global.x; }
    float globalY() const { return _global.y; }
    Point global() const { return _global; }
    Point previousGlobal() const { return _previous; }
    double timestamp() const { return _timestamp; }
    std::shared_ptr<DisplayObject> target() const { return _target.lock(); }

    // Positions in the space of `space`.
    Point getLocation(const DisplayObject& space) const;
    Point getPreviousLocation(const DisplayObject& space) const;
    Point getMovement(const DisplayObject& space) const;
    // True when the target is `object` or inside it.
    bool isTouching(const DisplayObject* object) const;

private:
    friend class TouchProcessor;
    int _id;
    TouchPhase _phase = TouchPhase::BEGAN;
    Point _global, _previous;
    double _timestamp = 0;
    std::weak_ptr<DisplayObject> _target;
};

// "touch", bubbling from the touched object up to the stage. Holds every active touch: the one that
// changed with its phase, the others STATIONARY.
class TouchEvent : public Event {
public:
    explicit TouchEvent(std::vector<Touch> touches) : Event(Event::TOUCH, true), _touches(std::move(touches)) {}

    const std::vector<Touch>& touches() const { return _touches; }
    // The first touch on `target` (or inside it), in `phase` if given, with `id` if not -1.
    const Touch* getTouch(const DisplayObject* target, std::optional<TouchPhase> phase = std::nullopt,
                          int id = -1) const;
    std::vector<const Touch*> getTouches(const DisplayObject* target,
                                         std::optional<TouchPhase> phase = std::nullopt) const;
    bool interactsWith(const DisplayObject* target) const { return getTouch(target) != nullptr; }

    const TouchEvent* asTouchEvent() const override { return this; }

private:
    std::vector<Touch> _touches;
};

} // namespace engine
