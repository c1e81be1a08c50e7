/*
 * Runs the desktop share service in a temporary folder, with callbacks in place of the browser,
 * the clipboard and the clock. The fixture records what the service passes to those callbacks, and
 * the tests compare these records and the files on disk with what was asked for. The clock stands
 * still, so two saves in one test fall in the same second and have to find different names.
 * Pictures are read back through SDL_image, so a saved file has to be a picture that loads, not
 * just a file that exists.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ShareServiceDesktop.h"
#include "platform/ShareUrls.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

// Four bytes per pixel in the order red, green, blue, alpha, all 255 except red: 40 by 30 gives
// 4800 bytes. The red value serves as a mark to tell pictures apart after they were saved.
platform::SharePicture picture(int w, int h, uint8_t red) {
    platform::SharePicture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(size_t(w) * size_t(h) * 4, 255);
    for (size_t i = 0; i < p.rgba.size(); i += 4)
        p.rgba[i] = red;
    return p;
}

struct ShareServiceDesktopTest : ::testing::Test {
    TempDir pictures;
    std::vector<std::string> opened;
    std::vector<std::string> clipboard;
    // What the link callback returns; a test sets it to false to act out a browser that does not
    // open.
    bool browser = true;
    // Declared last because its initializer reads pictures.path() and its callbacks use the
    // members above, which must exist before it and outlive it.
    platform::ShareServiceDesktop service{{pictures.path(),
                                           [this](const std::string& url) {
                                               opened.push_back(url);
                                               return browser;
                                           },
                                           [this](const std::string& text) {
                                               clipboard.push_back(text);
                                               return true;
                                           },
                                           [] { return std::time_t(1798000000); },
                                           pictures.path() / "docs"}};
    fs::path folder() const { return pictures.path() / "Tapdown"; }
    // A folder that does not exist counts as empty; directory_iterator would throw on it. The
    // order of the entries is unspecified, so tests use only their number.
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        if (fs::exists(folder()))
            for (const auto& e : fs::directory_iterator(folder()))
                out.push_back(e.path());
        return out;
    }
};

// Size and top-left red channel of a PNG, or -1s when it is no picture.
struct PngFacts {
    int w = -1, h = -1, red = -1;
};
PngFacts readPng(const fs::path& file) {
    PngFacts facts;
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return facts;
    // RGBA32 means red is the first byte in memory on any byte order, so pixels[0] is the red of
    // the top-left pixel whatever format the file was loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return facts;
    facts = {rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels)[0]};
    SDL_FreeSurface(rgba);
    return facts;
}
} // namespace

TEST_F(ShareServiceDesktopTest, SavesPngsIntoTheTapdownFolderNeverOverwriting) {
    const fs::path first = service.savePicture(picture(40, 30, 10));
    const fs::path second = service.savePicture(picture(40, 30, 200)); // the same second: a new name
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), folder());
    EXPECT_EQ(first.extension(), ".png");
    const PngFacts a = readPng(first), b = readPng(second);
    EXPECT_EQ(a.w, 40);
    EXPECT_EQ(a.h, 30);
    EXPECT_EQ(a.red, 10); // the first file kept its picture
    EXPECT_EQ(b.red, 200);
    EXPECT_EQ(files().size(), 2u); // nothing half-written left behind
}

TEST_F(ShareServiceDesktopTest, DocumentsGoIntoTheDocumentsFolderWholeAndNeverOverwritten) {
    const fs::path first = service.saveDocument("Tapdown-reminders", ".ics", "BEGIN:VCALENDAR\r\n");
    const fs::path second = service.saveDocument("Tapdown-reminders", ".ics", "second");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), pictures.path() / "docs" / "Tapdown");
    // rfind with position 0 matches only at the start, so this is a prefix test: the name given, a
    // dash, then the first digits of the year from the fixed clock.
    EXPECT_EQ(first.filename().string().rfind("Tapdown-reminders-20", 0), 0u) << first;
    EXPECT_EQ(first.extension(), ".ics");
    std::ifstream in(first, std::ios::binary);
    // The CR LF pair must survive, hence the binary stream: nothing may translate line ends.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "BEGIN:VCALENDAR\r\n");
    EXPECT_EQ(fs::file_size(second), 6u);
    // Counts every entry of the folder, so a temporary file left by a save would make it 3.
    EXPECT_EQ(std::distance(fs::directory_iterator(first.parent_path()), fs::directory_iterator()), 2);
}

TEST_F(ShareServiceDesktopTest, APackagedPictureIsCopiedAndBadPicturesSaveNothing) {
    platform::SharePicture packaged;
    // Lies beside the Tapdown folder, not in it, so files() counts the copy but not this source.
    packaged.file = pictures.path() / "icon.png";
    {
        auto source = picture(8, 8, 77);
        // The surface borrows the pixels of source, which must live until it is freed. The
        // arguments are 32 bits per pixel and a row length of 8 * 4 = 32 bytes.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(source.rgba.data(), 8, 8, 32, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_EQ(IMG_SavePNG(s, packaged.file.c_str()), 0);
        SDL_FreeSurface(s);
    }
    const fs::path copied = service.savePicture(packaged);
    EXPECT_EQ(readPng(copied).red, 77);

    platform::SharePicture torn = picture(40, 30, 1);
    // 40 by 30 needs 4800 bytes, so the size claims far more than these 100 hold.
    torn.rgba.resize(100);
    platform::SharePicture missing;
    missing.file = pictures.path() / "nowhere.png";
    for (const auto& bad : {torn, missing, platform::SharePicture{}})
        EXPECT_TRUE(service.savePicture(bad).empty());
    // Just the copy made above: none of the three bad pictures left a file.
    EXPECT_EQ(files().size(), 1u);
}

TEST_F(ShareServiceDesktopTest, ComposerOpensTheWebComposerAndReportsOnlyWhatIsKnown) {
    std::vector<platform::ComposerResult> results;
    service.setComposerListener([&](const platform::ComposerResult& r) { results.push_back(r); });
    service.showComposer("a & b #tag", picture(4, 4, 1));
    // The callback reads this when it is called, so the change reaches the service already built.
    browser = false;
    service.showComposer("again", {});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].outcome, platform::ComposerOutcome::Opened); // never "finished": nobody saw a post
    EXPECT_EQ(results[0].savedPicture.parent_path(), folder());
    EXPECT_EQ(results[1].outcome, platform::ComposerOutcome::Failed);
    EXPECT_TRUE(results[1].savedPicture.empty());
    // The failed attempt is recorded too: the callback was called and answered false.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], platform::ShareUrls::postIntent("a & b #tag"));
}

TEST_F(ShareServiceDesktopTest, TheSheetIsThePresentersAndCopiesGoToTheClipboard) {
    // With no presenter set there is nothing to show a sheet, and setting one is enough to make it
    // available.
    EXPECT_FALSE(service.isShareSheetAvailable());
    std::vector<std::string> shown;
    service.setSheetPresenter([&](const platform::ShareRequest& r) { shown.push_back(r.subject); });
    EXPECT_TRUE(service.isShareSheetAvailable());
    service.showShareSheet({"Title", "Text", {}});
    EXPECT_EQ(shown, std::vector<std::string>{"Title"});
    EXPECT_TRUE(service.copyText("hello"));
    EXPECT_EQ(clipboard, std::vector<std::string>{"hello"});
}
