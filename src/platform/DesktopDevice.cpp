/*
 * Answers the app's device requests on a desktop through SDL, the environment and the link opener.
 * The language comes from SDL's first preferred locale, then from the environment variables.
 */
#include "platform/DesktopDevice.h"

#include <SDL.h>
#include <cstdlib>

#include "platform/LanguageTag.h"
#include "platform/LinkOpener.h"
#include "platform/Log.h"

namespace platform {

std::string DesktopDevice::language() const {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string found;
        if (locales[0].language) {
            found = locales[0].language;
            if (locales[0].country) found += std::string("_") + locales[0].country;
        }
        // The strings were copied into `found`, so the list can be freed before either way out.
        SDL_free(locales);
        if (!(found = languageFromTag(found)).empty()) return found;
    }
    // The order is the usual locale precedence; an empty or unusable value falls through to the
    // next variable.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) {
            std::string n = languageFromTag(v);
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
