/*
 * Steps a list of animatables by the frame's time while letting their callbacks add, remove or
 * purge entries in mid-pass. A removal empties a slot instead of shifting the vector, so the
 * running index stays valid. During a pass drop() parks the object in _dropped, and compact()
 * erases the holes and releases the parked objects once the outermost pass has ended. Lookups and
 * counts therefore have to cope with null slots.
 */
#include "engine/Juggler.h"

#include <algorithm>

#include "engine/DisplayObject.h"

namespace engine {

void Juggler::advanceTime(double seconds) {
    _elapsedTime += seconds;
    // A counter, not a flag: a callback may advance this same juggler again, and only the
    // outermost pass may compact.
    ++_iterating;
    const size_t count = _objects.size(); // objects added meanwhile start next time
    // Objects removed meanwhile wait in _dropped until the pass ends, so a plain pointer is enough
    // here: no reference count to touch per object and frame.
    for (size_t i = 0; i < count && i < _objects.size(); ++i) {
        Animatable* object = _objects[i].get();
        if (!object) continue;
        object->advanceTime(seconds);
        // The callback may have emptied this slot, or add() may have reallocated the vector, so
        // the slot is looked up afresh by index.
        if (object->isFinished() && i < _objects.size() && _objects[i].get() == object) drop(_objects[i]);
    }
    --_iterating;
    compact();
}

void Juggler::drop(std::shared_ptr<Animatable>& slot) {
    if (!slot) return;
    if (_iterating > 0) _dropped.push_back(std::move(slot));
    slot.reset();
    _holes = true;
}

// Does nothing during a pass or without holes, so callers may call it after any change.
void Juggler::compact() {
    if (_iterating != 0 || !_holes) return;
    _holes = false;
    std::erase(_objects, nullptr);
    if (_dropped.empty()) return;
    // Their destructors may come back to this juggler.
    const auto dropped = std::move(_dropped);
    _dropped.clear();
}

// The juggler itself is refused because it would advance itself without end, a duplicate because
// it would be stepped twice per frame. An object removed during a pass can be added again at once:
// its old slot is already null.
void Juggler::add(std::shared_ptr<Animatable> object) {
    if (!object || object.get() == this || contains(object.get())) return;
    _objects.push_back(std::move(object));
}

bool Juggler::remove(const Animatable* object) {
    if (!object) return false;
    for (auto& o : _objects) {
        if (o.get() == object) {
            drop(o);
            // Compaction may shift the slots and leave `o` dangling, so the loop must be left
            // right after it.
            compact();
            return true;
        }
    }
    return false;
}

bool Juggler::contains(const Animatable* object) const {
    return object &&
           std::any_of(_objects.begin(), _objects.end(), [object](const auto& o) { return o.get() == object; });
}

void Juggler::removeTweens(const EventDispatcher* target) {
    if (!target) return;
    for (auto& o : _objects) {
        // The cast turns a null slot into a null tween, so holes are passed over.
        const auto* tween = dynamic_cast<const Tween*>(o.get());
        if (tween && tween->hasTarget(target)) drop(o);
    }
    compact();
}

// A tween that has just completed keeps its slot until its callbacks return; it no longer counts
// here.
bool Juggler::containsTweens(const EventDispatcher* target) const {
    if (!target) return false;
    return std::any_of(_objects.begin(), _objects.end(), [target](const auto& o) {
        const auto* tween = dynamic_cast<const Tween*>(o.get());
        return tween && tween->hasTarget(target) && !tween->isComplete();
    });
}

void Juggler::purge() {
    for (auto& o : _objects)
        drop(o);
    compact();
}

int Juggler::numObjects() const {
    return int(std::count_if(_objects.begin(), _objects.end(), [](const auto& o) { return o != nullptr; }));
}

std::shared_ptr<Tween> Juggler::tween(std::shared_ptr<EventDispatcher> target, double time, const TweenProps& props) {
    auto t = Tween::create(std::move(target), time, props.transition);
    // Each test asks whether the property was given, not whether it is nonzero: an x of 0 still
    // animates to 0.
    if (props.x) t->addDisplay(&DisplayObject::setX, &DisplayObject::x, *props.x, "animate");
    if (props.y) t->addDisplay(&DisplayObject::setY, &DisplayObject::y, *props.y, "animate");
    if (props.scale) t->scaleTo(*props.scale);
    if (props.scaleX) t->addDisplay(&DisplayObject::setScaleX, &DisplayObject::scaleX, *props.scaleX, "animate");
    if (props.scaleY) t->addDisplay(&DisplayObject::setScaleY, &DisplayObject::scaleY, *props.scaleY, "animate");
    if (props.rotation) t->rotateTo(*props.rotation);
    if (props.alpha) t->fadeTo(*props.alpha);
    t->setDelay(props.delay).setRepeatCount(props.repeatCount).setRepeatDelay(props.repeatDelay);
    t->setReverse(props.reverse).setOnStart(props.onStart).setOnUpdate(props.onUpdate);
    t->setOnComplete(props.onComplete).setOnRepeat(props.onRepeat);
    add(t);
    return t;
}

std::shared_ptr<DelayedCall> Juggler::delayedCall(std::function<void()> call, double delay,
                                                  std::weak_ptr<const void> owner) {
    auto d = std::make_shared<DelayedCall>(std::move(call), delay, std::move(owner));
    add(d);
    return d;
}

} // namespace engine
