#include "Exercising/WorkoutHistory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <tuple>

#include "AppContext.h"
#include "Preferences/UserPrefs.h"
#include "Localization/TextKeys.h"
#include "platform/Files.h"
#include "platform/LocalCalendar.h"
#include "platform/Log.h"
#include "platform/Platform.h"

WorkoutHistory::WorkoutHistory(AppContext& context) : _context(context) {
    const auto& paths = context.platform().paths();
    if (paths.hasStorage()) _file = paths.storageDir / FILE_NAME;
    else platform::debugLog("WorkoutHistory: no private storage; the history is kept in memory only");
    _readOnly = paths.storageReadOnly;
    readHistory();
    reconcileNextWorkout();
}

WorkoutHistory& WorkoutHistory::getInst() { return AppContext::current().instance<WorkoutHistory>(); }

std::vector<WorkoutRecord> WorkoutHistory::parse(std::string_view text, int* damaged) {
    std::vector<WorkoutRecord> out;
    int bad = 0;
    size_t start = 0;
    while (start < text.size()) {
        // Any line ending: "\n", "\r\n" or a lone "\r".
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // Damaged: a line the next save would not write back as it stands.
        if (auto record = WorkoutRecord::fromLine(line)) {
            out.push_back(*record);
            if (record->toLine() != line) ++bad;
        } else if (!line.empty()) {
            ++bad;
        }
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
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
    // Read once: from then on the list is ahead of (or equal to) the file, never behind it.
    if (_file.empty() || _readOnce) return _records;
    _readOnce = true;
    _records.clear();
    platform::files::ReadResult read = platform::files::readFile(_file, platform::files::HISTORY_READ_LIMIT,
                                                                     platform::files::Links::Refuse);
    if (read.status == platform::files::ReadStatus::Missing) return _records;
    if (!read.ok()) {
        // What cannot be read is left exactly as it is; this run keeps its history in memory.
        _readOnly = true;
        platform::debugLog("WorkoutHistory: cannot read " + _file.string() + " (" + read.reason +
                           "); the file is left untouched and this run's history is kept in memory");
        return _records;
    }
    int damaged = 0;
    _records = parse(read.text, &damaged);
    if (damaged > 0 && read.text != _keptAside) {
        bool kept = false;
        std::string aside;
        if (!_readOnly) {
            // The next save rewrites the file from the records that parsed: keep the original first.
            const auto stamp = std::to_string(_context.platform().clock().epochMillis());
            const std::string base = _file.string() + ".damaged-" + stamp;
            aside = base;
            for (int i = 1; platform::files::exists(aside); ++i) aside = base + "-" + std::to_string(i);
            kept = platform::files::writeAtomically(aside, read.text);
            // No copy, no rewrite: the damaged file stays as it is.
            if (!kept) _readOnly = true;
        }
        platform::debugLog("WorkoutHistory: " + std::to_string(damaged) + " damaged line(s) in " +
                           _file.filename().string() +
                           (kept ? "; the original is kept as " + aside : "; the file is left as it is"));
        _keptAside = read.text;
    }
    return _records;
}

void WorkoutHistory::reconcileNextWorkout() {
    if (_records.empty()) return;
    UserPrefs& prefs = UserPrefs::getInst();
    const int stored = prefs.getInt(UserPrefs::PROPERTY_CURR_WORKOUT_ID);
    const WorkoutRecord* next = nullptr;
    for (const auto& r : _records)
        if (!r.isDone() && r.id >= stored && (!next || r.id < next->id)) next = &r;
    if (!next || next->id == stored) return;
    // A run that ended between saving the history and saving the preferences leaves the stored
    // id on a workout already done (or gone); the plan in the history is what is still ahead.
    platform::debugLog("WorkoutHistory: the next workout was stored as " + std::to_string(stored) +
                       " but the next planned one is " + std::to_string(next->id) + "; using " +
                       std::to_string(next->id));
    prefs.setInt(UserPrefs::PROPERTY_CURR_WORKOUT_ID, next->id);
}

WorkoutRecord* WorkoutHistory::findById(int id) {
    for (auto it = _records.rbegin(); it != _records.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

const WorkoutRecord* WorkoutHistory::getWorkoutById(int id) const {
    return const_cast<WorkoutHistory*>(this)->findById(id);
}

std::vector<WorkoutRecord>::iterator WorkoutHistory::afterLastDone() {
    auto it = _records.end();
    while (it != _records.begin() && !std::prev(it)->isDone()) --it;
    return it;
}

void WorkoutHistory::registerWorkout(int workoutID, int pushups, std::optional<int64_t> date) {
    if (workoutID < WorkoutRecord::DYNAMIC_FLAG || workoutID >= IMPORTED_ID ||
        (workoutID == WorkoutRecord::DYNAMIC_FLAG && !date)) {
        platform::debugLog("WorkoutHistory: refused to register workout id " + std::to_string(workoutID));
        return;
    }
    pushups = std::clamp(pushups, 0, WorkoutRecord::MAX_PUSHUPS);
    if (date) date = std::clamp<int64_t>(*date, 1, WorkoutRecord::MAX_DATE);
    WorkoutRecord* existing = workoutID == WorkoutRecord::DYNAMIC_FLAG ? nullptr : findById(workoutID);
    if (existing && existing->isDone()) {
        if (!date) {
            // A plan never replaces a workout that was done.
            platform::debugLog("WorkoutHistory: workout " + std::to_string(workoutID) +
                               " is already done; the planned one is not registered");
            return;
        }
        // Done twice (stored state out of step): keep both results, the new one as freestyle.
        platform::debugLog("WorkoutHistory: workout " + std::to_string(workoutID) +
                           " is already done; this result is kept as a freestyle workout");
        workoutID = WorkoutRecord::DYNAMIC_FLAG;
        existing = nullptr;
    }
    if (existing) {
        existing->date = date;
        existing->pushups = pushups;
        // A planned record that became done moves behind the others done, so dated records stay
        // first and in time order.
        if (date) {
            const WorkoutRecord done = *existing;
            _records.erase(_records.begin() + (existing - _records.data()));
            _records.insert(afterLastDone(), done);
        }
    } else if (date) {
        // Dated records stay first and in the order they were done: directly before the planned ones.
        _records.insert(afterLastDone(), WorkoutRecord(workoutID, date, pushups));
    } else {
        _records.emplace_back(workoutID, date, pushups);
    }
    save();
}

void WorkoutHistory::save() {
    if (_file.empty()) return;
    if (_readOnly) {
        // Storage that takes no writes, or a file that must not be replaced: the change lives in
        // memory for the run, and the user hears of it once.
        if (!_unsaved) platform::debugLog("WorkoutHistory: the storage takes no writes; this change is kept in memory only");
        _unsaved = true;
        _saveError = EROFS;
        return;
    }
    (void)platform::files::ensureDir(_file.parent_path()); // a folder that cannot be made fails the write
    // The whole list, in order: a save after failed ones writes every change they missed.
    if (platform::files::writeAtomically(_file, serialize(_records))) {
        if (_unsaved) platform::debugLog("WorkoutHistory: saved the changes kept in memory");
        _unsaved = false;
        _saveError = 0;
        _told = false;
        return;
    }
    const int err = errno;
    if (!_unsaved || err != _saveError)
        platform::debugLog(std::string("WorkoutHistory: could not save (") + std::strerror(err) +
                           "); the change is kept in memory and saved again at the next change of screen");
    _unsaved = true;
    _saveError = err;
}

void WorkoutHistory::retrySave() {
    if (_unsaved && !_readOnly) save();
}

std::string WorkoutHistory::pendingNotice() const {
    if (!_unsaved || _told) return {};
    switch (_saveError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return TextKeys::WORKOUT_NOT_SAVED_DISK_FULL;
    case EROFS:
    case EACCES:
    case EPERM: return TextKeys::WORKOUT_NOT_SAVED_READ_ONLY;
    default: return TextKeys::WORKOUT_NOT_SAVED;
    }
}

std::vector<WorkoutRecord>::iterator WorkoutHistory::findDone(const WorkoutRecord& done) {
    return std::find_if(_records.begin(), _records.end(),
                        [&](const auto& r) { return r.isDone() && r.id == done.id && r.date == done.date; });
}

void WorkoutHistory::keepBefore() {
    if (_file.empty() || _readOnly) return;
    // The history as the user had it before the correction: a wrong touch on the picker can be undone
    // by hand. Only the newest few are kept, so corrections cannot fill the storage.
    const auto dir = _file.parent_path();
    const std::string base =
        dir / (std::string(BEFORE_PREFIX) + std::to_string(_context.platform().clock().epochMillis()));
    std::string aside = base;
    for (int i = 1; platform::files::exists(aside); ++i)
        aside = base + "-" + std::to_string(i);
    if (!platform::files::writeAtomically(aside, serialize(_records)))
        platform::debugLog("WorkoutHistory: could not keep the history before the correction as " + aside);
    auto names = platform::files::listDir(dir);
    if (!names) return;
    // Ordered by their stamp, then by the "-N" a second copy in the same millisecond gets.
    std::vector<std::tuple<int64_t, int64_t, std::string>> kept;
    const std::string prefix = BEFORE_PREFIX;
    for (const auto& name : *names) {
        if (name.rfind(prefix, 0) != 0) continue;
        const char* rest = name.c_str() + prefix.size();
        char* end = nullptr;
        const long long stamp = std::strtoll(rest, &end, 10);
        if (end == rest) continue;
        kept.emplace_back(stamp, *end == '-' ? std::strtoll(end + 1, nullptr, 10) : 0, name);
    }
    std::sort(kept.begin(), kept.end());
    for (size_t i = 0; i + KEPT_BEFORE < kept.size(); ++i) {
        std::error_code ec;
        std::filesystem::remove(dir / std::get<2>(kept[i]), ec);
    }
}

bool WorkoutHistory::rewriteDonePushups(const WorkoutRecord& done, int pushups) {
    auto it = findDone(done);
    if (it == _records.end()) return false;
    pushups = std::clamp(pushups, 0, WorkoutRecord::MAX_PUSHUPS);
    if (it->pushups == pushups) return true;
    keepBefore();
    it->pushups = pushups;
    save();
    return true;
}

bool WorkoutHistory::deleteDone(const WorkoutRecord& done) {
    auto it = findDone(done);
    if (it == _records.end()) return false;
    keepBefore();
    // Erasing keeps the others' order; the plan and its ids stay as they are.
    _records.erase(it);
    save();
    return true;
}

void WorkoutHistory::deleteFutureWorkouts() { std::erase_if(_records, [](const auto& r) { return !r.isDone(); }); }

int WorkoutHistory::getNewWorkoutID() const {
    // Stored ids are at most MAX_ID, so this cannot saturate into an id already used.
    int top = -1;
    for (const auto& r : _records)
        if (r.id != IMPORTED_ID) top = std::max(top, r.id);
    return top + 1;
}

int WorkoutHistory::mergeImported(const std::vector<WorkoutRecord>& imported) {
    std::set<std::pair<int64_t, int>> have;
    for (const auto& r : _records)
        if (r.isDone()) have.insert({*r.date, r.pushups});
    std::vector<WorkoutRecord> added;
    for (const auto& r : imported) {
        if (!r.isDone()) continue;
        const int64_t date = std::clamp<int64_t>(*r.date, 1, WorkoutRecord::MAX_DATE);
        const int pushups = std::clamp(r.pushups, 0, WorkoutRecord::MAX_PUSHUPS);
        if (!have.insert({date, pushups}).second) continue;
        added.emplace_back(r.id == WorkoutRecord::DYNAMIC_FLAG ? WorkoutRecord::DYNAMIC_FLAG : IMPORTED_ID, date, pushups);
    }
    if (added.empty()) return 0;
    std::stable_sort(added.begin(), added.end(), [](const auto& a, const auto& b) { return *a.date < *b.date; });
    // The done ones keep their order; each imported one goes in before the first done later than it.
    const auto planned = afterLastDone();
    std::vector<WorkoutRecord> merged;
    merged.reserve(_records.size() + added.size());
    std::merge(_records.begin(), planned, added.begin(), added.end(), std::back_inserter(merged),
               [](const auto& a, const auto& b) { return *a.date < *b.date; });
    merged.insert(merged.end(), planned, _records.end());
    _records = std::move(merged);
    platform::debugLog("WorkoutHistory: imported " + std::to_string(added.size()) + " workout(s)");
    save();
    return int(added.size());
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
    // Calendar days back from today's local midnight: 23- and 25-hour days count as one day each.
    return platform::LocalCalendar::dayStart(_context.platform().clock().epochMillis(), -(days - 1));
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
