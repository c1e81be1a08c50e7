#include "engine/FontLibrary.h"
#include "engine/FontMatching.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace engine {

std::string FontMatching::lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string FontMatching::familyOf(const std::string& pattern) {
    return lower(pattern.substr(0, pattern.find(':')));
}

uint64_t FontMatching::nextGeneration() {
    // Generations never repeat across libraries, so a layout made with another library's fonts is redone.
    static std::atomic<uint64_t> generations{0};
    return generations += 1u << 20;
}

namespace {
using FontMatching::lower;

// Family patterns tried in order for each name the app uses.
std::vector<std::string> patternsFor(const std::string& fontName, bool japanese) {
    const std::string n = lower(fontName);
    if (n == "lato-regular" || n == "lato") return {"Lato:style=Regular", "Lato"};
    if (n == "arial") return {"Arial", "Liberation Sans", "Arimo"};
    if (n == "kaiu") {
        // The same name leads to different faces by language, which is why the caches below carry
        // the Japanese flag in their keys.
        if (japanese) return {"IPAGothic", "Noto Sans CJK JP", "IPAPGothic", "AR PL UKai TW"};
        return {"AR PL UKai TW", "AR PL UKai CN", "Noto Sans CJK TC", "IPAGothic"};
    }
    if (n == "impact") return {"Impact", "Roboto Condensed:bold", "DejaVu Sans Condensed:bold"};
    if (n == "verdana") return {"Verdana", "DejaVu Sans"};
    return {fontName, "DejaVu Sans"};
}

const std::vector<std::string> kLatin = {"Liberation Sans", "Arimo"};       // Hebrew, Cyrillic, Greek
const std::vector<std::string> kChinese = {"AR PL UKai CN", "AR PL UKai TW"}; // Chinese, and kana
const std::vector<std::string> kJapanese = {"IPAGothic", "Noto Sans CJK JP"}; // Japanese
const std::vector<std::string> kRest = {"DejaVu Sans"};                       // the widest coverage of the rest

} // namespace

FontLibrary::FaceFile::~FaceFile() {
    if (data) munmap(data, size);
}

// The file mapped read-only and its descriptor closed at once: every size of the face reads the one
// mapping, so open fonts hold no descriptors (and none reach a child process).
const FontLibrary::FaceFile* FontLibrary::fileFor(const std::string& path) {
    auto it = _files.find(path);
    if (it != _files.end()) return it->second.get();
    auto file = std::make_unique<FaceFile>();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* data = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data != MAP_FAILED) {
            file->data = data;
            file->size = size_t(st.st_size);
        }
    }
    if (fd >= 0) ::close(fd);
    if (!file->data) {
        // Not kept: a face fetched on demand (the browser) may be there at the next ask.
        if (_unreadable.insert(path).second) platform::debugLog("FontLibrary: cannot read " + path);
        static const FaceFile none;
        return &none;
    }
    _unreadable.erase(path);
    return _files.emplace(path, std::move(file)).first->second.get();
}

TTF_Font* FontLibrary::openFace(const FontFace& face, int size) {
    if (face.file.empty()) return nullptr;
    const FaceFile* file = fileFor(face.file);
    if (!file->data) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(file->data, int(std::min<size_t>(file->size, INT32_MAX)));
    return rw ? TTF_OpenFontIndexRW(rw, 1, size, face.index) : nullptr;
}

void TtfClose::operator()(TTF_Font* font) const {
    // Once SDL_ttf has shut down, closing a font would use a library that is gone; the font is
    // then left alone.
    if (font && TTF_WasInit()) TTF_CloseFont(font);
}

FontLibrary& FontLibrary::shared() {
    // Never destroyed, so no exit-order trouble with SDL_ttf.
    static FontLibrary* library = new FontLibrary(platform::Paths::findInstallDir());
    return *library;
}

FontFace FontLibrary::resolve(const std::string& fontName, bool japanese) {
    // The packaged file is used directly when present, without asking fontconfig.
    if (lower(fontName) == "lato-regular") {
        const auto packaged = _installDir / "assets" / "fonts" / "Lato-Regular.ttf";
        std::error_code ec;
        if (!_installDir.empty() && std::filesystem::is_regular_file(packaged, ec))
            return {packaged.string(), 0, "Lato"};
    }
    FontFace face = match(patternsFor(fontName, japanese));
    // The last resort for any name. The face can still come back empty, and callers have to cope
    // with that.
    if (face.file.empty()) face = match({"DejaVu Sans", "Liberation Sans"});
    return face;
}

const FontFace& FontLibrary::faceFor(const std::string& fontName, bool japanese) {
    const std::string key = fontName + '\n' + (japanese ? "ja" : "");
    auto it = _faces.find(key);
    // An empty result is cached too, so a missing font is searched for and logged once per name
    // and language.
    if (it == _faces.end()) {
        FontFace face = resolve(fontName, japanese);
        platform::debugLog("FontLibrary: \"" + fontName + "\"" + (japanese ? " (Japanese)" : "") + " -> " +
                           (face.file.empty() ? std::string("no face found") : face.family + " " + face.file));
        it = _faces.emplace(key, std::move(face)).first;
    }
    return it->second;
}

const std::vector<FontFace>& FontLibrary::chainFor(const std::string& fontName, bool japanese) {
    const std::string key = fontName + '\n' + (japanese ? "ja" : "");
    auto it = _chains.find(key);
    if (it != _chains.end()) return it->second;
    std::vector<FontFace> chain;
    // Skips empty faces and repeats: if "arial" already resolved to Liberation Sans, the same face
    // from the Latin list is not added again.
    const auto add = [&chain](const FontFace& f) {
        if (!f.file.empty() && std::find(chain.begin(), chain.end(), f) == chain.end()) chain.push_back(f);
    };
    add(faceFor(fontName, japanese));
    // Kanji are in both CJK faces: Japanese text must reach the Japanese one first.
    const std::vector<std::string>* order[] = {&kLatin, &kChinese, &kJapanese, &kRest};
    if (japanese) std::swap(order[1], order[2]);
    for (const auto* patterns : order)
        add(match(*patterns));
    // The chain is therefore never empty, and index 0, which faceIndexFor() returns by default,
    // stays valid.
    if (chain.empty()) chain.push_back({}); // nothing installed: layout measures nothing
    return _chains.emplace(key, std::move(chain)).first->second;
}

void FontLibrary::setPrefersJapanese(bool value) {
    if (value == _prefersJapanese) return;
    _prefersJapanese = value;
    // Cached chains can stay, as their keys tell the two languages apart.
    ++_generation; // laid-out texts lay out again with the other chains
}

// An empty face file is one the browser build has not fetched yet: tried again at the next use.
bool FontLibrary::notHereYet(const FontFace& face) {
    if (!platform::files::packageFetchedOnDemand()) return false;
    std::error_code ec;
    return !face.file.empty() && std::filesystem::file_size(face.file, ec) == 0 && !ec;
}

bool FontLibrary::hasGlyph(const FontFace& face, uint32_t codepoint) {
    auto it = _probes.find(face);
    if (it == _probes.end()) {
        TtfFontPtr f(openFace(face, 16));
        if (!f && notHereYet(face)) return false;
        it = _probes.emplace(face, std::move(f)).first;
    }
    return it->second && TTF_GlyphIsProvided32(it->second.get(), codepoint);
}

size_t FontLibrary::faceIndexFor(const std::vector<FontFace>& chain, uint32_t codepoint) {
    for (size_t i = 0; i < chain.size(); ++i)
        if (hasGlyph(chain[i], codepoint)) return i;
    // No face has the character: the main face is used, so a caller cannot tell this from a real
    // match at 0.
    return 0;
}

TTF_Font* FontLibrary::font(const FontFace& face, int size, bool bold) {
    size = std::max(size, 1);
    const auto key = std::make_tuple(face, size, bold);
    auto it = _fonts.find(key);
    if (it == _fonts.end()) {
        TtfFontPtr f(openFace(face, size));
        if (!f && notHereYet(face)) return nullptr;
        if (!f) {
            platform::debugLog("FontLibrary: cannot open " + face.file + ": " + TTF_GetError());
        } else {
            TTF_SetFontStyle(f.get(), bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
            // Display texts come already in visual order (Hebrew is reversed by the app): never reorder.
            TTF_SetFontDirection(f.get(), TTF_DIRECTION_LTR);
        }
        it = _fonts.emplace(key, Open{std::move(f), 0}).first;
    }
    it->second.lastUse = ++_uses;
    return it->second.font.get();
}

void FontLibrary::trim(size_t keep) {
    if (_fonts.size() <= keep) return;
    std::vector<uint64_t> uses;
    for (const auto& [key, open] : _fonts)
        uses.push_back(open.lastUse);
    // Puts the oldest use worth keeping in its sorted place: for uses 3, 9, 5, 7 and keep 2 the
    // cutoff is 7, so 3 and 5 are closed while 7 and 9 stay.
    std::nth_element(uses.begin(), uses.begin() + long(uses.size() - keep), uses.end());
    const uint64_t cutoff = uses[uses.size() - keep];
    // Pointers handed out by font() for the closed entries are dead after this; the new generation
    // marks layouts made with them as outdated.
    ++_generation;
    for (auto it = _fonts.begin(); it != _fonts.end();) {
        if (it->second.lastUse < cutoff) {
            it = _fonts.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
