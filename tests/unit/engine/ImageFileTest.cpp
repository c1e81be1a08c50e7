/*
 * Runs one good PNG, one missing file and one file of plain text through both the codec and the
 * texture loader and checks that the two agree. The codec's surface is the yardstick for the
 * texture's size, and a failure must name the file both in the codec's error string and in the
 * log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/ImageFile.h"
#include "engine/Texture.h"
#include "engine/TextureBase.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(ImageFileTest, PicturesBecomeRgbaTexturesAndBadFilesALogLine) {
    platform::ImageCodec::init();
    TempDir dir;
    const fs::path broken = dir.path() / "broken.png";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loop opens the file.
    std::ofstream(broken) << "not a picture";
    struct Case {
        fs::path file;
        bool ok;
    };
    const Case cases[] = {
        {fs::path(TAPDOWN_TEST_DATA_DIR) / "engine" / "atlas" / "single.png", true},
        {dir.path() / "missing.png", false},
        {broken, false},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto rgba = platform::ImageCodec::decodeFile(c.file, error);
        // Capture starts after the codec's own call, so the lines it holds come from loadTexture.
        platform::LogCapture log;
        const auto texture = ImageFile::loadTexture(c.file, "pic");
        if (c.ok) {
            ASSERT_TRUE(rgba) << error;
            EXPECT_EQ(rgba->format->format, SDL_PIXELFORMAT_RGBA32);
            ASSERT_TRUE(texture);
            EXPECT_EQ(texture->name(), "pic");
            EXPECT_EQ(texture->base()->width(), rgba->w);
            EXPECT_EQ(texture->base()->height(), rgba->h);
            EXPECT_TRUE(log.lines().empty());
        } else {
            EXPECT_FALSE(rgba) << c.file;
            EXPECT_NE(error.find(c.file.filename().string()), std::string::npos) << error;
            EXPECT_FALSE(texture);
            EXPECT_TRUE(log.contains(c.file.filename().string()));
        }
    }
}
