#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Utils/EventSender.h"
#include "Utils/LocaleManager.h"

class AppContext;

// The app-wide face of the locale bundles: the current locale (kept in the preference "Language"),
// the font family that goes with it, the reversal of Hebrew texts for display and the "change" event
// on which every localised text re-reads itself.
class Localer : public EventSender {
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

    // Null until Init.
    LocaleManager* manager() { return _manager.get(); }
    // Reverses a text UTF-16 unit by UTF-16 unit, as the Hebrew display needs.
    static std::string reverseText(std::string_view text);

private:
    void init(std::function<void()> callback);

    AppContext& _context;
    std::unique_ptr<LocaleManager> _manager;
    std::string _locale = DEFAULT_LOCALE;
};
