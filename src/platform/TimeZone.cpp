/*
 * Finds the device's zone name and samples its UTC offsets over a time range. The name comes from
 * text alone, the environment or a link target, and must pass a shape check. The offsets come from
 * the C library, probed day by day and then bisected, so they need no name.
 */
#include "platform/TimeZone.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// A name the zone database knows: letters, digits and "/_+-", no "..", not absolute.
bool looksLikeZoneName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) return false;
    // A name without a slash passes only as "UTC", which turns away POSIX rules such as "CET-1".
    if (name.find('/') == std::string::npos && name != "UTC") return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '+' || c == '-'))
            return false;
    return true;
}

struct LocalOffset {
    long offset;
    bool daylight;
    std::string name;
};

LocalOffset offsetAt(int64_t seconds) {
    const time_t t = time_t(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_gmtoff, local.tm_isdst > 0, local.tm_zone ? local.tm_zone : ""};
}

} // namespace

std::string localTimeZoneName() {
    tzset();
    // A non-empty TZ decides alone: if its name is rejected the result is empty, and
    // /etc/localtime is not consulted.
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        const std::string marker = "zoneinfo/";
        if (const auto at = name.find(marker); at != std::string::npos) name = name.substr(at + marker.size());
        return looksLikeZoneName(name) ? name : std::string();
    }
    std::error_code ec;
    const auto target = std::filesystem::read_symlink("/etc/localtime", ec).string();
    const std::string marker = "zoneinfo/";
    const auto at = target.find(marker);
    if (ec || at == std::string::npos) return {};
    const std::string name = target.substr(at + marker.size());
    return looksLikeZoneName(name) ? name : std::string();
}

ZoneRules localZoneRules(int64_t from, int64_t to) {
    // localtime_r need not read TZ itself, so the zone is loaded before the first probe.
    tzset();
    ZoneRules rules;
    const LocalOffset start = offsetAt(from);
    rules.offset = int(start.offset);
    rules.daylight = start.daylight;
    rules.name = start.name;
    // Offsets change at most a few times a year: step by days, then narrow each change to the second.
    constexpr int64_t step = 86400;
    LocalOffset previous = start;
    for (int64_t t = from; t < to; t += step) {
        const int64_t next = std::min(t + step, to);
        const LocalOffset after = offsetAt(next);
        // A new abbreviation alone is no transition; the offset or the daylight flag must differ.
        if (after.offset == previous.offset && after.daylight == previous.daylight) continue;
        int64_t lo = t, hi = next; // offset(lo) is the old one, offset(hi) the new one
        while (hi - lo > 1) {
            // With a change at second 3600 of the day, the first middle, 43200, is already new and
            // becomes `hi`; halving ends at 3599 and 3600, and `hi` is recorded.
            const int64_t mid = lo + (hi - lo) / 2;
            const LocalOffset m = offsetAt(mid);
            (m.offset == previous.offset && m.daylight == previous.daylight ? lo : hi) = mid;
        }
        rules.transitions.push_back({hi, int(previous.offset), int(after.offset), after.daylight, after.name});
        previous = after;
    }
    return rules;
}

} // namespace platform
