#pragma once
#include <concepts>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Timer;
class TimerQueue;
} // namespace platform

// Reads the plain-text locale files, keeps one key-to-text table per locale and bundle, and looks
// keys up along a chain of locales. Bundles load one at a time, a 1 ms timer step apart, so start-up
// stays responsive while they load.
class LocaleManager {
public:
    struct BundleRequest {
        std::string locale;
        std::string bundleName;
        bool useLinebreak = true; // turns the backslash-n escape into a line feed
    };
    using Table = std::map<std::string, std::string>;

    // A value filled in for a "{i}" placeholder, in its text form.
    struct Param {
        std::string text;
        Param(const std::string& s) : text(s) {}
        Param(const char* s) : text(s ? s : "") {}
        template <std::integral T>
            requires(!std::same_as<T, bool> && !std::same_as<T, char>)
        Param(T v) : text(std::to_string(v)) {}
        Param(double v);
    };

    // `localeDir` holds one folder per locale code.
    LocaleManager(platform::TimerQueue& timers, std::filesystem::path localeDir);
    ~LocaleManager();
    LocaleManager(const LocaleManager&) = delete;
    LocaleManager& operator=(const LocaleManager&) = delete;

    // Queued in list order ahead of anything already queued; `onComplete(allLoaded)` runs once,
    // after the last of them was tried.
    void addRequiredBundles(const std::vector<BundleRequest>& list, std::function<void(bool)> onComplete);
    // The text of `key` in the first locale of the chain that has it; empty when none has.
    std::string getString(const std::string& bundleName, const std::string& key,
                          const std::vector<Param>& parameters = {}) const;

    // A text chosen for a count. Plural forms are optional keys beside the key ("DAYS.one", "DAYS.few"):
    // each locale of the chain is asked, in order, for key.<its category of count>, then key.other,
    // then key itself, so a file without forms keeps working and never borrows another language's.
    struct CountText {
        std::string text;
        bool pluralForm = false; // true when the text is one of the forms, false for the key's own text
    };
    std::optional<CountText> getCountString(const std::string& bundleName, const std::string& key,
                                            long long count) const;
    // The plural category of a whole count in a locale's language, by the CLDR rules (Utils/PluralRules):
    // "one", "two", "few", "many" or "other"; "other" for a language without rules.
    static std::string_view pluralCategory(std::string_view locale, long long count);

    const std::vector<std::string>& localeChain() const { return _localeChain; }
    void setLocaleChain(std::vector<std::string> chain) { _localeChain = std::move(chain); }
    bool requiredBundlesReady() const { return _requiredBundlesReady; }
    bool verbose() const { return _verbose; }
    void setVerbose(bool on) { _verbose = on; }
    // Null when that bundle of that locale is not loaded.
    const Table* bundle(const std::string& locale, const std::string& bundleName) const;

    // The longest value a locale file may hold; the longest real one is a few hundred bytes. A longer
    // one is damage (it would be laid out and drawn whole on every showing): it is left out, so the
    // locale chain's English text is shown instead.
    static constexpr size_t MAX_VALUE_BYTES = 4096;

    // The entries of a locale file's text (any bytes: invalid UTF-8 becomes U+FFFD).
    static Table parse(std::string_view text, bool useLinebreak);
    // "{i}" becomes the text of parameter i, for every i the parameters have.
    static std::string fillParameters(std::string text, const std::vector<Param>& parameters);
    // UTF-8 to UTF-16 and back; what is not valid becomes U+FFFD, so the result is always valid.
    static std::u16string toUtf16(std::string_view utf8);
    static std::string toUtf8(std::u16string_view utf16);

private:
    struct ListState;
    struct Record {
        BundleRequest request;
        std::shared_ptr<ListState> list;
    };
    void loadNext();
    bool loadBundle(const BundleRequest& request);
    void complete(bool loaded);
    void log(const std::string& line) const;

    std::filesystem::path _localeDir;
    std::unique_ptr<platform::Timer> _step;
    std::vector<Record> _queue;
    std::map<std::string, std::map<std::string, Table>> _tables;
    std::vector<std::string> _localeChain;
    bool _requiredBundlesReady = false;
    bool _verbose = false;
};
