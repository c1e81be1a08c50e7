#include "Localization/PluralRules.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <map>
#include <memory>
#include <string>

std::string_view pluralCategory(std::string_view language, long long count) {
    // ICU's CLDR rules, made once per language.
    static thread_local std::map<std::string, std::unique_ptr<icu::PluralRules>, std::less<>> rules;
    auto it = rules.find(language);
    if (it == rules.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> made(
            icu::PluralRules::forLocale(icu::Locale(std::string(language).c_str()), status));
        if (U_FAILURE(status)) made.reset();
        it = rules.emplace(std::string(language), std::move(made)).first;
    }
    if (!it->second) return "other";
    std::string category;
    // Whole numbers only, so the rules' fraction conditions never apply; the sign does not count.
    it->second->select(double(count)).toUTF8String(category);
    for (const std::string_view known : {"zero", "one", "two", "few", "many"})
        if (category == known) return known;
    return "other";
}
