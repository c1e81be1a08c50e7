// Checks the packaged pictures and the packaged font: every listed picture decodes as the app will decode it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Compares the packaged pictures and fonts with a text list in the source tree and with names and
// sizes fixed here. listedPictures() supplies the list both to the tests and, while tests are
// being registered, to the parametrised suite, which then has one case per picture. An unreadable
// list would leave that suite without cases, so the first test insists that the list is not empty.
// Pictures are decoded through load(), which frees them by itself.
const std::filesystem::path packageDir = TAPDOWN_PACKAGE_DIR;
const std::filesystem::path pictureList = std::filesystem::path(TAPDOWN_SOURCE_DIR) / "tools/pictures/pictureList.txt";

std::vector<std::string> listedPictures() {
    std::vector<std::string> paths;
    std::ifstream in(pictureList);
    std::string line;
    while (std::getline(in, line)) {
        // Removes white space everywhere, not just at the ends: a carriage return disappears, but
        // "assets/a b.png" would become "assets/ab.png". The unsigned char parameter matters
        // because isspace is undefined for negative values.
        line.erase(std::remove_if(line.begin(), line.end(), [](unsigned char ch) { return std::isspace(ch); }),
                   line.end());
        // Spaces are already gone, so an indented # also starts a comment.
        if (!line.empty() && line[0] != '#') paths.push_back(line);
    }
    return paths;
}

// unique_ptr does not call this for a null pointer, so a failed load needs no special care.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Returns an empty Surface when the picture cannot be decoded. The reason is then in
// IMG_GetError(), to be read before another SDL call replaces it.
Surface load(const std::string& path) {
    return Surface(IMG_Load((packageDir / path).string().c_str()));
}

// The length is compared first, since the subtraction would wrap around for a text shorter than
// the tail.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// The pictures the app asks for by a fixed name; losing one from the list would let the package lose it unnoticed.
TEST(PictureAssetsTest, ListHoldsEveryPictureTheAppNames) {
    const std::vector<std::string> listed = listedPictures();
    ASSERT_FALSE(listed.empty()) << "cannot read " << pictureList;
    const char* required[] = {"btnMain.png",        "btnHistory.png",   "btnSettings.png", "iconArrowLeft.png",
                              "iconArrowRight.png", "iconWorkouts.png", "iconPushups.png", "iconTime.png",
                              "iconReminders.png",  "iconRestTime.png", "chkBoxX.png",     "chkBoxV.png",
                              "floor.png",          "book2.png",        "handPhone.png",   "flagEng.png",
                              "flagHeb.png",        "flagIta.png",      "flagZhong.png",   "flagZhongTrad.png",
                              "flagEsp.png",        "flagFre.png",      "flagRus.png",     "flagGer.png",
                              "flagPor.png",        "flagJap.png",      "flagTur.png",     "flagCze.png",
                              "flagPol.png",        "notifReg.jpg",     "notif1w.jpg",     "notif2w.jpg",
                              "notif3w.jpg",        "notif4w.jpg",      "appIcon.png",     "splash.jpg"};
    // The list holds paths from the package root, so "btnMain.png" is looked up as
    // "assets/btnMain.png".
    for (const char* name : required)
        EXPECT_NE(std::find(listed.begin(), listed.end(), std::string("assets/") + name), listed.end()) << name;
}

class PackagedPictureFile : public testing::TestWithParam<std::string> {};

TEST_P(PackagedPictureFile, DecodesWithItsFormat) {
    const std::string path = GetParam();
    const std::filesystem::path file = packageDir / path;
    // These checks go from the file to its content, and each ends the test, so that a missing or
    // empty file is reported as such and surface is never used while null.
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
    ASSERT_GT(std::filesystem::file_size(file), 0u) << file;
    Surface surface = load(path);
    ASSERT_NE(surface, nullptr) << file << ": " << IMG_GetError();
    EXPECT_GT(surface->w, 0);
    EXPECT_GT(surface->h, 0);
    // The name promises the format: pieces laid over other pictures need their alpha, JPEGs are opaque. The export
    // picture is shared on its own, so it is a full square without transparency.
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    ASSERT_NE(rw, nullptr);
    // Decoding alone does not prove the format, because IMG_Load goes by the content: a PNG named
    // .jpg would still load. These calls look at the bytes too, and the name says which of them
    // must agree.
    if (endsWith(path, ".jpg")) {
        EXPECT_TRUE(IMG_isJPG(rw)) << file;
    } else {
        EXPECT_TRUE(IMG_isPNG(rw)) << file;
        // A mask of zero means the decoded surface has no separate alpha channel.
        const bool opaqueByDesign = path == "assets/exportIcon.png";
        EXPECT_TRUE(opaqueByDesign || surface->format->Amask != 0) << file << " has no alpha channel";
    }
    // Reached even after a failed check, because everything since the stream was opened is EXPECT
    // and not ASSERT.
    SDL_RWclose(rw);
}

INSTANTIATE_TEST_SUITE_P(PictureAssetsTest, PackagedPictureFile, testing::ValuesIn(listedPictures()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "assets/btnMain.png" becomes btnMain_png. Without a
                             // slash, npos + 1 is 0 and the whole path is kept. Two paths that
                             // differ only in punctuation would get the same name, which
                             // GoogleTest refuses.
                             std::string name = info.param.substr(info.param.find('/') + 1);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// The desktop theme gets the icon drawn at each of its sizes and the web manifest at 192 and 512; the flags
// share one size.
TEST(PictureAssetsTest, IconAndFlagsHaveTheirSizes) {
    Surface icon = load("assets/appIcon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->w, 256);
    EXPECT_EQ(icon->h, 256);
    for (int size : {16, 24, 32, 48, 64, 128, 192, 256, 512}) {
        const std::string path = "assets/icons/icon-" + std::to_string(size) + ".png";
        Surface sized = load(path);
        ASSERT_NE(sized, nullptr) << path;
        EXPECT_EQ(sized->w, size) << path;
        EXPECT_EQ(sized->h, size) << path;
    }
    Surface first = load("assets/flagEng.png");
    ASSERT_NE(first, nullptr);
    for (const std::string& path : listedPictures()) {
        if (path.rfind("assets/flag", 0) != 0) continue;
        Surface flag = load(path);
        ASSERT_NE(flag, nullptr) << path;
        EXPECT_EQ(flag->w, first->w) << path;
        EXPECT_EQ(flag->h, first->h) << path;
    }
}

// At 16 and 32 px the figure is still a figure: a solid white silhouette of a fair share of the tile, not a
// thin bar, and a head that stands apart from the body above the shoulders.
TEST(PictureAssetsTest, TheSmallIconsHoldABoldSilhouette) {
    for (int size : {16, 24, 32}) {
        SCOPED_TRACE(size);
        Surface icon = load("assets/icons/icon-" + std::to_string(size) + ".png");
        ASSERT_NE(icon, nullptr);
        Surface rgba(SDL_ConvertSurfaceFormat(icon.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_NE(rgba, nullptr);
        auto white = [&](int x, int y) {
            const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            return p[3] > 200 && p[0] > 200 && p[1] > 200 && p[2] > 200;
        };
        int figure = 0;
        std::vector<int> columns(size_t(size), 0);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (white(x, y)) ++figure, ++columns[size_t(x)];
        const double share = double(figure) / (size * size);
        EXPECT_GT(share, 0.12) << "too thin to read";
        EXPECT_LT(share, 0.45) << "a blob, not a figure";
        // The body spans most of the width: feet on the left, head on the right.
        int spanned = 0;
        for (int col : columns)
            spanned += col > 0;
        EXPECT_GT(spanned, size * 0.6);
        // The arm goes down to the floor: white pixels below the body on the right half.
        int below = 0;
        for (int y = size * 2 / 3; y < size; ++y)
            for (int x = size / 2; x < size * 4 / 5; ++x)
                below += white(x, y);
        EXPECT_GT(below, 0) << "no arm to the floor";
    }
}

// Every face the app draws with is packaged with the licence of the Debian package it came from.
TEST(PictureAssetsTest, FontsArePackagedWithTheirLicences) {
    // family is the name the font file itself must report, and licenceMark a piece of text that
    // must occur in the licence file.
    struct Packaged {
        const char* face;
        const char* family;
        const char* licence;
        const char* licenceMark;
    };
    // The condensed DejaVu face reports the same family as the regular one, so both rows expect
    // "DejaVu Sans". ukai.ttc is a collection: TTF_OpenFont takes its first face, which therefore
    // has to be the CN one.
    const Packaged faces[] = {
        {"Lato-Regular.ttf", "Lato", "Lato-LICENSE.txt", "OFL-1.1"},
        {"LiberationSans-Regular.ttf", "Liberation Sans", "LiberationSans-LICENSE.txt", "OFL"},
        {"RobotoCondensed-Bold.ttf", "Roboto Condensed", "RobotoCondensed-LICENSE.txt", "Apache"},
        {"ukai.ttc", "AR PL UKai CN", "ARPLUKai-LICENSE.txt", "Arphic"},
        {"ipag.ttf", "IPAGothic", "IPAGothic-LICENSE.txt", "IPA"},
        {"DejaVuSans.ttf", "DejaVu Sans", "DejaVu-LICENSE.txt", "Bitstream"},
        {"DejaVuSansCondensed-Bold.ttf", "DejaVu Sans", "DejaVu-LICENSE.txt", "Bitstream"},
    };
    // No font can be opened before this succeeds.
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const Packaged& p : faces) {
        SCOPED_TRACE(p.face);
        const std::filesystem::path font = packageDir / "assets/fonts" / p.face;
        const std::filesystem::path licence = packageDir / "assets/fonts" / p.licence;
        ASSERT_TRUE(std::filesystem::is_regular_file(font)) << font;
        ASSERT_TRUE(std::filesystem::is_regular_file(licence)) << licence;
        std::ifstream in(licence);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find(p.licenceMark), std::string::npos) << p.licence << " does not name its licence";
        // The size is needed to open the font but has no influence on the family name.
        TTF_Font* face = TTF_OpenFont(font.string().c_str(), 24);
        ASSERT_NE(face, nullptr) << TTF_GetError();
        EXPECT_STREQ(TTF_FontFaceFamilyName(face), p.family);
        // Each face is closed within its turn, because no font may be closed after TTF_Quit.
        TTF_CloseFont(face);
    }
    TTF_Quit();
}
