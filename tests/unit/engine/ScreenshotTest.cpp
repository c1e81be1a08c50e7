/*
 * Saves a stage as PNG to one good path and two that can't be written, and checks the result, the
 * log and the file's first bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "support/TempDir.h"

using namespace engine;

TEST(ScreenshotTest, APictureThatCannotBeWrittenIsAFailure) {
    TempDir dir;
    auto renderer = Renderer::createSoftware(32, 16);
    Stage stage(32, 16, 0x336699);
    struct Case {
        std::filesystem::path file;
        bool saved;
    };
    // Order matters: the third path runs through the regular file that the first case has written.
    const Case cases[] = {
        {dir.path() / "shot.png", true},
        {"/dev/full", false}, // a disk with no room left
        {dir.path() / "shot.png" / "inside-a-file.png", false},
    };
    for (const auto& c : cases) {
        platform::LogCapture log;
        EXPECT_EQ(renderer->saveStagePng(stage, c.file), c.saved) << c.file;
        EXPECT_EQ(log.contains("write failed"), !c.saved) << c.file;
    }
    const auto png = platform::files::readText(dir.path() / "shot.png");
    ASSERT_TRUE(png);
    // These eight bytes are the PNG signature.
    EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}
