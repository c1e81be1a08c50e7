/*
 * Flattens the recorded reports into plain strings, in the order they came, so a test can compare
 * a whole run with one list.
 */
#include "support/RecordingAnalytics.h"

#include <cmath>

std::vector<std::string> RecordingAnalytics::events() const {
    std::vector<std::string> out;
    for (const auto& r : reports) {
        if (r.kind != "event") continue;
        std::string s = r.category + "/" + r.action;
        if (r.value) {
            const double v = *r.value;
            // A whole value prints without decimals: 1.0 gives "=1", 0.5 gives "=0.500000".
            s += "=" + (std::floor(v) == v ? std::to_string(int64_t(v)) : std::to_string(v));
        }
        out.push_back(s);
    }
    return out;
}

std::vector<std::string> RecordingAnalytics::screens() const {
    std::vector<std::string> out;
    for (const auto& r : reports)
        if (r.kind == "screen") out.push_back(r.action);
    return out;
}
