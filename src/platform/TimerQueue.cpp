#include "platform/TimerQueue.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Timer.h"

namespace platform {

TimerQueue::~TimerQueue() {
    for (Timer* t : _timers) t->_running = false;
}

double TimerQueue::now() const { return _delivering ? _tickTime : _clock.now(); }

void TimerQueue::add(Timer* timer) {
    if (std::find(_timers.begin(), _timers.end(), timer) == _timers.end()) _timers.push_back(timer);
}

void TimerQueue::remove(Timer* timer) { std::erase(_timers, timer); }

double TimerQueue::nextDue() const {
    double best = -1.0;
    for (const Timer* t : _timers)
        if (t->_running && (best < 0.0 || t->_due < best)) best = t->_due;
    return best;
}

size_t TimerQueue::runningCount() const {
    return size_t(std::count_if(_timers.begin(), _timers.end(), [](const Timer* t) { return t->_running; }));
}

void TimerQueue::deliverDue() {
    // Small numbers of timers: scanning for the earliest each time keeps the order exact even when a
    // callback starts, stops or destroys timers.
    const double limit = _clock.now() + 1e-9;
    // A timer started from a tick counts from that tick's due time, so chains of short timers (the
    // locale loader's 1 ms steps) run their course within the frame instead of one step a frame.
    _delivering = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{_delivering};
    for (;;) {
        Timer* earliest = nullptr;
        for (Timer* t : _timers) {
            if (!t->_running || t->_due > limit) continue;
            if (!earliest || t->_due < earliest->_due ||
                (t->_due == earliest->_due && t->_sequence < earliest->_sequence))
                earliest = t;
        }
        if (!earliest) return;
        _tickTime = earliest->_due;
        earliest->fire();
    }
}

} // namespace platform
