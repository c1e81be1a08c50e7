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

    int id = 0;
    // Finishing moment in UTC milliseconds since 1970; absent while only planned.
    std::optional<int64_t> date;
    int pushups = 0;

    WorkoutRecord() = default;
    WorkoutRecord(int id, std::optional<int64_t> date, int pushups) : id(id), date(date), pushups(pushups) {}

    bool isDone() const { return date.has_value(); }
    // The history file's line, without its line feed: "3%0%11".
    std::string toLine() const;

    // A line that holds no "%" is no record; missing or malformed fields read as 0, a date of 0 or
    // less as planned, fields after the third are ignored.
    static std::optional<WorkoutRecord> fromLine(std::string_view line);

    bool operator==(const WorkoutRecord&) const = default;
};
