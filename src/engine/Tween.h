#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Animatable.h"
#include "engine/EventDispatcher.h"
#include "engine/Transitions.h"

namespace engine {

class DisplayObject;

// What Juggler::tween sets up in one call, e.g. {.x = 100, .alpha = 0, .transition = "easeOut"}.
struct TweenProps {
    std::optional<float> x, y, scaleX, scaleY, scale, rotation, alpha;
    std::string transition = "linear";
    double delay = 0;
    int repeatCount = 1;
    double repeatDelay = 0;
    bool reverse = false;
    std::function<void()> onStart, onUpdate, onComplete, onRepeat;
};

// Moves properties of a target from their values at the start to end values over a time, along a
// transition curve. The target is held weakly: once it is gone the tween ends without callbacks.
// Start values are read when the tween starts (after its delay) and kept for its repeats.
class Tween : public Animatable {
public:
    using Callback = std::function<void()>;

    // A null target is allowed for tweens that only drive functions (animateFunc).
    Tween(std::shared_ptr<EventDispatcher> target, double time, std::string_view transition = "linear");
    static std::shared_ptr<Tween> create(std::shared_ptr<EventDispatcher> target, double time,
                                         std::string_view transition = "linear");
    // Back to a fresh tween on a new target: properties, callbacks, delay and repeats are dropped.
    Tween& reset(std::shared_ptr<EventDispatcher> target, double time, std::string_view transition = "linear");

    // Any numeric property through its setter and getter, e.g. animate(&DisplayObject::setX, &DisplayObject::x, 100).
    template <class T, class V, class R> Tween& animate(void (T::*setter)(V), R (T::*getter)() const, float end);
    // Calls the setter with values from `from` to `to`.
    Tween& animateFunc(float from, float to, std::function<void(float)> setter);
    // A 0xRRGGBB property, each channel interpolated.
    template <class T> Tween& animateColor(void (T::*setter)(uint32_t), uint32_t (T::*getter)() const, uint32_t end);
    // Display-object shortcuts (ignored with a debug line when the target is no DisplayObject).
    Tween& moveTo(float x, float y);
    Tween& scaleTo(float scale);
    Tween& fadeTo(float alpha);
    Tween& rotateTo(float radians);

    Tween& setTransition(std::string_view name);
    Tween& setTransitionFunc(std::function<float(float)> curve);
    Tween& setDelay(double seconds);
    // 0 = forever.
    Tween& setRepeatCount(int count);
    Tween& setRepeatDelay(double seconds);
    // Every second run plays backwards (yo-yo) when repeating.
    Tween& setReverse(bool value);
    Tween& setOnStart(Callback cb);
    Tween& setOnUpdate(Callback cb);
    Tween& setOnComplete(Callback cb);
    Tween& setOnRepeat(Callback cb);

    // Null when there is none or it is gone.
    std::shared_ptr<EventDispatcher> target() const { return _target.lock(); }
    bool hasTarget(const EventDispatcher* target) const { return _hasTarget && _targetRaw == target; }
    double totalTime() const { return _totalTime; }
    double currentTime() const { return _currentTime; }
    double delay() const { return _delay; }
    int repeatCount() const { return _repeatCount; }
    bool reverse() const { return _reverse; }
    // The transition's value at the current time.
    float progress() const { return _progress; }
    bool isComplete() const { return _complete; }

    void advanceTime(double seconds) override;
    bool isFinished() const override { return _complete; }

private:
    friend class Juggler; // Juggler::tween adds display properties by their setters
    // A display object's own property is set directly; anything else goes through functions.
    enum class Kind : uint8_t { Func, Color, Display };
    using DisplaySetter = void (DisplayObject::*)(float);
    using DisplayGetter = float (DisplayObject::*)() const;
    struct Property {
        Kind kind = Kind::Func;
        bool hasStart = false;
        float start = 0, end = 0;
        uint32_t startColor = 0, endColor = 0;
        int func = -1; // index into _funcs for Func and Color
        // The display object's own setter and getter for Display.
        DisplaySetter set = nullptr;
        DisplayGetter get = nullptr;
    };
    struct Funcs {
        std::function<void(float)> setFloat;
        std::function<float()> getFloat;
        std::function<void(uint32_t)> setColor;
        std::function<uint32_t()> getColor;
    };
    template <class T> T* targetAs() const {
        auto t = _target.lock();
        return t ? dynamic_cast<T*>(t.get()) : nullptr;
    }
    void warnNoTarget(const char* what) const;
    void addFloat(std::function<void(float)> set, std::function<float()> get, float end, std::optional<float> from);
    void addColor(std::function<void(uint32_t)> set, std::function<uint32_t()> get, uint32_t end);
    // One of the display object's own properties (the target must be one).
    Tween& addDisplay(DisplaySetter set, DisplayGetter get, float end, const char* what);
    float curve(float ratio) const { return _curve ? _curve(ratio) : _transition(ratio); }
    void apply(float progress);
    void advanceSlow(double seconds);
    bool targetGone() const { return _hasTarget && _target.expired(); }

    // What every frame's step reads comes first and together.
    double _totalTime = 0, _currentTime = 0;
    bool _reverse = false, _complete = false, _hasTarget = false;
    int _cycle = 0;
    TransitionFunc _curve = nullptr; // a named curve; else _transition
    DisplayObject* _display = nullptr; // the target as a display object, when it is one
    std::vector<Property> _properties;
    std::weak_ptr<EventDispatcher> _target;
    Callback _onUpdate;
    float _progress = 0;
    const EventDispatcher* _targetRaw = nullptr;
    std::function<float(float)> _transition;
    std::vector<Funcs> _funcs;
    Callback _onStart, _onComplete, _onRepeat;
    double _delay = 0, _repeatDelay = 0;
    int _repeatCount = 1;
    unsigned _generation = 0; // bumped by reset, so a callback that re-targets the tween ends the old run
};

template <class T, class V, class R> Tween& Tween::animate(void (T::*setter)(V), R (T::*getter)() const, float end) {
    T* obj = targetAs<T>();
    if (!obj) {
        warnNoTarget("animate");
        return *this;
    }
    using Arg = std::decay_t<V>;
    addFloat([obj, setter](float v) { (obj->*setter)(static_cast<Arg>(v)); },
             [obj, getter] { return static_cast<float>((obj->*getter)()); }, end, std::nullopt);
    return *this;
}

template <class T>
Tween& Tween::animateColor(void (T::*setter)(uint32_t), uint32_t (T::*getter)() const, uint32_t end) {
    T* obj = targetAs<T>();
    if (!obj) {
        warnNoTarget("animateColor");
        return *this;
    }
    addColor([obj, setter](uint32_t v) { (obj->*setter)(v); }, [obj, getter] { return (obj->*getter)(); }, end);
    return *this;
}

} // namespace engine
