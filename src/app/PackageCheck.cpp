/*
 * Names the paths an installation must hold and turns those missing into one readable message.
 */
#include "PackageCheck.h"

#include <algorithm>

#include "GUI/CommonAssets.h"
#include "Tapdown.h"
#include "Localization/Localer.h"
#include "platform/Paths.h"

std::vector<std::string> PackageCheck::required() {
    std::vector<std::string> parts = {"assets", "assets/snd", "assets/trainers", "locale", Tapdown::SPLASH_PATH,
                                      CommonAssets::YES, CommonAssets::NO};
    // Built from arrLocales, so a locale added there becomes required here too, for example
    // "locale/he_IL/LocalizedStrings.txt".
    for (const char* code : Localer::arrLocales) parts.push_back(std::string("locale/") + code + "/LocalizedStrings.txt");
    return parts;
}

std::string PackageCheck::problem(const std::filesystem::path& installDir) {
    const auto missing = platform::Paths::missingFrom(installDir, required());
    if (missing.empty()) return {};
    std::string list;
    // Keeps the message short: with 9 parts missing, six are named and " and 3 more" follows.
    const size_t shown = std::min<size_t>(missing.size(), 6);
    for (size_t i = 0; i < shown; ++i) list += (i ? ", " : "") + missing[i];
    if (missing.size() > shown) list += " and " + std::to_string(missing.size() - shown) + " more";
    return "the package at " + installDir.string() + " is incomplete; missing: " + list +
           ". Reinstall Tapdown or set TAPDOWN_PACKAGE_DIR to a whole package.";
}
