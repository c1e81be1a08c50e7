/*
 * Keeps one timer's schedule and count, while the queue decides when fire() runs. Each start takes
 * a new base time and sequence number.
 */
#include "platform/Timer.h"

#include <algorithm>

#include "platform/TimerQueue.h"

namespace platform {

Timer::Timer(TimerQueue& queue, double delayMs, int repeatCount)
    : _queue(queue), _delayMs(std::max(delayMs, 0.001)), _repeatCount(std::max(repeatCount, 0)) {
    _queue.add(this);
}

Timer::~Timer() {
    *_alive = false;
    _queue.remove(this);
}

void Timer::start() {
    if (_running) return;
    // A timer at its limit needs reset() or a higher limit first.
    if (_repeatCount > 0 && _count >= _repeatCount) return;
    _running = true;
    _base = _queue.now();
    _ticksSinceStart = 0;
    _due = _base + _delayMs / 1000.0;
    _sequence = _queue.nextSequence();
    ++_epoch;
}

void Timer::stop() {
    if (!_running) return;
    _running = false;
    ++_epoch;
}

void Timer::reset() {
    stop();
    _count = 0;
}

void Timer::setDelay(double ms) { _delayMs = std::max(ms, 0.001); }

void Timer::setRepeatCount(int count) { _repeatCount = std::max(count, 0); }

void Timer::fire() {
    ++_count;
    // From the start time, not summed, so equal periods meet exactly.
    ++_ticksSinceStart;
    // Base 2 s and delay 250 ms: the first tick sets 2 + 2 * 0.25 = 2.5 s.
    _due = _base + double(_ticksSinceStart + 1) * _delayMs / 1000.0;
    const bool last = _repeatCount > 0 && _count >= _repeatCount;
    if (last) _running = false;
    const uint64_t epoch = _epoch;
    // Copied because the member dies with the timer if the handler destroys it.
    const auto alive = _alive;
    auto tick = onTick; // a handler may replace the callbacks
    if (tick) tick();
    if (!*alive) return;
    // A handler that resets and restarts the timer changes the epoch, which cancels this
    // completion.
    if (last && epoch == _epoch && !_running) {
        auto complete = onComplete;
        if (complete) complete();
    }
}

} // namespace platform
