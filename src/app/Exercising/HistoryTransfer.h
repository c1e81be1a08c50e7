#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Exercising/WorkoutRecord.h"

// The done workouts as a CSV file for other programs and backups, and such a file (or a history
// file from another machine) read back. The CSV has the header `date,kind,pushups`: an ISO 8601
// local date-time with its UTC offset, `planned` or `freestyle`, the push-ups done.
namespace HistoryTransfer {

constexpr const char* FILE_STEM = "Tapdown-history";
constexpr const char* HEADER = "date,kind,pushups";
// A real history is a few hundred kilobytes after decades; anything larger is not one.
constexpr size_t MAX_FILE_BYTES = 10u << 20;
constexpr size_t MAX_ROWS = 100'000;
constexpr int MAX_IMPORT_PUSHUPS = 10'000;

// "2026-11-30T18:04:05+01:00" in the local time zone; milliseconds are written when there are any,
// so a file read back gives the same moments.
std::string localDateTime(int64_t ms);
// An ISO 8601 date-time: `YYYY-MM-DD`, `T` or a space, `HH:MM[:SS[.fff…]]`, then `Z`, `±HH:MM`,
// `±HHMM`, `±HH` or nothing (local time). Nullopt for anything else.
std::optional<int64_t> parseDateTime(std::string_view text);
// The local calendar day of `ms`: "2026-11-30".
std::string localDate(int64_t ms);

// The done records as CSV (CRLF line ends, as RFC 4180 has them), in list order.
std::string toCsv(const std::vector<WorkoutRecord>& records);

enum class Refusal {
    None,
    Unreadable, // missing, not a file, no permission
    TooLarge,   // over MAX_FILE_BYTES or MAX_ROWS
    NotHistory, // neither the CSV header nor history lines
};

struct Reading {
    Refusal refusal = Refusal::None;
    std::string reason;                 // for the log and the command line
    std::vector<WorkoutRecord> workouts; // done, checked, each once; freestyle keeps id -1
    std::vector<int> skipped;            // line numbers (from 1) of rows that were refused
    size_t rows = 0;                     // data rows read, skipped ones included
};

// Every row checked: a date not after `nowMs`, push-ups 0 to MAX_IMPORT_PUSHUPS, a known kind. A
// history file's planned lines are the other machine's plan, not workouts: left out, not skipped.
Reading read(std::string_view text, int64_t nowMs);
Reading readFile(const std::filesystem::path& file, int64_t nowMs);

// What a merge of `reading` into `existing` would add: the workouts not there yet (same moment
// and push-ups are the same workout), with the first and last of their moments.
struct Preview {
    int added = 0;
    int known = 0;
    int64_t first = 0, last = 0;
};
Preview preview(const Reading& reading, const std::vector<WorkoutRecord>& existing);

// "7, 19, 20", with at most `most` numbers and "…" after them.
std::string lineList(const std::vector<int>& lines, size_t most = 20);

// The .csv and .his files of `dir`, newest first; empty when there are none or it cannot be listed.
std::vector<std::filesystem::path> importableFiles(const std::filesystem::path& dir);

} // namespace HistoryTransfer
