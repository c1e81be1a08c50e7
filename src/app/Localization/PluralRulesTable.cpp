/*
 * Picks a plural category from the size of a whole number and its last digits, with one rule per
 * group of languages.
 */
#include "Localization/PluralRules.h"

// The sign is dropped in unsigned arithmetic, so even the smallest long long has a magnitude.
std::string_view tablePluralCategory(std::string_view language, long long count) {
    // Whole numbers only, so the rules' fraction conditions never apply.
    const unsigned long long i = count < 0 ? 0ULL - static_cast<unsigned long long>(count) : count;
    const auto mod10 = i % 10, mod100 = i % 100;
    const bool twoToFour = mod10 >= 2 && mod10 <= 4 && !(mod100 >= 12 && mod100 <= 14);
    // Romance languages use "many" for whole millions ("1 million de jours").
    const bool millions = i != 0 && i % 1000000 == 0;
    if (language == "en" || language == "de" || language == "tr") return i == 1 ? "one" : "other";
    if (language == "it" || language == "es") return i == 1 ? "one" : millions ? "many" : "other";
    // Zero counts as "one" here, unlike in the line above.
    if (language == "fr" || language == "pt") return i <= 1 ? "one" : millions ? "many" : "other";
    if (language == "he") return i == 1 ? "one" : i == 2 ? "two" : "other";
    if (language == "cs") return i == 1 ? "one" : i >= 2 && i <= 4 ? "few" : "other";
    if (language == "pl") return i == 1 ? "one" : twoToFour ? "few" : "many";
    // The last two digits overrule the last: 21 is "one" and 22 "few", but 11 and 12 are "many".
    if (language == "ru") return mod10 == 1 && mod100 != 11 ? "one" : twoToFour ? "few" : "many";
    return "other";
}
