#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

struct _FcConfig; // fontconfig's configuration

namespace engine {

// Owns an open SDL_ttf font; closing is skipped once SDL_ttf has shut down.
struct TtfClose {
    void operator()(TTF_Font* font) const;
};
using TtfFontPtr = std::unique_ptr<TTF_Font, TtfClose>;

// One font face on disk (a .ttc holds several, hence the index).
struct FontFace {
    std::string file;
    int index = 0;
    std::string family;
    bool operator<(const FontFace& o) const { return std::tie(file, index) < std::tie(o.file, o.index); }
    bool operator==(const FontFace& o) const { return file == o.file && index == o.index; }
};

// Finds the faces behind the app's font names through fontconfig and opens them with SDL_ttf, each face
// file mapped once and shared by all its sizes.
// The faces packaged in assets/fonts/ under the install folder are matched before the system's, so the
// look does not depend on what is installed; "arial", "kaiu", "impact" and "Verdana" get the closest faces. No face
// covers every script, so each name comes with a chain of faces tried glyph by glyph. Main thread only.
class FontLibrary {
public:
    explicit FontLibrary(std::filesystem::path installDir = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The library of text fields that were given none (engine tests, tools): one for the process,
    // on the package found beside the program. An app hands its own library to its text fields.
    static FontLibrary& shared();
    // Loads fontconfig's system configuration (milliseconds of parsing), which every library then
    // shares; safe on a worker thread, so start-up can have it done while the window opens.
    static void warmUp();

    // The face a font name stands for; `japanese` picks the Japanese stand-in for "kaiu".
    const FontFace& faceFor(const std::string& fontName, bool japanese = false);
    // Requested face first, then Liberation Sans, the CJK faces (Japanese before Chinese for
    // Japanese text) and DejaVu Sans (no repeats).
    const std::vector<FontFace>& chainFor(const std::string& fontName, bool japanese = false);
    // Index in `chain` of the first face holding `codepoint`; 0 when none does.
    size_t faceIndexFor(const std::vector<FontFace>& chain, uint32_t codepoint);
    bool hasGlyph(const FontFace& face, uint32_t codepoint);

    // Cached by (face, size, bold); null (with one log line) when the file cannot be opened.
    TTF_Font* font(const FontFace& face, int size, bool bold = false);
    // Closes cached fonts beyond a limit; call between layouts, never while holding a TTF_Font.
    void trim(size_t keep = 64);
    // Goes up whenever trim closes fonts: TTF_Font pointers taken before are then stale.
    uint64_t generation() const { return _generation; }

    // While the interface language is Japanese, every text takes the Japanese chains (kanji-only
    // texts too, which would otherwise read as Chinese) and breaks lines by Japanese phrases.
    void setPrefersJapanese(bool value);
    bool prefersJapanese() const { return _prefersJapanese; }

private:
    FontFace match(const std::vector<std::string>& patterns);
    FontFace matchIn(::_FcConfig* config, const std::vector<std::string>& patterns);
    FontFace resolve(const std::string& fontName, bool japanese);
    static bool notHereYet(const FontFace& face);
    struct FaceFile {
        void* data = nullptr;
        size_t size = 0;
        FaceFile() = default;
        FaceFile(const FaceFile&) = delete;
        FaceFile& operator=(const FaceFile&) = delete;
        ~FaceFile();
    };
    // One mapping per face file, shared by every size opened from it; null data when unreadable.
    const FaceFile* fileFor(const std::string& path);
    TTF_Font* openFace(const FontFace& face, int size);

    std::filesystem::path _installDir;
    ::_FcConfig* _packaged = nullptr; // the package's faces only; null when it has none
    std::map<std::string, FontFace> _faces;               // key: name + '\n' + japanese
    std::map<std::string, std::vector<FontFace>> _chains; // same key
    std::map<std::string, std::unique_ptr<FaceFile>> _files; // before the fonts, which read them: outlives them
    std::set<std::string> _unreadable; // logged once each, asked again later
    struct Open {
        TtfFontPtr font;
        uint64_t lastUse = 0;
    };
    std::map<std::tuple<FontFace, int, bool>, Open> _fonts;
    uint64_t _uses = 0;
    uint64_t _generation = 0;
    bool _prefersJapanese = false;
    std::map<FontFace, TtfFontPtr> _probes; // one open font per face for glyph tests
};

} // namespace engine
