// Locale files as the app reads them: any bytes must parse into valid UTF-8 entries, without a
// crash or a hang, and the Hebrew reversal of any text must stay valid UTF-8.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Localization/LocaleManager.h"

#include "FuzzSupport.h"

using fuzzing::require;

namespace {

bool validUtf8(const std::string& s) { return LocaleManager::toUtf8(LocaleManager::toUtf16(s)) == s; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool useLinebreak : {true, false}) {
        const auto table = LocaleManager::parse(text, useLinebreak);
        for (const auto& [key, value] : table) {
            require(validUtf8(key) && validUtf8(value));
            require(key.find('\n') == std::string::npos && value.find('=') == std::string::npos);
            require(useLinebreak || value.find('\n') == std::string::npos);
            // Filling placeholders ends, whatever the text and the values hold.
            LocaleManager::fillParameters(value, {key, "{0}{1}", 12, 2.5});
        }
    }
    std::u16string units = LocaleManager::toUtf16(text);
    std::reverse(units.begin(), units.end());
    require(validUtf8(LocaleManager::toUtf8(units)));
    return 0;
}
