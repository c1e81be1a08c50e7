/*
 * Hands each plural lookup, unchanged, to the table-based rules.
 */
#include "Localization/PluralRules.h"

std::string_view pluralCategory(std::string_view language, long long count) {
    return tablePluralCategory(language, count);
}
