#include "platform/LocalCalendar.h"

#include <ctime>

namespace platform::LocalCalendar {
namespace {

std::tm localDay(int64_t ms) {
    // Whole seconds towards the past, so a moment before 1970 stays on its own day.
    const time_t t = time_t(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

} // namespace

int64_t atMinutes(int64_t ms, int days, int minutes) {
    std::tm local = localDay(ms);
    // mktime normalises the day and minute fields into a real date and wall time.
    local.tm_mday += days;
    local.tm_hour = 0;
    local.tm_min = minutes;
    local.tm_sec = 0;
    local.tm_isdst = -1; // whichever offset the zone has on that day
    return int64_t(std::mktime(&local)) * 1000;
}

int weekday(int64_t ms) {
    return (localDay(ms).tm_wday + 6) % 7;
}

} // namespace platform::LocalCalendar
