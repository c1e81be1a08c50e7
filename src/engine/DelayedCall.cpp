#include "engine/DelayedCall.h"

#include <algorithm>

namespace engine {

DelayedCall::DelayedCall(std::function<void()> call, double delay, std::weak_ptr<const void> owner) {
    reset(std::move(call), delay, std::move(owner));
}

void DelayedCall::reset(std::function<void()> call, double delay, std::weak_ptr<const void> owner) {
    _call = std::move(call);
    // An empty weak_ptr (no owner given) is told apart from an expired one by its control block.
    const std::weak_ptr<const void> none;
    _hasOwner = owner.owner_before(none) || none.owner_before(owner);
    _owner = std::move(owner);
    _totalTime = std::max(delay, 0.0001); // a zero delay still waits for the next frame
    _currentTime = 0;
    _repeatCount = 1;
    _complete = false;
    ++_generation;
}

void DelayedCall::advanceTime(double seconds) {
    while (!_complete && seconds > 0) {
        if (_hasOwner && _owner.expired()) {
            _complete = true;
            return;
        }
        const double rest = _totalTime - _currentTime;
        if (seconds < rest - kTimeEpsilon) {
            _currentTime += seconds;
            return;
        }
        seconds = std::max(0.0, seconds - rest);
        const unsigned generation = _generation;
        const auto call = _call; // the call may reset this object
        if (_repeatCount == 0 || _repeatCount > 1) {
            if (_repeatCount > 1) --_repeatCount;
            _currentTime = 0;
        } else {
            _currentTime = _totalTime;
            _complete = true;
        }
        if (call) call();
        if (_generation != generation) return;
    }
}

} // namespace engine
