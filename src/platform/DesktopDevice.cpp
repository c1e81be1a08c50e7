#include "platform/DesktopDevice.h"

#include <SDL.h>
#include <cctype>
#include <cstdlib>

#include "platform/LinkOpener.h"
#include "platform/Log.h"

namespace platform {

std::string DesktopDevice::normalise(const std::string& raw) {
    std::string s = raw.substr(0, raw.find_first_of(".@:"));
    if (s == "C" || s == "POSIX") return "";
    std::string lang, country;
    size_t i = 0;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) lang += char(std::tolower(s[i++]));
    if (i < s.size() && (s[i] == '_' || s[i] == '-')) {
        ++i;
        while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) country += char(std::toupper(s[i++]));
    }
    if (lang.size() < 2 || lang.size() > 3) return "";
    return country.size() == 2 ? lang + "_" + country : lang;
}

std::string DesktopDevice::language() const {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string found;
        if (locales[0].language) {
            found = locales[0].language;
            if (locales[0].country) found += std::string("_") + locales[0].country;
        }
        SDL_free(locales);
        if (!(found = normalise(found)).empty()) return found;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) {
            std::string n = normalise(v);
            if (!n.empty()) return n;
        }
    return "";
}

bool DesktopDevice::openLink(const std::string& url) {
    if (_recordLinks) {
        debugLog("link recorded: " + url);
        return true;
    }
    std::string error;
    if (!openLinkOnDesktop(url, error)) {
        debugLog("could not open link " + url + ": " + error);
        return false;
    }
    return true;
}

void DesktopDevice::keepAwake(bool on) {
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

} // namespace platform
