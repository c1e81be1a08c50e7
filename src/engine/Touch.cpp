/*
 * Answers where a touch is in a given object's space and whether it belongs to an object's
 * subtree, and filters an event's touches by those tests.
 */
#include "engine/Touch.h"

#include "engine/DisplayObjectContainer.h"

namespace engine {

Point Touch::getLocation(const DisplayObject& space) const {
    return space.globalToLocal(_global);
}

Point Touch::getPreviousLocation(const DisplayObject& space) const {
    return space.globalToLocal(_previous);
}

Point Touch::getMovement(const DisplayObject& space) const {
    // Both points are converted with the space as it is now, so movement of the space itself
    // between two touches does not show up.
    const Point now = getLocation(space), before = getPreviousLocation(space);
    return {now.x - before.x, now.y - before.y};
}

bool Touch::isTouching(const DisplayObject* object) const {
    if (!object) return false;
    // The lock keeps the target alive during the walk up its parents; an expired target matches
    // nothing.
    const auto t = _target.lock();
    for (const DisplayObject* o = t.get(); o; o = o->parent())
        if (o == object) return true;
    return false;
}

const Touch* TouchEvent::getTouch(const DisplayObject* target, std::optional<TouchPhase> phase, int id) const {
    for (const auto& t : _touches) {
        if (phase && t.phase() != *phase) continue;
        if (id != -1 && t.id() != id) continue;
        // The pointer refers into the event's own list and must not outlive the event.
        if (t.isTouching(target)) return &t;
    }
    return nullptr;
}

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* target, std::optional<TouchPhase> phase) const {
    std::vector<const Touch*> out;
    for (const auto& t : _touches)
        if ((!phase || t.phase() == *phase) && t.isTouching(target)) out.push_back(&t);
    return out;
}

} // namespace engine
