/*
 * Compares two sources of plural categories, LocaleManager::pluralCategory() and
 * tablePluralCategory(), with a third set of rules written out here. Each shipped locale is run
 * through the same ranges of counts, and any mismatch from either source adds to one tally per
 * locale.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Localization/LocaleManager.h"
#include "Localization/Localer.h"
#include "Localization/PluralRules.h"

namespace {
// The rules as the locale files were written for them (CLDR, whole numbers): ICU and the browser's
// table must keep to them for every language the app ships, or a counted text would pick a form its
// file does not expect.
std::string_view written(std::string_view language, long long count) {
    // Negating as unsigned gives the absolute value even for the smallest long long, whose
    // positive counterpart does not fit the signed type.
    const unsigned long long i = count < 0 ? 0ULL - static_cast<unsigned long long>(count) : count;
    const auto mod10 = i % 10, mod100 = i % 100;
    // 22 to 24 qualify but 12 to 14 do not: in Polish, 22 is "few" and 12 is "many".
    const bool twoToFour = mod10 >= 2 && mod10 <= 4 && !(mod100 >= 12 && mod100 <= 14);
    const bool millions = i != 0 && i % 1000000 == 0;
    if (language == "en" || language == "de" || language == "tr") return i == 1 ? "one" : "other";
    if (language == "it" || language == "es") return i == 1 ? "one" : millions ? "many" : "other";
    if (language == "fr" || language == "pt") return i <= 1 ? "one" : millions ? "many" : "other";
    if (language == "he") return i == 1 ? "one" : i == 2 ? "two" : "other";
    if (language == "cs") return i == 1 ? "one" : i >= 2 && i <= 4 ? "few" : "other";
    if (language == "pl") return i == 1 ? "one" : twoToFour ? "few" : "many";
    if (language == "ru") return mod10 == 1 && mod100 != 11 ? "one" : twoToFour ? "few" : "many";
    return "other";
}
} // namespace

TEST(PluralRulesTest, EveryShippedLanguageKeepsTheRulesItsFileWasWrittenFor) {
    for (const char* locale : Localer::arrLocales) {
        const std::string code = locale;
        // "de_DE" becomes "de"; a code without an underscore is kept whole, since substr() cuts
        // npos down to the length.
        const std::string language = code.substr(0, code.find('_'));
        long long wrong = 0;
        const auto check = [&](long long n) {
            // The && raises the tally on a mismatch only. Three failures at most are printed per
            // locale, and the rest are just counted.
            if (LocaleManager::pluralCategory(code, n) != written(language, n) && ++wrong <= 3)
                ADD_FAILURE() << code << " " << n << ": " << LocaleManager::pluralCategory(code, n) << ", not "
                              << written(language, n);
            if (tablePluralCategory(language, n) != written(language, n) && ++wrong <= 3)
                ADD_FAILURE() << code << " " << n << ": the table's " << tablePluralCategory(language, n)
                              << ", not " << written(language, n);
        };
        for (long long n = -200; n <= 20000; ++n)
            check(n);
        // The first range never reaches a million, where Italian, Spanish, French and Portuguese
        // switch to "many".
        for (long long n = 1000000; n <= 100000000; n += 1000000)
            check(n);
        EXPECT_EQ(wrong, 0) << code;
    }
}
