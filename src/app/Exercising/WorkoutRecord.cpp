#include "Exercising/WorkoutRecord.h"

namespace {

// A field as a decimal integer: an optional "-" and 1 to 18 digits, nothing else (no spaces, no
// "+", no fraction or exponent), so every value fits in 64 bits before any range check.
std::optional<int64_t> toInteger(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

} // namespace

std::string WorkoutRecord::toLine() const {
    return std::to_string(id) + "%" + std::to_string(date.value_or(0)) + "%" + std::to_string(pushups);
}

std::optional<WorkoutRecord> WorkoutRecord::fromLine(std::string_view line) {
    std::optional<int64_t> fields[3];
    size_t start = 0;
    for (size_t i = 0; i < 3; ++i) {
        const size_t end = line.find('%', start);
        if ((end == std::string_view::npos) != (i == 2)) return std::nullopt; // exactly three fields
        fields[i] = toInteger(line.substr(start, end == std::string_view::npos ? line.npos : end - start));
        if (!fields[i]) return std::nullopt;
        start = end + 1;
    }
    const int64_t id = *fields[0], date = *fields[1], pushups = *fields[2];
    if (id < DYNAMIC_FLAG || id > MAX_ID || date < 0 || date > MAX_DATE || pushups < 0 || pushups > MAX_PUSHUPS)
        return std::nullopt;
    if (id == DYNAMIC_FLAG && date == 0) return std::nullopt;
    WorkoutRecord out;
    out.id = int(id);
    if (date > 0) out.date = date;
    out.pushups = int(pushups);
    return out;
}
