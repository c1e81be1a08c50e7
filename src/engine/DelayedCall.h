#pragma once
#include <functional>
#include <memory>

#include "engine/Animatable.h"

namespace engine {

// Calls a function once its delay has passed on the frame clock; with repeatCount n (0 = forever)
// it calls n times, a delay apart. Bound to an optional owner: once the owner is gone it calls nothing more.
class DelayedCall : public Animatable {
public:
    DelayedCall(std::function<void()> call, double delay, std::weak_ptr<const void> owner = {});
    void reset(std::function<void()> call, double delay, std::weak_ptr<const void> owner = {});

    int repeatCount() const { return _repeatCount; }
    void setRepeatCount(int count) { _repeatCount = count < 0 ? 0 : count; }
    double totalTime() const { return _totalTime; }
    double currentTime() const { return _currentTime; }
    bool isComplete() const { return _complete; }

    void advanceTime(double seconds) override;
    bool isFinished() const override { return _complete; }

private:
    std::function<void()> _call;
    std::weak_ptr<const void> _owner;
    bool _hasOwner = false;
    double _totalTime = 0, _currentTime = 0;
    int _repeatCount = 1;
    bool _complete = false;
    unsigned _generation = 0;
};

} // namespace engine
