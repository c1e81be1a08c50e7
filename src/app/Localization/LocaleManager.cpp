/*
 * Loads text bundles from files one at a time and looks texts up along a chain of locales.
 * addRequiredBundles puts its requests at the front of a queue; loadNext handles the front one,
 * and complete removes it, reports to its list once that is finished, and starts the timer for the
 * next. Parsed tables stay in `_tables`, which getString and getCountString search in the order of
 * `_localeChain`. A bundle that fails does not stop the others, it only makes the result of its
 * list false.
 */
#include "Localization/LocaleManager.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "Localization/PluralRules.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Utf8.h"
#include "platform/Timer.h"

// Shared by all records of one addRequiredBundles call: three requests start `remaining` at 3, and
// the one that brings it to 0 triggers the callback. `failed` stays set once any of them fails.
struct LocaleManager::ListState {
    size_t remaining = 0;
    bool failed = false;
    std::function<void(bool)> onComplete;
};

LocaleManager::Param::Param(double v) {
    char buf[64];
    // Whole numbers read as integers ("3", not "3.0"); others in their shortest exact form.
#if defined(__EMSCRIPTEN__)
    // Its C++ library has no to_chars for floating point: the fewest digits that read back the same.
    if (!std::isfinite(v)) {
        // Handled before the loop because a NaN is unequal even to itself and would match at no
        // length.
        text = std::isnan(v) ? "nan" : v < 0 ? "-inf" : "inf";
        return;
    }
    // 17 significant digits are enough to restore any double. 0.1 matches at one digit; 0.25 needs
    // two, as one digit reads back as another number.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    text = buf;
#else
    // to_chars writes no closing zero, so the string is built from the range up to `end`.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    text = ec == std::errc() ? std::string(buf, end) : std::string("NaN");
#endif
}

LocaleManager::LocaleManager(platform::TimerQueue& timers, std::filesystem::path localeDir)
    : _localeDir(std::move(localeDir)), _step(std::make_unique<platform::Timer>(timers, 1, 1)) {
    _step->onTick = [this] { loadNext(); };
}

// Defined here because destroying the unique_ptr needs the complete Timer type.
LocaleManager::~LocaleManager() = default;

void LocaleManager::log(const std::string& line) const {
    if (_verbose) platform::debugLog("[LocaleManager] " + line);
}

void LocaleManager::addRequiredBundles(const std::vector<BundleRequest>& list, std::function<void(bool)> onComplete) {
    _requiredBundlesReady = false;
    if (list.empty()) {
        _requiredBundlesReady = true;
        // An empty list succeeds at once, with the callback run inside this call.
        if (onComplete) onComplete(true);
        return;
    }
    auto state = std::make_shared<ListState>();
    state->remaining = list.size();
    state->onComplete = std::move(onComplete);
    // Must be read before the insert. If records are waiting, the timer or a running complete
    // moves the queue on, and a second start here is not needed.
    const bool idle = _queue.empty();
    std::vector<Record> records;
    for (const auto& request : list) records.push_back({request, state});
    // New requests go ahead of waiting ones and keep their own order: adding A, B to a queue of C,
    // D gives A, B, C, D.
    _queue.insert(_queue.begin(), records.begin(), records.end());
    if (idle) {
        _step->reset();
        // The first bundle loads within this call, so for a list of one the callback runs before
        // addRequiredBundles returns.
        loadNext();
    }
}

void LocaleManager::loadNext() {
    // The timer is started after every record, so it can fire when nothing is left.
    if (_queue.empty()) return;
    // The record stays at the front while it loads, since complete takes whatever is first.
    // Loading must therefore not change the queue.
    const BundleRequest request = _queue.front().request;
    bool loaded = false;
    // An exception counts as a failed load; complete still runs, so one bad file does not block
    // the queue.
    try {
        loaded = loadBundle(request);
    } catch (const std::exception& e) {
        log("Reading or parsing the file stream of " + request.locale + "/" + request.bundleName + " failed: " +
            e.what());
    }
    complete(loaded);
}

bool LocaleManager::loadBundle(const BundleRequest& request) {
    const std::string name = request.locale + "/" + request.bundleName;
    auto localeIt = _tables.find(request.locale);
    // A bundle already held counts as loaded and is not read again, even if this request has
    // another `useLinebreak`.
    if (localeIt != _tables.end() && localeIt->second.count(request.bundleName)) {
        log("loadBundle: Bundle " + name + " is already available.");
        return true;
    }
    const auto path = _localeDir / request.locale / (request.bundleName + ".txt");
    if (!platform::files::exists(path)) {
        log("File locale/" + name + ".txt does not exist.");
        return false;
    }
    log("Loading resource bundle " + name + ".");
    std::error_code ec;
    // A folder of that name passes the test for existence but has no text to read.
    if (!std::filesystem::is_regular_file(path, ec)) {
        log("Opening the file stream of locale/" + name + ".txt failed: not a regular file");
        return false;
    }
    const auto text = platform::files::readText(path, platform::files::LOCALE_READ_LIMIT);
    if (!text) {
        log("Opening the file stream of locale/" + name + ".txt failed: cannot be read");
        return false;
    }
    // The right side of an assignment is evaluated first, so if parse throws, no empty table is
    // left that a later request would take as loaded.
    _tables[request.locale][request.bundleName] = parse(*text, request.useLinebreak);
    return true;
}

void LocaleManager::complete(bool loaded) {
    // A copy, because erasing the queue entry may drop the last other reference to the list's
    // state, which is used below.
    const Record record = _queue.front();
    _queue.erase(_queue.begin());
    ListState& list = *record.list;
    if (!loaded) list.failed = true;
    if (--list.remaining == 0) {
        // Set before the callback, which may read it.
        _requiredBundlesReady = !list.failed;
        if (list.onComplete) list.onComplete(!list.failed);
    }
    // The callback may have queued more; the next record starts on the timer either way.
    _step->reset();
    _step->start();
}

// Uses find rather than [], so asking for an unknown locale or bundle adds no empty entry.
const LocaleManager::Table* LocaleManager::bundle(const std::string& locale, const std::string& bundleName) const {
    auto l = _tables.find(locale);
    if (l == _tables.end()) return nullptr;
    auto b = l->second.find(bundleName);
    return b == l->second.end() ? nullptr : &b->second;
}

std::string LocaleManager::getString(const std::string& bundleName, const std::string& key,
                                     const std::vector<Param>& parameters) const {
    // The fallback works per key: a locale that has the bundle but lacks the key passes the search
    // on to the next one.
    for (const auto& locale : _localeChain) {
        const Table* table = bundle(locale, bundleName);
        if (!table) continue;
        auto it = table->find(key);
        // An empty text counts as found.
        if (it != table->end()) return fillParameters(it->second, parameters);
    }
    log("getString(" + bundleName + ", " + key + "): No matching resource found.");
    return "";
}

std::optional<LocaleManager::CountText> LocaleManager::getCountString(const std::string& bundleName,
                                                                      const std::string& key, long long count) const {
    // Each locale is tried in full before the next: for key K and category "one" that is K.one,
    // K.other, then plain K. The flag in the result tells whether a counted form was found.
    for (const auto& locale : _localeChain) {
        const Table* table = bundle(locale, bundleName);
        if (!table) continue;
        // The category follows the language whose text is shown.
        const std::string forms[] = {key + "." + std::string(pluralCategory(locale, count)), key + ".other"};
        for (const auto& form : forms)
            if (auto it = table->find(form); it != table->end()) return CountText{it->second, true};
        if (auto it = table->find(key); it != table->end()) return CountText{it->second, false};
    }
    log("getCountString(" + bundleName + ", " + key + "): No matching resource found.");
    // Lets the caller tell a missing text from an empty one.
    return std::nullopt;
}

std::string_view LocaleManager::pluralCategory(std::string_view locale, long long count) {
    // The rules are the same for each region of a language here.
    return ::pluralCategory(locale.substr(0, locale.find_first_of("_-")), count);
}

// Replaces every occurrence of each number: "{0} of {1}" with 3 and 5 gives "3 of 5". A
// placeholder that has no parameter stays in the text.
std::string LocaleManager::fillParameters(std::string text, const std::vector<Param>& parameters) {
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string placeholder = "{" + std::to_string(i) + "}";
        size_t at = text.find(placeholder);
        if (at == std::string::npos) continue;
        // Built anew in one pass: linear in the text's length, and inserted values are not searched again.
        std::string out;
        // `from` marks the end of the part already copied. In "a{0}b" the match is at 1, so "a"
        // and the value are added, `from` becomes 4, and the tail "b" follows after the loop.
        size_t from = 0;
        for (; at != std::string::npos; at = text.find(placeholder, from)) {
            out.append(text, from, at - from).append(parameters[i].text);
            from = at + placeholder.size();
        }
        text = out.append(text, from, std::string::npos);
    }
    return text;
}

namespace {

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n\f";
    const size_t first = s.find_first_not_of(ws);
    // Text made of blanks alone ends here, so the second search is sure to find a character.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(ws) - first + 1);
}

} // namespace

// Reads one "key=value" per line. Lines without "=" are ignored, and of two lines with the same
// key the later one wins.
LocaleManager::Table LocaleManager::parse(std::string_view raw, bool useLinebreak) {
    // The way through UTF-16 and back replaces unpaired surrogates, so the table gets none of
    // them.
    const std::string text = toUtf8(toUtf16(raw));
    std::string_view rest(text);
    // A byte-order mark belongs to no key.
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
    Table table;
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        const std::string_view line = rest.substr(0, lf);
        // A last line without a line feed is still read, and then ends the loop.
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view after = line.substr(eq + 1);
        // The value stops at a second "=": "A=b=c" gives "b".
        const std::string_view raw = after.substr(0, after.find('='));
        if (raw.size() > MAX_VALUE_BYTES) {
            platform::debugLog("locale file: the value of " + platform::excerpt(trim(line.substr(0, eq)), 80) + " is " +
                               std::to_string(raw.size()) + " bytes, over the " + std::to_string(MAX_VALUE_BYTES) +
                               " a text may have; it is taken as damaged and the English text is used");
            // The key is left out of this table, so a lookup goes on to the next locale.
            continue;
        }
        std::string value;
        value.reserve(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            if (useLinebreak && raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
                value.push_back('\n');
                ++i;
            } else {
                value.push_back(raw[i]);
            }
        }
        // Trimming also removes the carriage return of Windows line ends. It comes after the line
        // breaks are put in, so one at the start or end of a value is dropped.
        table[std::string(trim(line.substr(0, eq)))] = std::string(trim(value));
    }
    return table;
}

std::u16string LocaleManager::toUtf16(std::string_view s) {
    return platform::utf8::toUtf16(s);
}

std::string LocaleManager::toUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A high and a low surrogate form one code point: D83D DE00 gives 10000 + (3D << 10) + 200
        // = 1F600, all in hex. The extra step of `i` keeps the low half from being read again.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD; // an unpaired surrogate
        }
        platform::utf8::append(out, cp);
    }
    return out;
}
