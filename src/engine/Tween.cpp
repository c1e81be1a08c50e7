/*
 * Animates properties of a target by stepping a clock and writing interpolated values through
 * setters. Calls such as moveTo or animateFunc queue properties; advanceTime moves the clock,
 * bends the elapsed ratio by the curve and hands the progress to apply. Time below zero is
 * waiting, used for the first delay and for pauses between repeats alike. Callbacks may reset the
 * tween while it is advancing, so a generation counter tells the running step to stop. Reset
 * clears the properties, callbacks and settings, so they must be set again after it.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/DisplayObject.h"
#include "engine/Transitions.h"
#include "platform/Log.h"

namespace engine {

Tween::Tween(std::shared_ptr<EventDispatcher> target, double time, std::string_view transition) {
    reset(std::move(target), time, transition);
}

std::shared_ptr<Tween> Tween::create(std::shared_ptr<EventDispatcher> target, double time,
                                     std::string_view transition) {
    return std::make_shared<Tween>(std::move(target), time, transition);
}

Tween& Tween::reset(std::shared_ptr<EventDispatcher> target, double time, std::string_view transition) {
    _hasTarget = target != nullptr;
    _targetRaw = target.get();
    // Null when the target is missing or isn't a DisplayObject; the display animations then log a
    // line and add nothing.
    _display = dynamic_cast<DisplayObject*>(target.get());
    _target = target;
    _properties.clear();
    _funcs.clear();
    _curve = Transitions::get(transition);
    _transition = nullptr;
    _onStart = _onUpdate = _onComplete = _onRepeat = nullptr;
    // A zero time still needs one advance to reach its end.
    _totalTime = std::max(time, 0.0001);
    _currentTime = 0;
    _delay = _repeatDelay = 0;
    // Counts runs in total: 1 plays once, 0 repeats without end.
    _repeatCount = 1;
    _cycle = 0;
    _reverse = _complete = false;
    _progress = 0;
    // Tells an advanceSlow that is waiting on a callback that its step belongs to the previous
    // animation.
    ++_generation;
    return *this;
}

void Tween::warnNoTarget(const char* what) const {
    platform::debugLog(std::string("Tween::") + what + ": the target is missing or of another kind");
}

void Tween::addFloat(std::function<void(float)> set, std::function<float()> get, float end, std::optional<float> from) {
    Property p;
    p.kind = Kind::Func;
    p.end = end;
    // Without `from`, the start value is read through the getter on the first apply.
    if (from) {
        p.start = *from;
        p.hasStart = true;
    }
    // An index, not a pointer, because _funcs may move its elements as it grows.
    p.func = int(_funcs.size());
    _funcs.push_back({std::move(set), std::move(get), nullptr, nullptr});
    _properties.push_back(p);
}

void Tween::addColor(std::function<void(uint32_t)> set, std::function<uint32_t()> get, uint32_t end) {
    Property p;
    p.kind = Kind::Color;
    p.endColor = end;
    p.func = int(_funcs.size());
    _funcs.push_back({nullptr, nullptr, std::move(set), std::move(get)});
    _properties.push_back(p);
}

Tween& Tween::addDisplay(DisplaySetter set, DisplayGetter get, float end, const char* what) {
    if (!_display || targetGone()) {
        warnNoTarget(what);
        return *this;
    }
    Property p;
    p.kind = Kind::Display;
    p.end = end;
    p.set = set;
    p.get = get;
    _properties.push_back(p);
    return *this;
}

Tween& Tween::animateFunc(float from, float to, std::function<void(float)> setter) {
    // The getter can be null because `from` is given, so apply never has to read a start value.
    if (setter) addFloat(std::move(setter), nullptr, to, from);
    return *this;
}

Tween& Tween::moveTo(float x, float y) {
    // Checked here as well as in addDisplay, so a missing target logs one line and not one per
    // axis.
    if (!_display || targetGone()) {
        warnNoTarget("moveTo");
        return *this;
    }
    addDisplay(&DisplayObject::setX, &DisplayObject::x, x, "moveTo");
    return addDisplay(&DisplayObject::setY, &DisplayObject::y, y, "moveTo");
}

Tween& Tween::scaleTo(float scale) {
    if (!_display || targetGone()) {
        warnNoTarget("scaleTo");
        return *this;
    }
    addDisplay(&DisplayObject::setScaleX, &DisplayObject::scaleX, scale, "scaleTo");
    return addDisplay(&DisplayObject::setScaleY, &DisplayObject::scaleY, scale, "scaleTo");
}

Tween& Tween::fadeTo(float alpha) {
    return addDisplay(&DisplayObject::setAlpha, &DisplayObject::alpha, alpha, "fadeTo");
}

Tween& Tween::rotateTo(float radians) {
    return addDisplay(&DisplayObject::setRotation, &DisplayObject::rotation, radians, "rotateTo");
}

Tween& Tween::setTransition(std::string_view name) {
    _curve = Transitions::get(name);
    _transition = nullptr;
    return *this;
}

Tween& Tween::setTransitionFunc(std::function<float(float)> curve) {
    if (curve) {
        _transition = std::move(curve);
        // Just one of _curve and _transition is set at a time, so each setter clears the other.
        _curve = nullptr;
    } else {
        _curve = Transitions::get(Transitions::LINEAR);
        _transition = nullptr;
    }
    return *this;
}

// Replaces the earlier delay instead of adding to it: a delay of 2 puts a new tween at -2, and a
// later 0.5 gives -2 + 2 - 0.5 = -0.5.
Tween& Tween::setDelay(double seconds) {
    // The delay is the stretch of negative time before the start.
    _currentTime = _currentTime + _delay - std::max(seconds, 0.0);
    _delay = std::max(seconds, 0.0);
    return *this;
}

Tween& Tween::setRepeatCount(int count) {
    // A negative count becomes 0, which means endless.
    _repeatCount = std::max(count, 0);
    return *this;
}

Tween& Tween::setRepeatDelay(double seconds) {
    _repeatDelay = std::max(seconds, 0.0);
    return *this;
}

Tween& Tween::setReverse(bool value) {
    _reverse = value;
    return *this;
}

Tween& Tween::setOnStart(Callback cb) {
    _onStart = std::move(cb);
    return *this;
}

Tween& Tween::setOnUpdate(Callback cb) {
    _onUpdate = std::move(cb);
    return *this;
}

Tween& Tween::setOnComplete(Callback cb) {
    _onComplete = std::move(cb);
    return *this;
}

Tween& Tween::setOnRepeat(Callback cb) {
    _onRepeat = std::move(cb);
    return *this;
}

namespace {
uint32_t mixChannel(uint32_t from, uint32_t to, int shift, float p) {
    const float a = float((from >> shift) & 0xFF), b = float((to >> shift) & 0xFF);
    // Back and Elastic curves leave 0..1, and an unclamped value would spill into the next
    // channel: 240 to 255 at progress 1.1 is 256.5, held at 255.
    const float v = std::clamp(a + (b - a) * p, 0.0f, 255.0f);
    return uint32_t(std::lround(v)) << shift;
}
} // namespace

void Tween::apply(float progress) {
    for (auto& p : _properties) {
        if (p.kind == Kind::Color) {
            const Funcs& f = _funcs[size_t(p.func)];
            // The start is read at the first apply, not when the property is added, so it reflects
            // changes made during a delay. It is then kept, so every repeat runs between the same
            // two values.
            if (!p.hasStart) {
                p.startColor = f.getColor();
                p.hasStart = true;
            }
            f.setColor(mixChannel(p.startColor, p.endColor, 16, progress) |
                       mixChannel(p.startColor, p.endColor, 8, progress) |
                       mixChannel(p.startColor, p.endColor, 0, progress));
        } else if (p.kind == Kind::Func) {
            const Funcs& f = _funcs[size_t(p.func)];
            if (!p.hasStart) {
                p.start = f.getFloat();
                p.hasStart = true;
            }
            f.setFloat(p.start + (p.end - p.start) * progress);
        } else {
            if (!p.hasStart) {
                p.start = (_display->*p.get)();
                p.hasStart = true;
            }
            (_display->*p.set)(p.start + (p.end - p.start) * progress);
        }
    }
}

void Tween::advanceTime(double seconds) {
    // Most frames fall inside a run with nothing to call: step and apply, no more.
    const double next = _currentTime + seconds;
    // Time above zero rules out the delay and the start callback, and staying short of the end
    // rules out repeat and completion. What remains has no callback of the tween to run, so no
    // generation check is needed.
    if (_currentTime > 0 && seconds > 0 && next < _totalTime - kTimeEpsilon && !_complete && !_onUpdate &&
        !targetGone()) {
        _currentTime = next;
        const double ratio = next / _totalTime;
        _progress = curve(float(_reverse && (_cycle % 2 == 1) ? 1.0 - ratio : ratio));
        apply(_progress);
        return;
    }
    advanceSlow(seconds);
}

void Tween::advanceSlow(double seconds) {
    // Written as !(seconds > 0) so that NaN is turned away along with zero and negative steps.
    if (_complete || !(seconds > 0)) return;
    if (targetGone()) {
        _complete = true; // the target died: end quietly
        return;
    }
    const unsigned generation = _generation;
    const double previous = _currentTime;
    const double rest = _totalTime - _currentTime;
    // The part of the step beyond the end: at 0.9 of 1 second, a step of 0.3 carries 0.2 into the
    // next cycle.
    double carry = seconds > rest ? seconds - rest : 0;
    _currentTime = std::min(_totalTime, _currentTime + seconds);
    // Snaps rounding leftovers to the end, so the ratio becomes exactly 1 and the final value is
    // reached.
    if (_totalTime - _currentTime <= kTimeEpsilon) _currentTime = _totalTime;
    if (_currentTime < 0 || previous >= _totalTime) return; // still waiting out a delay

    // A repeat starts from zero or negative time too; the _cycle test keeps it from calling
    // onStart again.
    if (previous <= 0 && _cycle == 0 && _onStart) {
        // Runs a copy, because the callback may reset the tween and so clear the function being
        // executed.
        const auto cb = _onStart;
        cb();
        if (_generation != generation) return;
    }
    const double ratio = _currentTime / _totalTime;
    // Odd cycles run back when reversing: a ratio of 0.25 becomes 0.75 before the curve is
    // applied.
    const bool backwards = _reverse && (_cycle % 2 == 1);
    _progress = curve(float(backwards ? 1.0 - ratio : ratio));
    apply(_progress);
    if (_onUpdate) {
        const auto cb = _onUpdate;
        cb();
        if (_generation != generation) return;
    }
    if (previous < _totalTime && _currentTime >= _totalTime) {
        if (_repeatCount == 0 || _repeatCount > 1) {
            // The clock and counters move to the next cycle before onRepeat, so the callback sees
            // the new state. A count of 3 goes to 2, then 1, and the third run completes; 0 is
            // never decremented.
            _currentTime = -_repeatDelay;
            ++_cycle;
            if (_repeatCount > 1) --_repeatCount;
            if (_onRepeat) {
                const auto cb = _onRepeat;
                cb();
                if (_generation != generation) return;
            }
        } else {
            // Set before the callback: a reset inside it clears the flag, and setting it
            // afterwards would end the new animation at once.
            _complete = true;
            carry = 0;
            // Copied first: the callback may re-target this tween and set a new one.
            const auto cb = _onComplete;
            if (cb) cb();
            return;
        }
    }
    // Spends the leftover time on the next pause or run. With a total of 1, three runs and no
    // delays, a step of 2.5 from 0 ends halfway through the third run.
    if (carry > 0) advanceSlow(carry);
}

} // namespace engine
