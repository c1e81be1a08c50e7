// Faces from the package only, by a fixed table: a browser has no fontconfig and no system faces
// the page may read, and the package holds every face the app draws with.
#include <SDL_ttf.h>

#include <array>

#include "engine/FontLibrary.h"
#include "engine/FontMatching.h"
#include "platform/Log.h"

namespace engine {
namespace {

struct PackagedFace {
    const char* family; // as fontconfig names it, lower case
    const char* style;  // "" any, else the style the pattern must ask for
    const char* file;   // in assets/fonts
    int index;
    const char* name;
};

constexpr std::array<PackagedFace, 11> kFaces{{
    {"lato", "", "Lato-Regular.ttf", 0, "Lato"},
    {"liberation sans", "", "LiberationSans-Regular.ttf", 0, "Liberation Sans"},
    {"arimo", "", "LiberationSans-Regular.ttf", 0, "Liberation Sans"},
    {"roboto condensed", "bold", "RobotoCondensed-Bold.ttf", 0, "Roboto Condensed"},
    {"dejavu sans condensed", "bold", "DejaVuSansCondensed-Bold.ttf", 0, "DejaVu Sans Condensed"},
    {"dejavu sans", "", "DejaVuSans.ttf", 0, "DejaVu Sans"},
    {"ipagothic", "", "ipag.ttf", 0, "IPAGothic"},
    {"ar pl ukai cn", "", "ukai.ttc", 0, "AR PL UKai CN"},
    {"ar pl ukai hk", "", "ukai.ttc", 1, "AR PL UKai HK"},
    {"ar pl ukai tw", "", "ukai.ttc", 2, "AR PL UKai TW"},
    {"ar pl ukai tw mbe", "", "ukai.ttc", 3, "AR PL UKai TW MBE"},
}};

} // namespace

FontLibrary::FontLibrary(std::filesystem::path installDir)
    : _installDir(std::move(installDir)), _generation(FontMatching::nextGeneration()) {
    if (!TTF_WasInit() && TTF_Init() != 0)
        platform::debugLog(std::string("FontLibrary: TTF_Init failed: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    _fonts.clear();
    _probes.clear();
}

void FontLibrary::warmUp() {}

FontFace FontLibrary::match(const std::vector<std::string>& patterns) {
    const auto dir = _installDir / "assets" / "fonts";
    for (const auto& pattern : patterns) {
        const std::string family = FontMatching::familyOf(pattern);
        const auto colon = pattern.find(':');
        const std::string style = colon == std::string::npos ? "" : FontMatching::lower(pattern.substr(colon + 1));
        for (const auto& f : kFaces) {
            if (family != f.family) continue;
            if (*f.style && style.find(f.style) == std::string::npos && !style.empty()) continue;
            if (style.empty() && *f.style) continue;
            return {(dir / f.file).string(), f.index, f.name};
        }
    }
    return {};
}

} // namespace engine
