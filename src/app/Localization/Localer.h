#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Localization/LocaleManager.h"
#include "engine/EventDispatcher.h"

class AppContext;

// The app-wide face of the locale bundles: the current locale (kept in the preference "Language"),
// the font family that goes with it, the reversal of Hebrew texts for display and the "change" event
// on which every localised text re-reads itself.
class Localer : public engine::EventDispatcher {
public:
    static constexpr const char* CHANGE = "change";
    static constexpr const char* BUNDLE_NAME = "LocalizedStrings";
    static constexpr const char* DEFAULT_LOCALE = "en_US";
    // The cycling order of setNextLocale and the index order of the flag pictures.
    static constexpr std::array<const char*, 14> arrLocales = {"en_US", "he_IL", "it_IT", "zh_CN", "zh_TW",
                                                               "es_ES", "fr_FR", "ru_RU", "de_DE", "pt_BR",
                                                               "ja_JP", "tr_TR", "cs_CZ", "pl_PL"};
    using Params = std::vector<LocaleManager::Param>;

    explicit Localer(AppContext& context);
    ~Localer();
    static Localer& getInstance();

    // Loads all bundles, then applies the stored language and calls `callback`. Runs once.
    static void Init(std::function<void()> callback);

    void setLocale(const std::string& code);
    const std::string& getLocale() const { return _locale; }
    void setNextLocale();
    void setLocaleByDeviceLanguage();
    // The display text of `key`; a key no bundle holds (or holds empty) is shown as it stands.
    std::string getStr(const std::string& key, const Params& parameters = {}, bool flipRTL = false) const;
    // A count with what it counts ("2 Days", "2 dny", "2日"), or a text about a count ("Every {0} days"), in
    // the plural form the language needs for `count`, {0} filled with it. A form may spell the number out
    // (Hebrew "יומיים"). A key without forms reads as its text with {0} filled, else the count, a space
    // and the text.
    std::string getCountStr(const std::string& key, long long count) const;
    // The words of getCountStr's form for `count` without the number: the label under a figure that shows
    // the number itself ("Workout" under 1, "Тренировок" under 5).
    std::string getCountLabel(const std::string& key, long long count) const;
    // A label with a number after it ("Day 3"); a text that holds {0} takes the number there ("第3天").
    std::string getNumberedStr(const std::string& key, long long number) const;

    // Null until Init.
    LocaleManager* manager() { return _manager.get(); }
    // Reverses a text UTF-16 unit by UTF-16 unit, as the Hebrew display needs, keeping numbers (and, on a
    // line with Hebrew letters, Latin words, paths and addresses) in reading order. Its own inverse.
    static std::string reverseText(std::string_view text);

private:
    // Reversed for display in Hebrew (or when forced); a finished text in reading order goes in.
    std::string display(std::string text, bool flipRTL = false) const;
    void init(std::function<void()> callback);

    AppContext& _context;
    std::unique_ptr<LocaleManager> _manager;
    std::string _locale = DEFAULT_LOCALE;
};
