/*
 * Checks that a picture's size is read from its first bytes and that oversized, odd or misplaced
 * files are turned down before they are decoded. Small helpers build PNG and JPEG starts byte by
 * byte, so a picture of 65500 x 65500 costs a few bytes on disk. The tests climb from bytes in
 * memory, to files on disk, to atlas pages loaded through the asset queue, where a refused page
 * must leave the other atlases unharmed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "engine/AssetManager.h"
#include "engine/Renderer.h"
#include "platform/ImageLimits.h"
#include "platform/Log.h"
#include "platform/TaskQueue.h"
#include "support/TempDir.h"

using namespace engine;
using platform::ImageLimits;
namespace fs = std::filesystem;

namespace {

// Both formats store numbers high byte first: 640 is 0x0280 and becomes 02 80. be32 joins two such
// halves, so 70000 becomes 00 01 11 70.
std::string be16(int v) { return {char(v >> 8 & 0xff), char(v & 0xff)}; }
std::string be32(uint32_t v) { return be16(int(v >> 16)) + be16(int(v & 0xffff)); }

// The first bytes of a PNG file stating that size: the signature and an IHDR chunk.
std::string pngHeader(uint32_t w, uint32_t h) {
    // The chunk length 13 counts two four-byte sizes and the five bytes at the end. Explicit
    // lengths are needed because a plain literal would stop at its first zero byte.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5);
}

// A JPEG start: SOI, the segments given, then a frame header of marker `sof` stating the size.
std::string jpegHeader(int w, int h, const std::string& before = {}, int sof = 0xC0) {
    // The length 17 counts itself (2), the precision byte (1), height and width (4) and the ten
    // component bytes. Height comes before width here, the reverse of PNG, so a reader that swaps
    // them fails on 1024 x 512.
    return std::string("\xFF\xD8", 2) + before + "\xFF" + char(sof) + be16(17) + "\x08" + be16(h) + be16(w) +
           std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
}

// The stated length includes its own two bytes, so a payload of 14 is written as 16. It has to fit
// 16 bits, which caps the payload at 65533. The filler 'e' is not 0xFF, so it cannot pass for a
// marker.
std::string segment(int marker, size_t payload) {
    return "\xFF" + std::string(1, char(marker)) + be16(int(payload + 2)) + std::string(payload, 'e');
}

void write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

} // namespace

TEST(ImageLimitsTest, HeadersStateTheirSizeBeforeAnyDecoding) {
    using Size = std::optional<std::pair<int, int>>;
    struct Case {
        const char* name;
        std::string bytes;
        Size size;
    };
    // The cut files stop inside the size fields. Twenty bytes of PNG end right after the width,
    // and eight bytes of JPEG end after the first byte of the height. The fill-byte row drops the
    // first three bytes of a normal start and puts FF D8 FF FF FF there, so the frame marker
    // follows a run of three FF bytes.
    const Case cases[] = {
        {"png", pngHeader(640, 480), std::pair(640, 480)},
        {"png huge", pngHeader(70000, 70000), std::pair(70000, 70000)},
        {"jpeg baseline", jpegHeader(1024, 512), std::pair(1024, 512)},
        {"jpeg progressive", jpegHeader(300, 200, {}, 0xC2), std::pair(300, 200)},
        {"jpeg after long segments", jpegHeader(65500, 65500, segment(0xE0, 14) + segment(0xE1, 60000) + segment(0xDB, 65),
                                                 0xC0),
         std::pair(65500, 65500)},
        // A Huffman table (0xC4) is a segment like any other, not a frame header.
        {"jpeg with a Huffman table first", jpegHeader(640, 480, segment(0xDB, 65) + segment(0xC4, 28)),
         std::pair(640, 480)},
        {"jpeg with fill bytes", std::string("\xFF\xD8\xFF\xFF\xFF", 5) + jpegHeader(8, 8).substr(3), std::pair(8, 8)},
        {"jpeg height left for later", jpegHeader(100, 0), std::nullopt},
        {"jpeg data before a frame", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), std::nullopt},
        {"jpeg cut short", jpegHeader(100, 100).substr(0, 8), std::nullopt},
        {"png cut short", pngHeader(10, 10).substr(0, 20), std::nullopt},
        {"png of zero width", pngHeader(0, 10), std::nullopt},
        {"gif", "GIF89a\x10\x00\x10\x00", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = ImageLimits::headerSize(c.bytes);
        // Turns the result into an optional pair, so that a missing size and a wrong size are
        // compared in one expression.
        EXPECT_EQ(got ? Size(std::pair(got->width, got->height)) : std::nullopt, c.size) << c.name;
    }
}

TEST(ImageLimitsTest, OnlyRegularPicturesOfASaneSizeAreDecoded) {
    TempDir dir;
    write(dir.path() / "ok.png", pngHeader(2048, 2048));
    // The sizes sit on the edges of two separate limits. 16384 x 4096 is 67108864 pixels and
    // passes; 8193 x 8192 has shorter sides but 8192 pixels more and fails. The tall picture has
    // few pixels and fails by one row, on its side alone.
    write(dir.path() / "widest.png", pngHeader(16384, 4096));
    write(dir.path() / "tall.jpg", jpegHeader(100, 16385));
    write(dir.path() / "huge.jpg", jpegHeader(65500, 65500, segment(0xE0, 14)));
    write(dir.path() / "many.png", pngHeader(8193, 8192));
    write(dir.path() / "text.jpg", "not a picture");
    // Opening a pipe to read normally waits for a writer, and none comes here, so a check that
    // simply opened the file would hang the test. The link to /dev/zero leads to a device whose
    // data never ends.
    ASSERT_EQ(::mkfifo((dir.path() / "fifo.png").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.path() / "zero.jpg");
    fs::create_directory(dir.path() / "folder.png");
    struct Case {
        const char* name;
        bool fits;
    };
    const Case cases[] = {
        {"ok.png", true},     {"widest.png", true},  {"tall.jpg", false},   {"huge.jpg", false},
        {"many.png", false},  {"text.jpg", false},   {"fifo.png", false},   {"zero.jpg", false},
        {"folder.png", false}, {"missing.png", false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(ImageLimits::fileFits(dir.path() / c.name, why), c.fits) << c.name;
        // A reason is given exactly when the file is refused.
        EXPECT_EQ(why.empty(), c.fits) << c.name << ": " << why;
    }
}

TEST(ImageLimitsTest, AtlasPagesMustStaySaneAndInsideTheirFolder) {
    TempDir dir;
    const fs::path atlases = dir.path() / "trainers";
    fs::create_directories(atlases);
    const fs::path real = fs::path(TAPDOWN_TEST_DATA_DIR) / "engine" / "atlas" / "single.png";
    // A good picture that really exists, so the two atlases pointing at it can fail only because
    // of where it lies.
    fs::copy_file(real, dir.path() / "outside.png");
    auto atlas = [](const std::string& image, const std::string& name) {
        return "<TextureAtlas imagePath=\"" + image + "\"><SubTexture name=\"" + name +
               "\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/></TextureAtlas>";
    };
    write(atlases / "Climb_0.xml", atlas("../outside.png", "Climb_0000"));
    write(atlases / "Abs_0.xml", atlas(fs::absolute(dir.path() / "outside.png").string(), "Abs_0000"));
    write(atlases / "Huge_0.xml", atlas("Huge_0.jpg", "Huge_0000"));
    write(atlases / "Huge_0.jpg", jpegHeader(65500, 65500, segment(0xE0, 14)));
    fs::copy_file(real, atlases / "Fine_0.png");
    write(atlases / "Fine_0.xml", atlas("Fine_0.png", "Fine_0000"));

    platform::TaskQueue tasks{1};
    auto renderer = Renderer::createSoftware(16, 16);
    AssetManager assets{renderer->sdl(), tasks};
    platform::LogCapture log;
    for (const char* name : {"Climb_0.xml", "Abs_0.xml", "Huge_0.xml", "Fine_0.xml"}) assets.enqueue(atlases / name);
    bool done = false;
    assets.loadQueue([&](float r) { done = r >= 1; });
    // Loading spans several frames: each round drains the queue and advances the manager by one.
    // The cap of 30 rounds turns a stalled queue into a failed assertion instead of an endless
    // loop. Refused pages must still count towards the progress, or it would not reach 1.
    for (int i = 0; i < 30 && !done; ++i) {
        tasks.drain();
        assets.advanceTime(1.0 / 60);
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(assets.getTextureAtlasNames(), std::vector<std::string>{"Fine_0"});
    EXPECT_TRUE(log.contains("Climb_0.xml names a page outside its folder: ../outside.png"));
    EXPECT_TRUE(log.contains("no page image for Climb_0.xml"));
    EXPECT_TRUE(log.contains("no page image for Abs_0.xml"));
    EXPECT_TRUE(log.contains("picture refused"));
}
