/*
 * Cuts off an encoding or modifier suffix, then reads a run of letters as the language and an
 * optional second run as the country.
 */
#include "platform/LanguageTag.h"

#include <cctype>

namespace platform {

std::string languageFromTag(const std::string& raw) {
    std::string s = raw.substr(0, raw.find_first_of(".@:"));
    if (s == "C" || s == "POSIX") return "";
    std::string lang, country;
    size_t i = 0;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
        lang += char(std::tolower(s[i++]));
    if (i < s.size() && (s[i] == '_' || s[i] == '-')) {
        ++i;
        while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
            country += char(std::toupper(s[i++]));
    }
    if (lang.size() < 2 || lang.size() > 3) return "";
    // A second part that is not two letters long is dropped: "zh-Hant-TW" gives "zh".
    return country.size() == 2 ? lang + "_" + country : lang;
}

} // namespace platform
