#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One workout: planned (no date, `pushups` planned) or done (dated, `pushups` done).
class WorkoutRecord {
public:
    // The identifier of every freestyle workout.
    static constexpr int DYNAMIC_FLAG = -1;
    // Bounds of a stored record, far beyond any real history (a workout a minute for a thousand
    // years), so that ids can always grow and sums cannot overflow.
    static constexpr int MAX_ID = 999'999'999;
    static constexpr int64_t MAX_DATE = 253'402'300'799'999; // the end of year 9999
    static constexpr int MAX_PUSHUPS = 1'000'000;

    int id = 0;
    // Finishing moment in UTC milliseconds since 1970; absent while only planned.
    std::optional<int64_t> date;
    int pushups = 0;

    WorkoutRecord() = default;
    WorkoutRecord(int id, std::optional<int64_t> date, int pushups) : id(id), date(date), pushups(pushups) {}

    bool isDone() const { return date.has_value(); }
    // The history file's line, without its line feed: "3%0%11".
    std::string toLine() const;

    // Exactly three decimal integers joined by "%": id (-1 or 0 to MAX_ID), date (0 while planned,
    // else 1 to MAX_DATE; a freestyle record is always dated) and push-ups (0 to MAX_PUSHUPS).
    // Anything else is no record.
    static std::optional<WorkoutRecord> fromLine(std::string_view line);

    bool operator==(const WorkoutRecord&) const = default;
};
