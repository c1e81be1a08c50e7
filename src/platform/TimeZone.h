#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The device's time zone as an IANA name ("Europe/Berlin"), from TZ or /etc/localtime; empty when
// it cannot be told (a POSIX rule such as "CET-1" in TZ, or a copied /etc/localtime).
std::string localTimeZoneName();

// A change of the local offset from UTC, as localtime() sees it.
struct ZoneTransition {
    int64_t at = 0; // seconds since 1970 of the first second under the new offset
    int offsetBefore = 0, offsetAfter = 0; // seconds east of UTC
    bool daylightAfter = false;
    std::string nameAfter; // "CEST"
};

// The local offset now, and each change of it within [from, to).
struct ZoneRules {
    int offset = 0;
    bool daylight = false;
    std::string name;
    std::vector<ZoneTransition> transitions;
};
ZoneRules localZoneRules(int64_t from, int64_t to);

} // namespace platform
