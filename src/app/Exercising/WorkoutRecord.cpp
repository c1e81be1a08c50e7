#include "Exercising/WorkoutRecord.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// A field as a number: surrounding white space is allowed, anything else is no number.
std::optional<double> toNumber(std::string_view text) {
    const char* ws = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(ws);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(ws) - first + 1);
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

template <class T> T cut(double value) {
    // Clamped so that absurd numbers in a damaged file cannot overflow.
    const double lo = double(std::numeric_limits<T>::min()), hi = double(std::numeric_limits<T>::max());
    const double t = std::trunc(value);
    return t <= lo ? std::numeric_limits<T>::min() : t >= hi ? std::numeric_limits<T>::max() : T(t);
}

} // namespace

std::string WorkoutRecord::toLine() const {
    return std::to_string(id) + "%" + std::to_string(date.value_or(0)) + "%" + std::to_string(pushups);
}

std::optional<WorkoutRecord> WorkoutRecord::fromLine(std::string_view line) {
    if (line.find('%') == std::string_view::npos) return std::nullopt;
    std::optional<double> fields[3];
    size_t start = 0;
    for (auto& field : fields) {
        const size_t end = line.find('%', start);
        field = toNumber(line.substr(start, end == std::string_view::npos ? line.npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    WorkoutRecord out;
    out.id = cut<int>(fields[0].value_or(0));
    // Cut first: a date below one millisecond would be written back as 0, a planned workout.
    const int64_t date = cut<int64_t>(fields[1].value_or(0));
    if (date > 0) out.date = date;
    out.pushups = cut<int>(fields[2].value_or(0));
    return out;
}
