// Faces found through fontconfig: the package's first, then the system's.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "engine/FontLibrary.h"
#include "engine/FontMatching.h"
#include "platform/Log.h"

namespace engine {
using FontMatching::familyOf;
using FontMatching::lower;

FontLibrary::FontLibrary(std::filesystem::path installDir)
    : _installDir(std::move(installDir)), _generation(FontMatching::nextGeneration()) {
    if (!TTF_WasInit() && TTF_Init() != 0)
        platform::debugLog(std::string("FontLibrary: TTF_Init failed: ") + TTF_GetError());
    FcInit();
    const auto dir = _installDir / "assets" / "fonts";
    std::error_code ec;
    if (!_installDir.empty() && std::filesystem::is_directory(dir, ec)) {
        _packaged = FcConfigCreate();
        // The user's fontconfig cache, so the faces are scanned once rather than at every start.
        FcConfigParseAndLoadFromMemory(
            _packaged,
            reinterpret_cast<const FcChar8*>("<fontconfig><cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>"),
            FcFalse);
        if (!FcConfigAppFontAddDir(_packaged, reinterpret_cast<const FcChar8*>(dir.c_str()))) {
            platform::debugLog("FontLibrary: cannot read the packaged fonts in " + dir.string());
            FcConfigDestroy(_packaged);
            _packaged = nullptr;
        }
    }
}

FontLibrary::~FontLibrary() {
    // The fonts close first (members), then the packaged faces' configuration can go.
    _fonts.clear();
    _probes.clear();
    if (_packaged) FcConfigDestroy(_packaged);
}

void FontLibrary::warmUp() {
    FcInit();
}

// The package's faces first, for every pattern, then the system's.
FontFace FontLibrary::match(const std::vector<std::string>& patterns) {
    if (_packaged) {
        FontFace face = matchIn(_packaged, patterns);
        if (!face.file.empty()) return face;
    }
    return matchIn(nullptr, patterns);
}

FontFace FontLibrary::matchIn(FcConfig* config, const std::vector<std::string>& patterns) {
    for (const auto& pattern : patterns) {
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
        if (!pat) continue;
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* found = FcFontMatch(config, pat, &result);
        FcPatternDestroy(pat);
        if (!found) continue;
        FontFace face;
        bool familyMatches = false;
        FcChar8* value = nullptr;
        for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
            if (lower(reinterpret_cast<const char*>(value)) == familyOf(pattern)) familyMatches = true;
            if (i == 0) face.family = reinterpret_cast<const char*>(value);
        }
        if (FcPatternGetString(found, FC_FILE, 0, &value) == FcResultMatch)
            face.file = reinterpret_cast<const char*>(value);
        FcPatternGetInteger(found, FC_INDEX, 0, &face.index);
        FcPatternDestroy(found);
        // fontconfig always answers with something; only a face of the asked family counts.
        if (familyMatches && !face.file.empty()) return face;
    }
    return {};
}

} // namespace engine
