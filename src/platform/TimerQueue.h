#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Clock;
class Timer;

// Delivers timer ticks on the main thread. The runtime calls `deliverDue` once a frame; ticks that
// fell due during the frame run in time order (ties in the order the timers were started), so a
// 1 ms timer ticks as many times as the frame's time allows. During a tick `now` is that tick's due
// time: a timer started from it is due relative to it, and may fall due within the same frame.
class TimerQueue {
public:
    explicit TimerQueue(const Clock& clock) : _clock(clock) {}
    TimerQueue(const TimerQueue&) = delete;
    TimerQueue& operator=(const TimerQueue&) = delete;
    ~TimerQueue();

    void deliverDue();
    double now() const;
    // The earliest pending due time, or a negative number when no timer runs.
    double nextDue() const;
    size_t runningCount() const;

private:
    friend class Timer;
    void add(Timer* timer);
    void remove(Timer* timer);
    uint64_t nextSequence() { return ++_sequence; }

    const Clock& _clock;
    std::vector<Timer*> _timers;
    uint64_t _sequence = 0;
    bool _delivering = false;
    double _tickTime = 0;
};

} // namespace platform
