#pragma once
#include <cstdint>

namespace platform {

// The one source of time. `now` is monotonic seconds since the clock began; `epochMillis` is wall
// time (UTC milliseconds since 1970) for dates that get stored.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual int64_t epochMillis() const = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    double now() const override;
    int64_t epochMillis() const override;

private:
    int64_t _startNanos;
};

// Test and headless time: moves only when told to.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(int64_t epochMillisAtStart = 1767268800000); // 2026-01-01 12:00 UTC
    double now() const override { return _now; }
    int64_t epochMillis() const override;
    void advanceBy(double seconds) { _now += seconds; }
    void setEpochMillis(int64_t ms);

private:
    double _now = 0.0;
    int64_t _epochAtZero;
};

} // namespace platform
