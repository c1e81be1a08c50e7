/*
 * Turns done workouts into CSV text and reads such text, or a history file, back into checked
 * records. read picks the parser from the first line; both parsers fill one Reading, where a bad
 * row is noted by line number while a refusal rejects the whole file. toCsv writes its dates with
 * localDateTime, and parseDateTime reads them back. Moment and push-ups together identify a
 * workout, both when a file repeats itself and when preview compares it with the existing list.
 */
#include "Exercising/HistoryTransfer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <set>
#include <system_error>
#include <utility>

#include "platform/Files.h"

namespace HistoryTransfer {
namespace {

std::tm localTm(int64_t ms) {
    // Floor division: moments before 1970 stay on their own second.
    int64_t secs = ms / 1000;
    // Division truncates toward zero, so -1500 ms gives -1 and a remainder of -500; the step down
    // makes it -2, to which localDateTime adds .500.
    if (ms % 1000 < 0) --secs;
    const std::time_t t = std::time_t(secs);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// Reads exactly n digits, so signs and spaces fail. A range past the end returns false, which lets
// callers probe positions they have not checked; out is written on success alone.
bool digits(std::string_view s, size_t at, size_t n, int& out) {
    if (at + n > s.size()) return false;
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters because tolower is undefined for negative char values, which bytes of UTF-8
    // text can be.
    for (auto& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// One CSV record (RFC 4180: quoted fields may hold commas, quotes doubled, line breaks) and the
// line it begins on.
struct Row {
    int line = 0;
    std::vector<std::string> fields;
    bool broken = false; // a quote left open, or text after a closing quote
};

class CsvReader {
public:
    explicit CsvReader(std::string_view text) : _text(text) {}

    bool next(Row& row) {
        // A line break at the very end of the text therefore yields no extra empty record.
        if (_at >= _text.size()) return false;
        row = Row{};
        row.line = _line;
        std::string field;
        bool quoted = false, afterQuote = false;
        while (_at < _text.size()) {
            const char c = _text[_at++];
            if (quoted) {
                if (c == '"') {
                    // Looks one character ahead: a doubled quote is a literal one, a single quote
                    // closes the field. "a""b" in quotes reads as a"b.
                    if (_at < _text.size() && _text[_at] == '"') {
                        field += '"';
                        ++_at;
                    } else {
                        quoted = false;
                        afterQuote = true;
                    }
                } else {
                    // Breaks inside quotes advance the count too, so the records after a
                    // multi-line field still report their true line.
                    if (c == '\n') ++_line;
                    field += c;
                }
                continue;
            }
            if (c == ',') {
                row.fields.push_back(std::move(field));
                field.clear();
                afterQuote = false;
            } else if (c == '\r' || c == '\n') {
                // CRLF is taken as one ending; otherwise the LF would produce a blank record and
                // shift the line numbers.
                if (c == '\r' && _at < _text.size() && _text[_at] == '\n') ++_at;
                ++_line;
                row.fields.push_back(std::move(field));
                return true;
            } else if (c == '"' && trim(field).empty() && !afterQuote) {
                // Drops the blanks that stood before the opening quote. A quote after other text,
                // as in 5", does not get here and stays a plain character.
                field.clear();
                quoted = true;
            } else {
                // Blanks between a closing quote and the next comma are tolerated and dropped;
                // anything else marks the record as broken.
                if (afterQuote && c != ' ' && c != '\t') row.broken = true;
                if (!afterQuote) field += c;
            }
        }
        // Reached when the text ends without a line break, so the last record is still returned.
        if (quoted) row.broken = true;
        row.fields.push_back(std::move(field));
        return true;
    }

private:
    std::string_view _text;
    size_t _at = 0;
    int _line = 1;
};

// An empty line parses as one empty field. A line holding just a comma has two fields and is not
// blank.
bool blank(const Row& row) {
    return row.fields.size() == 1 && trim(row.fields[0]).empty();
}

bool parseInt(std::string_view s, int& out) {
    s = trim(s);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be consumed, so "12x" fails, as does a number too large for int. out may
    // already hold 12 by then, so callers must go by the result.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Same moment and push-ups: the same workout.
using Key = std::pair<int64_t, int>;

// Needs a record with a date. The first of several equal workouts is kept; the later ones are
// dropped without counting as skipped.
void keepOnce(Reading& out, std::set<Key>& seen, const WorkoutRecord& r) {
    if (seen.insert({*r.date, r.pushups}).second) out.workouts.push_back(r);
}

void readCsv(std::string_view text, int64_t nowMs, Reading& out) {
    CsvReader reader(text);
    Row row;
    // The header names the columns; their order is free and further columns are ignored.
    int dateCol = -1, kindCol = -1, pushupsCol = -1;
    // Leading blank lines are passed over. If nothing else follows, no column is found and the
    // text is refused below.
    while (reader.next(row) && blank(row)) {}
    for (size_t i = 0; i < row.fields.size(); ++i) {
        const std::string name = lower(trim(row.fields[i]));
        if (name == "date") dateCol = int(i);
        else if (name == "kind") kindCol = int(i);
        else if (name == "pushups") pushupsCol = int(i);
    }
    if (dateCol < 0 || kindCol < 0 || pushupsCol < 0) {
        out.refusal = Refusal::NotHistory;
        out.reason = "the first line is not the header date,kind,pushups";
        return;
    }
    // With date, kind and pushups in columns 0, 1 and 2 this is 3. Shorter rows are skipped, which
    // keeps the field lookups below in range.
    const size_t need = size_t(std::max({dateCol, kindCol, pushupsCol})) + 1;
    std::set<Key> seen;
    while (reader.next(row)) {
        if (blank(row)) continue;
        // Row 100,000 is still read and the next one refuses the file. Blank lines do not count,
        // skipped rows do.
        if (++out.rows > MAX_ROWS) {
            out.refusal = Refusal::TooLarge;
            out.reason = "more than " + std::to_string(MAX_ROWS) + " rows";
            return;
        }
        const auto refuse = [&] { out.skipped.push_back(row.line); };
        if (row.broken || row.fields.size() < need) {
            refuse();
            continue;
        }
        const auto date = parseDateTime(trim(row.fields[size_t(dateCol)]));
        const std::string kind = lower(trim(row.fields[size_t(kindCol)]));
        int pushups = -1;
        // The lower bound of 1 also catches a failed mktime: -1 second with .999 gives -1 ms.
        if (!date || *date < 1 || *date > nowMs || (kind != "planned" && kind != "freestyle") ||
            !parseInt(row.fields[size_t(pushupsCol)], pushups) || pushups < 0 || pushups > MAX_IMPORT_PUSHUPS) {
            refuse();
            continue;
        }
        // A planned workout's id is given by the merge: the other machine's plan means nothing here.
        keepOnce(out, seen, WorkoutRecord(kind == "freestyle" ? WorkoutRecord::DYNAMIC_FLAG : 0, date, pushups));
    }
}

void readHis(std::string_view text, int64_t nowMs, Reading& out) {
    std::set<Key> seen;
    int line = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        ++line;
        // At the end of the text the comparison fails and start moves past the size, which ends
        // the loop. A lone CR or LF counts as one line end.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (trim(piece).empty()) continue;
        if (++out.rows > MAX_ROWS) {
            out.refusal = Refusal::TooLarge;
            out.reason = "more than " + std::to_string(MAX_ROWS) + " rows";
            return;
        }
        const auto record = WorkoutRecord::fromLine(piece);
        // Tested before the checks below, so an unfinished record leaves before its date is read.
        // It still counts in rows.
        if (record && !record->isDone()) continue; // the other machine's plan
        if (!record || *record->date > nowMs || record->pushups > MAX_IMPORT_PUSHUPS) {
            out.skipped.push_back(line);
            continue;
        }
        keepOnce(out, seen, WorkoutRecord(record->id == WorkoutRecord::DYNAMIC_FLAG ? WorkoutRecord::DYNAMIC_FLAG : 0,
                                          record->date, record->pushups));
    }
}

} // namespace

std::string localDateTime(int64_t ms) {
    const std::tm local = localTm(ms);
    const long offset = local.tm_gmtoff / 60;
    // The second modulo makes the remainder positive: -1500 gives -500, then 500.
    const int millis = int(((ms % 1000) + 1000) % 1000);
    char text[64];
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                          local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    if (millis) n += std::snprintf(text + n, sizeof text - size_t(n), ".%03d", millis);
    // The sign is written separately because the hour alone can lose it: -30 minutes has hour 0
    // and must read -00:30. An offset of -210 gives -03:30.
    std::snprintf(text + n, sizeof text - size_t(n), "%c%02ld:%02ld", offset < 0 ? '-' : '+', std::labs(offset) / 60,
                  std::labs(offset) % 60);
    return text;
}

std::string localDate(int64_t ms) {
    const std::tm local = localTm(ms);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

std::optional<int64_t> parseDateTime(std::string_view s) {
    int year, month, day, hour, minute, second = 0;
    // The length test comes before the single-character lookups, so indexes up to 15 exist.
    if (!digits(s, 0, 4, year) || s.size() < 16 || s[4] != '-' || !digits(s, 5, 2, month) || s[7] != '-' ||
        !digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !digits(s, 11, 2, hour) ||
        s[13] != ':' || !digits(s, 14, 2, minute))
        return std::nullopt;
    size_t at = 16;
    int millis = 0;
    if (at < s.size() && s[at] == ':') {
        if (!digits(s, at + 1, 2, second)) return std::nullopt;
        at += 3;
        if (at < s.size() && (s[at] == '.' || s[at] == ',')) {
            size_t n = 0;
            ++at;
            while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) {
                // Digits past the third are read but dropped, without rounding: .1234 gives 123.
                if (n < 3) millis = millis * 10 + (s[at] - '0');
                ++n;
                ++at;
            }
            if (n == 0) return std::nullopt;
            // Pads short fractions to milliseconds, so .5 becomes 500.
            for (size_t i = n; i < 3; ++i) millis *= 10;
        }
    }
    // Second 60 is let through and carried by the conversion: 18:04:60 becomes 18:05:00.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    int64_t secs;
    // With tm_isdst at -1, mktime itself works out whether summer time applies on that date.
    if (at == s.size()) {
        // No offset: the wall clock here.
        tm.tm_isdst = -1;
        secs = int64_t(mktime(&tm)); // a failure (-1) is before 1970, which no row may be
    } else {
        int offsetMinutes = 0;
        if (s[at] == 'Z' || s[at] == 'z') {
            if (at + 1 != s.size()) return std::nullopt;
        } else if (s[at] == '+' || s[at] == '-') {
            const int sign = s[at] == '-' ? -1 : 1;
            int oh, om = 0;
            if (!digits(s, at + 1, 2, oh)) return std::nullopt;
            size_t end = at + 3;
            // Minutes are optional and so is their colon, but a colon without two digits after it
            // is refused.
            if (end < s.size()) {
                if (s[end] == ':') ++end;
                if (!digits(s, end, 2, om)) return std::nullopt;
                end += 2;
            }
            if (end != s.size() || oh > 23 || om > 59) return std::nullopt;
            offsetMinutes = sign * (oh * 60 + om);
        } else {
            return std::nullopt;
        }
        // Reads the fields as if they were UTC, then takes the offset off: 18:04:05+01:00 becomes
        // 17:04:05 UTC. Like mktime, timegm writes the normalised date back into tm, turning 31
        // February 2026 into 3 March, and the check below compares against that.
        const std::time_t utc = timegm(&tm);
        secs = int64_t(utc) - int64_t(offsetMinutes) * 60;
    }
    // A day past the month's end (2026-02-31) is refused, not carried into the next month.
    if (tm.tm_mday != day || tm.tm_mon != month - 1) return std::nullopt;
    return secs * 1000 + millis;
}

std::string toCsv(const std::vector<WorkoutRecord>& records) {
    std::string out = std::string(HEADER) + "\r\n";
    for (const auto& r : records) {
        if (!r.isDone()) continue;
        out += localDateTime(*r.date);
        // Any id other than DYNAMIC_FLAG is written as planned; the id itself is not exported, so
        // reading back gives 0.
        out += r.id == WorkoutRecord::DYNAMIC_FLAG ? ",freestyle," : ",planned,";
        out += std::to_string(r.pushups) + "\r\n";
    }
    return out;
}

Reading read(std::string_view text, int64_t nowMs) {
    Reading out;
    if (text.size() > MAX_FILE_BYTES) {
        out.refusal = Refusal::TooLarge;
        out.reason = "larger than " + std::to_string(MAX_FILE_BYTES >> 20) + " MB";
        return out;
    }
    // Must go before the first line is examined, or the mark would stick to the first column name
    // and "date" would not match.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3); // spreadsheets write a byte-order mark
    // A history file's first line is three numbers joined by "%"; a CSV begins with its header.
    const std::string_view first = trim(text.substr(0, text.find_first_of("\r\n")));
    // A comma on the first line decides for CSV even if a percent sign is there too.
    if (first.find('%') != std::string_view::npos && first.find(',') == std::string_view::npos)
        readHis(text, nowMs, out);
    else
        readCsv(text, nowMs, out);
    // The row limit can strike after many rows were accepted, so partial results are cleared. The
    // reason and the row count stay.
    if (out.refusal != Refusal::None) {
        out.workouts.clear();
        out.skipped.clear();
    }
    return out;
}

Reading readFile(const std::filesystem::path& file, int64_t nowMs) {
    // Passing the limit here lets an oversized file come back as a status, reported in the same
    // words as read uses.
    auto result = platform::files::readFile(file, MAX_FILE_BYTES);
    if (result.status == platform::files::ReadStatus::TooLarge) {
        Reading out;
        out.refusal = Refusal::TooLarge;
        out.reason = "larger than " + std::to_string(MAX_FILE_BYTES >> 20) + " MB";
        return out;
    }
    if (!result.ok()) {
        Reading out;
        out.refusal = Refusal::Unreadable;
        out.reason = result.reason.empty() ? "cannot be read" : result.reason;
        return out;
    }
    return read(result.text, nowMs);
}

Preview preview(const Reading& reading, const std::vector<WorkoutRecord>& existing) {
    // Built from done records alone, so a planned entry in the existing list does not hide an
    // imported workout.
    std::set<Key> have;
    for (const auto& r : existing)
        if (r.isDone()) have.insert({*r.date, r.pushups});
    Preview p;
    for (const auto& r : reading.workouts) {
        if (have.count({*r.date, r.pushups})) {
            ++p.known;
            continue;
        }
        // While nothing is added yet, the zeros in first and last are placeholders, so the first
        // new workout sets both. The count must therefore rise after these two lines.
        if (p.added == 0 || *r.date < p.first) p.first = *r.date;
        if (p.added == 0 || *r.date > p.last) p.last = *r.date;
        ++p.added;
    }
    return p;
}

std::string lineList(const std::vector<int>& lines, size_t most) {
    std::string out;
    for (size_t i = 0; i < lines.size() && i < most; ++i) out += (i ? ", " : "") + std::to_string(lines[i]);
    if (lines.size() > most) out += ", …";
    return out;
}

std::vector<std::filesystem::path> importableFiles(const std::filesystem::path& dir) {
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> found;
    std::error_code ec;
    // The error code overloads keep file system errors from throwing. A folder that cannot be
    // opened ends the loop at once.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto ext = lower(it->path().extension().string());
        if ((ext != ".csv" && ext != ".his") || !it->is_regular_file(ec)) continue;
        // A file whose time cannot be read gets the smallest time value and so sorts last.
        found.emplace_back(it->last_write_time(ec), it->path());
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        // Equal times fall back to the file name, which gives a settled order to files written at
        // the same moment.
        return a.first != b.first ? a.first > b.first : a.second.filename() < b.second.filename();
    });
    std::vector<std::filesystem::path> out;
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

} // namespace HistoryTransfer
