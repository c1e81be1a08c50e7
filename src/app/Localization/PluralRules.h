#pragma once
#include <string_view>

// The CLDR plural category ("one", "two", "few", "many" or "other") of a whole number in a language
// ("ru", not "ru_RU"); "other" for a language without rules. The sign does not count.
// The build's choice: ICU's rules on the desktop, the table below in the browser (no ICU).
std::string_view pluralCategory(std::string_view language, long long count);

// The app's own table for the languages it ships, as locale/KEYS.md states their rules.
std::string_view tablePluralCategory(std::string_view language, long long count);
