/*
 * Supplies real time from the steady and system clocks, and virtual time as an offset plus seconds
 * moved by hand.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>

namespace platform {

static int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SystemClock::SystemClock() : _startNanos(steadyNanos()) {}

double SystemClock::now() const { return double(steadyNanos() - _startNanos) * 1e-9; }

int64_t SystemClock::epochMillis() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

VirtualClock::VirtualClock(int64_t epochMillisAtStart) : _epochAtZero(epochMillisAtStart) {}

int64_t VirtualClock::epochMillis() const { return _epochAtZero + int64_t(std::llround(_now * 1000.0)); }

// Shifts only the offset, so now() does not jump: with _now at 2.5, setting 10000 stores 7500 and
// epochMillis() gives 10000.
void VirtualClock::setEpochMillis(int64_t ms) { _epochAtZero = ms - int64_t(std::llround(_now * 1000.0)); }

} // namespace platform
