#pragma once
#include <cstdint>

namespace platform {

// Calendar arithmetic in the user's local time (the TZ rules of the C library). Days are calendar
// days, never 24-hour steps: across a daylight-saving change a day has 23 or 25 hours, and a time of
// day stays on the clock. Moments are UTC milliseconds since 1970.
namespace LocalCalendar {

// The moment the wall clock shows `minutes` after midnight (0 for the midnight itself) on the local
// day `days` calendar days after the one holding `ms` (negative: before it). A wall time that the
// clock skips (the hour a change to summer time leaves out) moves on by the gap: 02:30 becomes 03:30.
int64_t atMinutes(int64_t ms, int days, int minutes);
// Local midnight that begins the day `days` after the one holding `ms`.
inline int64_t dayStart(int64_t ms, int days = 0) {
    return atMinutes(ms, days, 0);
}
// The local weekday of `ms`: Monday 0 … Sunday 6.
int weekday(int64_t ms);

} // namespace LocalCalendar
} // namespace platform
