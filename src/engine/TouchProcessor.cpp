/*
 * Tracks the active touches and, for each begin, move or end, sends a TouchEvent to the object the
 * touch began on. Listeners may call back into the processor during a dispatch, so stored touches
 * are looked up by id and events carry copies.
 */
#include "engine/TouchProcessor.h"

#include "engine/Stage.h"
#include "platform/Clock.h"

namespace engine {

TouchProcessor::TouchProcessor(std::shared_ptr<Stage> stage, const platform::Clock* clock)
    : _stage(std::move(stage)), _clock(clock) {}

double TouchProcessor::now() const {
    return _clock ? _clock->now() : 0.0;
}

int TouchProcessor::find(int id) const {
    for (size_t i = 0; i < _touches.size(); ++i)
        if (_touches[i].id() == id) return int(i);
    return -1;
}

void TouchProcessor::beginTouch(int id, float x, float y) {
    // An id still active is first ended at its last position, so listeners see it finish before it
    // begins again.
    if (const int old = find(id); old >= 0) {
        const Point p = _touches[size_t(old)].global();
        endTouch(id, p.x, p.y);
    }
    auto stage = _stage.lock();
    if (!stage) return;
    Touch t(id);
    t._phase = TouchPhase::BEGAN;
    t._global = t._previous = {x, y};
    t._timestamp = now();
    // If nothing was hit, the touch is still tracked, but dispatch finds no target and sends
    // nothing.
    t._target = stage->hitTest({x, y});
    _touches.push_back(std::move(t));
    dispatch(int(_touches.size()) - 1);
}

void TouchProcessor::moveTouch(int id, float x, float y) {
    const int i = find(id);
    if (i < 0) return;
    Touch& t = _touches[size_t(i)];
    // An unchanged position sends no event and leaves the previous position as it was.
    if (t._global.x == x && t._global.y == y) return;
    t._previous = t._global;
    t._global = {x, y};
    t._phase = TouchPhase::MOVED;
    t._timestamp = now();
    dispatch(i);
}

void TouchProcessor::endTouch(int id, float x, float y) {
    const int i = find(id);
    if (i < 0) return;
    Touch& t = _touches[size_t(i)];
    t._previous = t._global;
    t._global = {x, y};
    t._phase = TouchPhase::ENDED;
    t._timestamp = now();
    // The reference t must not be used after this call, since listeners can grow or shrink the
    // list. The phase test below spares a touch that a listener began anew under the same id.
    dispatch(i);
    // A listener may have begun or ended touches meanwhile: look the id up again.
    if (const int j = find(id); j >= 0 && _touches[size_t(j)].phase() == TouchPhase::ENDED)
        _touches.erase(_touches.begin() + j);
}

void TouchProcessor::cancelTouches() {
    while (!_touches.empty()) {
        const Touch& t = _touches.back();
        endTouch(t.id(), t.globalX(), t.globalY());
    }
}

void TouchProcessor::dispatch(int index) {
    // Marking the others STATIONARY in a copy leaves their stored phases alone.
    std::vector<Touch> touches = _touches;
    for (size_t i = 0; i < touches.size(); ++i)
        if (int(i) != index) touches[i]._phase = TouchPhase::STATIONARY;
    // The target is taken before the list is moved into the event, and this shared pointer keeps
    // it alive while listeners run.
    const auto target = touches[size_t(index)].target();
    if (!target) return; // the object it began on is gone
    TouchEvent event(std::move(touches));
    target->dispatchEvent(event);
}

} // namespace engine
