#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class TimerQueue;

// A repeating timer: `delayMs` between ticks, `repeatCount` ticks at most (0 = no limit).
// Stopping keeps the count; starting again ticks a full delay later. Reaching the limit stops the
// timer and fires `onComplete` after the last `onTick`.
class Timer {
public:
    Timer(TimerQueue& queue, double delayMs, int repeatCount = 0);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void start();
    void stop();
    // Stops and sets the count back to 0.
    void reset();

    bool running() const { return _running; }
    int currentCount() const { return _count; }
    double delay() const { return _delayMs; }
    void setDelay(double ms);
    int repeatCount() const { return _repeatCount; }
    void setRepeatCount(int count);

    std::function<void()> onTick;
    std::function<void()> onComplete;

private:
    friend class TimerQueue;
    void fire();

    TimerQueue& _queue;
    double _delayMs;
    int _repeatCount;
    int _count = 0;
    bool _running = false;
    double _due = 0.0;
    double _base = 0.0;
    int64_t _ticksSinceStart = 0;
    uint64_t _sequence = 0;
    // Bumped on every stop/start so a tick loop notices a timer changed under it.
    uint64_t _epoch = 0;
    // Lets a tick notice that its handler destroyed the timer.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace platform
