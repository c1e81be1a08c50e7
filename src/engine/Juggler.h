#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/Animatable.h"
#include "engine/DelayedCall.h"
#include "engine/Tween.h"

namespace engine {

class EventDispatcher;

// Advances a set of animatables by the frame's time. Objects may be added or removed from inside
// their own callbacks: removed ones are skipped at once, added ones start with the next advance.
// Finished tweens and delayed calls leave by themselves.
class Juggler : public Animatable {
public:
    Juggler() = default;
    Juggler(const Juggler&) = delete;
    Juggler& operator=(const Juggler&) = delete;

    void advanceTime(double seconds) override;
    // Adding an object that is already in changes nothing.
    void add(std::shared_ptr<Animatable> object);
    bool remove(const Animatable* object);
    template <class T> bool remove(const std::shared_ptr<T>& object) {
        return remove(static_cast<const Animatable*>(object.get()));
    }
    bool contains(const Animatable* object) const;
    template <class T> bool contains(const std::shared_ptr<T>& object) const {
        return contains(static_cast<const Animatable*>(object.get()));
    }
    void removeTweens(const EventDispatcher* target);
    bool containsTweens(const EventDispatcher* target) const;
    void purge();

    // A tween on `target` from the props, already added.
    std::shared_ptr<Tween> tween(std::shared_ptr<EventDispatcher> target, double time, const TweenProps& props);
    // A call after `delay` seconds, already added; with an owner, it calls nothing once the owner is gone.
    std::shared_ptr<DelayedCall> delayedCall(std::function<void()> call, double delay,
                                             std::weak_ptr<const void> owner = {});

    double elapsedTime() const { return _elapsedTime; }
    int numObjects() const;

private:
    void compact();
    // Empties a slot; during a pass the object lives on until the pass ends.
    void drop(std::shared_ptr<Animatable>& slot);

    std::vector<std::shared_ptr<Animatable>> _objects; // null slots wait for compaction
    std::vector<std::shared_ptr<Animatable>> _dropped;
    double _elapsedTime = 0;
    int _iterating = 0;
    bool _holes = false; // a slot was emptied since the last compaction
};

} // namespace engine
