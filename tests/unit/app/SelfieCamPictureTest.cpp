#include <gtest/gtest.h>

#include <cstdlib>

#include "Camera/SelfieCamPicture.h"
#include "Camera/SelfieCamPreview.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "platform/CameraSynthetic.h"

namespace {

// Pixels lie row by row, 4 bytes each: at width 320, the point (1, 90) starts at byte (90 * 320 +
// 1) * 4 = 115204. The caller must keep x and y inside the picture.
uint32_t rgbAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// The limits are loose so that blending from scaling does not turn a red pixel into a miss.
bool isRed(uint32_t rgb) {
    return (rgb >> 16) > 200 && ((rgb >> 8) & 0xFF) < 60 && (rgb & 0xFF) < 60;
}

} // namespace

// The synthetic frame has a red band on its left tenth: the kept picture is the camera's view, so
// the band stays on the left only (the preview alone is mirrored).
TEST(SelfieCamPictureTest, ThePictureCoversTheScreenAsTheCameraSeesIt) {
    struct Case {
        int frameW, frameH, screenW, screenH;
        int redFromLeft; // columns of the screen the band covers
    };
    const Case cases[] = {
        {640, 360, 320, 180, 32}, // same aspect, scaled down
        {160, 90, 320, 180, 32},  // scaled up
        {640, 480, 320, 180, 32}, // 4:3 onto 16:9: top and bottom cut, width kept
        {320, 180, 180, 180, 0},  // 16:9 onto a square: the sides are cut, the band with them
    };
    for (const auto& c : cases) {
        auto frame = platform::CameraSynthetic::draw(c.frameW, c.frameH, 7);
        const auto picture = SelfieCamPicture::compose(*frame, c.screenW, c.screenH);
        ASSERT_EQ(picture.size(), size_t(c.screenW * c.screenH * 4)) << c.frameW << "x" << c.frameH;
        const int y = c.screenH / 2;
        EXPECT_FALSE(isRed(rgbAt(picture, c.screenW, c.screenW - 2, y)))
            << c.frameW << "x" << c.frameH << ": right edge";
        if (c.redFromLeft > 0) {
            EXPECT_TRUE(isRed(rgbAt(picture, c.screenW, 1, y))) << c.frameW << "x" << c.frameH;
            EXPECT_TRUE(isRed(rgbAt(picture, c.screenW, c.redFromLeft - 3, y)));
            EXPECT_FALSE(isRed(rgbAt(picture, c.screenW, c.redFromLeft + 3, y)));
        } else {
            EXPECT_FALSE(isRed(rgbAt(picture, c.screenW, 1, y)));
        }
    }
}

TEST(SelfieCamPictureTest, AFrameThatCannotBeDrawnGivesNoPicture) {
    auto frame = platform::CameraSynthetic::draw(64, 36, 1);
    // A 64x36 frame needs 9216 bytes, so ten are too few for the size it states.
    frame->rgba.resize(10);
    EXPECT_TRUE(SelfieCamPicture::compose(*frame, 32, 18).empty());
    platform::CameraFrame empty;
    EXPECT_TRUE(SelfieCamPicture::compose(empty, 32, 18).empty());
}

TEST(SelfieCamPictureTest, AFullHdPictureCompressesWellUnderAMegabyteAndComesBack) {
    auto frame = platform::CameraSynthetic::draw(1280, 720, 42);
    const auto picture = SelfieCamPicture::compose(*frame, 1920, 1080);
    const auto jpeg = SelfieCamPicture::encodeJpeg(picture, 1920, 1080, 90);
    ASSERT_FALSE(jpeg.empty());
    // The limit is 1048576 bytes, against 8294400 for the uncompressed RGBA.
    EXPECT_LT(jpeg.size(), 1u << 20);
    const auto back = SelfieCamPicture::decodeJpeg(jpeg);
    ASSERT_EQ(back.width, 1920);
    ASSERT_EQ(back.height, 1080);
    // JPEG is lossy, so the channels are compared one by one with a tolerance of 16 levels. The
    // points lie near both side edges and in the upper middle.
    for (auto [x, y] : {std::pair{5, 540}, {1915, 540}, {960, 100}}) {
        const uint32_t a = rgbAt(picture, 1920, x, y), b = rgbAt(back.rgba, 1920, x, y);
        for (int shift : {16, 8, 0})
            EXPECT_LE(std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)), 16) << x << "," << y;
    }
    EXPECT_TRUE(SelfieCamPicture::decodeJpeg({1, 2, 3}).rgba.empty());
}

// The preview uploads the newest frame once when drawn, however many arrived, and shows it mirrored.
TEST(SelfieCamPreviewTest, UploadsAtMostOneFrameADrawAndShowsItMirrored) {
    auto renderer = engine::Renderer::createSoftware(320, 180);
    ASSERT_TRUE(renderer);
    auto preview = std::make_shared<SelfieCamPreview>(320.f, 180.f);
    auto draw = [&] { return renderer->renderToPixels(*preview, 320, 180); };
    EXPECT_EQ(preview->uploads(), 0u);
    for (uint64_t n = 1; n <= 3; ++n)
        preview->showFrame(platform::CameraSynthetic::draw(640, 360, n));
    auto pixels = draw();
    EXPECT_EQ(preview->uploads(), 1u);
    EXPECT_EQ(preview->currentFrame()->number, 3u) << "the newest frame is shown";
    ASSERT_EQ(pixels.size(), size_t(320 * 180 * 4));
    EXPECT_TRUE(isRed(rgbAt(pixels, 320, 316, 90)));
    EXPECT_FALSE(isRed(rgbAt(pixels, 320, 3, 90)));
    draw();
    EXPECT_EQ(preview->uploads(), 1u) << "no new frame, no upload";
    auto broken = platform::CameraSynthetic::draw(640, 360, 4);
    broken->rgba.clear();
    // The broken frame must neither replace frame 3 nor count as new, so the following draw has
    // nothing to upload.
    preview->showFrame(broken);
    draw();
    EXPECT_EQ(preview->uploads(), 1u) << "a broken frame is not shown";
    EXPECT_EQ(preview->currentFrame()->number, 3u);
    // A good frame after the broken one must be taken up again, which brings the uploads to 2.
    preview->showFrame(platform::CameraSynthetic::draw(640, 360, 5));
    draw();
    EXPECT_EQ(preview->uploads(), 2u);
}

// A window draws only when the stage asks for it: every new camera frame must, or the preview
// stands still between the countdown's seconds.
TEST(SelfieCamPreviewTest, EveryNewFrameOnStageAsksForADrawAndABrokenOneDoesNot) {
    auto stage = std::make_shared<engine::Stage>(320, 180);
    auto preview = stage->addChild(std::make_shared<SelfieCamPreview>(320.f, 180.f));
    for (uint64_t n = 1; n <= 3; ++n) {
        // Clears the earlier request, so that the one checked below can only come from the frame
        // just shown.
        stage->markDrawn();
        preview->showFrame(platform::CameraSynthetic::draw(640, 360, n));
        EXPECT_TRUE(stage->requiresRedraw()) << "frame " << n;
    }
    stage->markDrawn();
    auto broken = platform::CameraSynthetic::draw(640, 360, 4);
    broken->rgba.clear();
    preview->showFrame(broken);
    EXPECT_FALSE(stage->requiresRedraw());
    preview->showFrame(nullptr);
    EXPECT_FALSE(stage->requiresRedraw());
}
