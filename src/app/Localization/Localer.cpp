/*
 * Turns text keys into finished display text for the current locale. init creates the manager and
 * queues every locale file; once the last was tried, its completion applies the stored language
 * through setLocale. After that, each lookup takes raw text along the locale chain, puts numbers
 * in while the text is still in reading order, and hands it to display as the last step. A text
 * that is missing is replaced by its key, so a screen has something to show.
 */
#include "Localization/Localer.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "AppContext.h"
#include "Preferences/UserPrefs.h"
#include "Services/AppFonts.h"
#include "Utils/Standards.h"
#include "engine/FontLibrary.h"
#include "engine/RtlText.h"
#include "platform/Log.h"
#include "platform/Platform.h"

Localer::Localer(AppContext& context) : _context(context) {}

Localer::~Localer() = default;

Localer& Localer::getInstance() { return AppContext::current().instance<Localer>(); }

void Localer::Init(std::function<void()> callback) { getInstance().init(std::move(callback)); }

void Localer::init(std::function<void()> callback) {
    if (_manager) {
        platform::debugLog("Localer.Init: the bundles are already loaded");
        if (callback) callback();
        return;
    }
    auto& platform = _context.platform();
    _manager = std::make_unique<LocaleManager>(platform.timers(), platform.paths().installDir / "locale");
    // While files are still loading the chain is every locale in arrLocales order, so en_US is
    // asked first. The setLocale call in the completion narrows it to two.
    std::vector<std::string> chain(arrLocales.begin(), arrLocales.end());
    _manager->setLocaleChain(chain);
    std::vector<LocaleManager::BundleRequest> list;
    for (const char* code : arrLocales) list.push_back({code, BUNDLE_NAME, true});
    // Whatever loaded is what the app starts with.
    _manager->addRequiredBundles(list, [this, callback = std::move(callback)](bool all) {
        if (!all) platform::debugLog("Localer: some locale files could not be loaded; their texts fall back to English");
        // Applied before the callback, so the caller already finds the chosen locale, chain and
        // fonts in place. With no stored language this is en_US.
        setLocale(UserPrefs::getInst().getProperty(UserPrefs::PROPERTY_LANGUAGE).value_or(DEFAULT_LOCALE));
        if (callback) callback();
    });
}

void Localer::setLocale(const std::string& code) {
    try {
        _locale = code;
        // English stays behind the chosen locale, so a key missing from a translation still yields
        // readable text.
        if (_manager) _manager->setLocaleChain({code, DEFAULT_LOCALE});
        UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_LANGUAGE, code);
        if (code == "he_IL") Standards::setHebFont();
        else if (code == "zh_CN" || code == "zh_TW" || code == "ja_JP") Standards::setZhongFont();
        else Standards::setEngFont();
        // Kanji-only texts and the message box's texts then take the Japanese faces, not the Chinese one.
        AppFonts::library().setPrefersJapanese(code == "ja_JP");
        // Comes last because listeners re-read their texts on this event and need the new chain
        // and fonts by then.
        dispatchEventWith(CHANGE);
    } catch (const std::exception&) {
        platform::debugLog("Faild to setLocale");
    }
}

void Localer::setNextLocale() {
    // The string_view makes the search compare characters; two plain char pointers would be
    // compared by address.
    auto it = std::find(arrLocales.begin(), arrLocales.end(), std::string_view(_locale));
    const bool known = it != arrLocales.end();
    // The remainder closes the circle: pl_PL has index 13, and 14 % 14 gives 0, en_US. An unknown
    // code also starts at 0.
    const size_t next = known ? size_t(it - arrLocales.begin() + 1) % arrLocales.size() : 0;
    setLocale(arrLocales[next]);
}

void Localer::setLocaleByDeviceLanguage() {
    std::string language = _context.platform().device().language();
    platform::debugLog("Device language: " + language);
    // The device may say "zh-TW" or "zh_TW"; compare in one form.
    std::replace(language.begin(), language.end(), '_', '-');
    std::string lower = language;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::string base = lower.substr(0, lower.find('-'));
    // An English device leaves the current locale as it is; it does not switch to en_US.
    if (base == "en") return;
    // Both Chinese forms must be settled before the loop below, which looks at two letters only
    // and would end either of them on zh_TW. For other languages the region is ignored, so "de-AT"
    // selects de_DE.
    if (lower == "zh-cn") return setLocale("zh_CN");
    if (lower == "zh-tw") return setLocale("zh_TW");
    if (lower.size() < 2) return;
    // Every match applies, so the last one wins (a bare "zh" ends on "zh_TW").
    for (const char* code : arrLocales)
        if (lower.compare(0, 2, code, 2) == 0) setLocale(code);
}

// Parameters are filled in by getString, before display reverses anything. A key returned for want
// of a text is not reversed.
std::string Localer::getStr(const std::string& key, const Params& parameters, bool flipRTL) const {
    try {
        if (!_manager) {
            platform::debugLog("Faild to getStr the locale bundles are not loaded (" + key + ")");
            return key;
        }
        const std::string text = _manager->getString(BUNDLE_NAME, key, parameters);
        if (text.empty() || text == "undefined") return key;
        return display(text, flipRTL);
    } catch (const std::exception& e) {
        platform::debugLog(std::string("Faild to getStr ") + e.what());
        return key;
    }
}

// Call it once per text: reverseText undoes itself, so a second pass would bring back reading
// order. In Hebrew, flipRTL changes nothing.
std::string Localer::display(std::string text, bool flipRTL) const {
    if (_locale == "he_IL" || flipRTL) return reverseText(text);
    return text;
}

namespace {
bool shown(const std::string& text) { return !text.empty() && text != "undefined"; }
bool holdsNumber(const std::string& text) { return text.find("{0}") != std::string::npos; }
} // namespace

std::string Localer::getCountStr(const std::string& key, long long count) const {
    const std::string number = std::to_string(count);
    // The whole text is put together in reading order first, so Hebrew reverses it as one.
    try {
        if (!_manager) {
            platform::debugLog("Faild to getStr the locale bundles are not loaded (" + key + ")");
            return number + " " + key;
        }
        // The text comes back with its placeholder unfilled, so the lines below can tell the cases
        // apart. For count 2, "{0} Days" gives "2 Days"; a plural form without {0} stands alone,
        // since it spells out the number; the key's own text "Days" gets the count in front.
        const auto found = _manager->getCountString(BUNDLE_NAME, key, count);
        if (!found || !shown(found->text)) return number + " " + key;
        if (holdsNumber(found->text)) return display(LocaleManager::fillParameters(found->text, {count}));
        return display(found->pluralForm ? found->text : number + " " + found->text);
    } catch (const std::exception& e) {
        platform::debugLog(std::string("Faild to getStr ") + e.what());
        return number + " " + key;
    }
}

std::string Localer::getCountLabel(const std::string& key, long long count) const {
    if (!_manager) return getStr(key);
    const auto found = _manager->getCountString(BUNDLE_NAME, key, count);
    // Without {0} there is no number to take out, as in a form that spells it out, so the key's
    // plain text serves as the label.
    if (!found || !found->pluralForm || !holdsNumber(found->text)) return getStr(key);
    std::string words = found->text;
    // Removes the three characters of "{0}", then trims: "{0} Days" becomes " Days", where edge is
    // 1 and the last letter is at 4, so 4 characters remain.
    words.erase(words.find("{0}"), 3);
    const auto edge = words.find_first_not_of(" \t");
    words = edge == std::string::npos ? std::string() : words.substr(edge, words.find_last_not_of(" \t") - edge + 1);
    return words.empty() ? getStr(key) : display(words);
}

std::string Localer::getNumberedStr(const std::string& key, long long number) const {
    const std::string digits = std::to_string(number);
    try {
        if (!_manager) {
            platform::debugLog("Faild to getStr the locale bundles are not loaded (" + key + ")");
            return key + " " + digits;
        }
        // No parameters are passed, so a {0} survives for holdsNumber to find. Plural forms are
        // not consulted here.
        const std::string text = _manager->getString(BUNDLE_NAME, key);
        if (!shown(text)) return key + " " + digits;
        return display(holdsNumber(text) ? LocaleManager::fillParameters(text, {number}) : text + " " + digits);
    } catch (const std::exception& e) {
        platform::debugLog(std::string("Faild to getStr ") + e.what());
        return key + " " + digits;
    }
}

std::string Localer::reverseText(std::string_view text) {
    // The lines change places (the last stored line shows first) and each is put in display order,
    // numbers, paths and addresses inside it kept as they read.
    const std::u16string units = LocaleManager::toUtf16(text);
    // Decided once for the whole text, so a line without Hebrew letters is ordered by the same
    // rule as its neighbours.
    const bool rtl = engine::RtlText::hasRtlLetter(units);
    std::u16string out;
    out.reserve(units.size());
    size_t end = units.size();
    for (;;) {
        // Searches backwards for the feed before the current line. A text that begins with a feed
        // brings end to 0, where end - 1 would wrap round and find feeds already handled, without
        // end.
        const size_t feed = end == 0 ? std::u16string::npos : units.rfind(u'\n', end - 1);
        const size_t begin = feed == std::u16string::npos ? 0 : feed + 1;
        std::u16string line = units.substr(begin, end - begin);
        engine::RtlText::toDisplayOrder(line, rtl);
        out += line;
        if (feed == std::u16string::npos) break;
        out += u'\n';
        // The feed itself stays out of the next line, as it was written just above: "ab", feed,
        // "cd" yields the "cd" line first, then "ab".
        end = feed;
    }
    return LocaleManager::toUtf8(out);
}
