#include "Exercising/WorkoutHistory.h"

#include <algorithm>
#include <climits>
#include <ctime>

#include "AppContext.h"
#include "Preferences/UserPrefs.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Platform.h"

WorkoutHistory::WorkoutHistory(AppContext& context) : _context(context) {
    const auto& paths = context.platform().paths();
    if (paths.hasStorage()) _file = paths.storageDir / FILE_NAME;
    else platform::debugLog("WorkoutHistory: no private storage; the history is kept in memory only");
    readHistory();
}

WorkoutHistory& WorkoutHistory::getInst() { return AppContext::current().instance<WorkoutHistory>(); }

std::vector<WorkoutRecord> WorkoutHistory::parse(std::string_view text, int* damaged) {
    std::vector<WorkoutRecord> out;
    int bad = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // Damaged: a line the next save would not write back as it stands.
        if (auto record = WorkoutRecord::fromLine(line)) {
            out.push_back(*record);
            if (record->toLine() != line) ++bad;
        } else if (!line.empty()) {
            ++bad;
        }
        start = end + 1;
    }
    if (damaged) *damaged = bad;
    return out;
}

std::string WorkoutHistory::serialize(const std::vector<WorkoutRecord>& records) {
    std::string text;
    for (const auto& r : records) text += r.toLine() + "\n";
    return text;
}

const std::vector<WorkoutRecord>& WorkoutHistory::readHistory() {
    if (_file.empty()) return _records;
    _records.clear();
    if (!platform::files::exists(_file)) return _records;
    const auto text = platform::files::readText(_file);
    if (!text) {
        // Keep what cannot be read out of the way of the next save instead of overwriting it.
        platform::debugLog("WorkoutHistory: cannot read " + _file.string() + "; starting empty");
        platform::files::moveAside(_file, "could not be read");
        return _records;
    }
    int damaged = 0;
    _records = parse(*text, &damaged);
    if (damaged > 0 && *text != _keptAside) {
        // The next save rewrites the file from the records that parsed: keep the original first.
        const auto stamp = std::to_string(_context.platform().clock().epochMillis());
        const std::string base = _file.string() + ".damaged-" + stamp;
        std::string aside = base;
        for (int i = 1; platform::files::exists(aside); ++i) aside = base + "-" + std::to_string(i);
        const bool kept = platform::files::writeAtomically(aside, *text);
        platform::debugLog("WorkoutHistory: " + std::to_string(damaged) + " damaged line(s) in " +
                           _file.filename().string() + (kept ? "; the original is kept as " + aside : ""));
        if (kept) _keptAside = *text;
    }
    return _records;
}

WorkoutRecord* WorkoutHistory::findById(int id) {
    for (auto it = _records.rbegin(); it != _records.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

const WorkoutRecord* WorkoutHistory::getWorkoutById(int id) const {
    return const_cast<WorkoutHistory*>(this)->findById(id);
}

void WorkoutHistory::registerWorkout(int workoutID, int pushups, std::optional<int64_t> date) {
    if (workoutID == WorkoutRecord::DYNAMIC_FLAG) {
        const int next = UserPrefs::getInst().getInt(UserPrefs::PROPERTY_CURR_WORKOUT_ID);
        auto at = std::find_if(_records.begin(), _records.end(), [&](const auto& r) { return r.id == next; });
        // No next planned workout: go before the first planned one, so dated records stay first.
        if (at == _records.end())
            at = std::find_if(_records.begin(), _records.end(), [](const auto& r) { return !r.isDone(); });
        _records.insert(at, WorkoutRecord(workoutID, date, pushups));
    } else if (WorkoutRecord* r = findById(workoutID)) {
        r->date = date;
        r->pushups = pushups;
    } else {
        _records.emplace_back(workoutID, date, pushups);
    }
    save();
}

void WorkoutHistory::save() {
    if (_file.empty()) return;
    platform::files::ensureDir(_file.parent_path());
    if (!platform::files::writeAtomically(_file, serialize(_records)))
        platform::debugLog("WorkoutHistory: could not save; the change is kept in memory for this run");
}

void WorkoutHistory::deleteFutureWorkouts() { std::erase_if(_records, [](const auto& r) { return !r.isDone(); }); }

int WorkoutHistory::getNewWorkoutID() const {
    long long top = -1;
    for (const auto& r : _records) top = std::max<long long>(top, r.id);
    return int(std::min<long long>(top + 1, INT_MAX));
}

int WorkoutHistory::getWorkoutsSum() const {
    return int(std::count_if(_records.begin(), _records.end(), [](const auto& r) { return r.isDone(); }));
}

int64_t WorkoutHistory::getPushupsSum() const {
    int64_t sum = 0;
    for (const auto& r : _records)
        if (r.isDone()) sum += r.pushups;
    return sum;
}

int64_t WorkoutHistory::windowStart(int days) const {
    const time_t now = time_t(_context.platform().clock().epochMillis() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;
    const int64_t midnight = int64_t(std::mktime(&local)) * 1000;
    return midnight - int64_t(days - 1) * 86'400'000;
}

void WorkoutHistory::countWindow(int days, int& workouts, int64_t& pushups) const {
    const int64_t start = windowStart(days);
    workouts = 0;
    pushups = 0;
    for (auto it = _records.rbegin(); it != _records.rend(); ++it) {
        if (!it->isDone()) continue;
        if (*it->date < start) break;
        ++workouts;
        pushups += it->pushups;
    }
}

int WorkoutHistory::getLast30DaysWorkoutsNum() const {
    int n;
    int64_t p;
    countWindow(30, n, p);
    return n;
}

int64_t WorkoutHistory::getLast30DaysPushups() const {
    int n;
    int64_t p;
    countWindow(30, n, p);
    return p;
}

int WorkoutHistory::getLast2WeeksWorkoutsNum() const {
    int n;
    int64_t p;
    countWindow(14, n, p);
    return n;
}
