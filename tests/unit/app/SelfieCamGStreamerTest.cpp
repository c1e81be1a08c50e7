/*
 * Takes one selfie through the real camera pipeline and follows it from request to stored picture.
 * Enabling the camera and asking for a picture only starts the work: the loop waits for frames and
 * advances the display's juggler until a selfie is counted. The worker's compression is then
 * drained before sizes and pixels are read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "Camera/SelfieCam.h"
#include "GUI/DisplayHub.h"
#include "Utils/Standards.h"
#include "engine/GpuTexture.h"
#include "engine/Juggler.h"
#include "engine/Texture.h"
#include "platform/CameraGStreamer.h"
#include "support/TestPlatform.h"

// The selfie camera on the real GStreamer pipeline (videotestsrc: no camera needed, no display).
TEST(SelfieCamGStreamerTest, APictureIsTakenFromARealFrame) {
    AppFixtureBase app;
    // This size decides that of the kept picture, 320 by 180.
    Standards::init(320, 180);
    auto owned = std::make_unique<platform::CameraGStreamer>(platform::CameraGStreamer::Source::Test);
    auto* camera = owned.get();
    app.test.platform().setCamera(std::move(owned));
    SelfieCam& cam = SelfieCam::getInst();
    ASSERT_TRUE(SelfieCam::isAvailable());
    cam.setEnabled(true);
    cam.snapPic();
    // Real frames arrive in real time, so the wait is bounded by the steady clock and not by the
    // test's own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (SelfieCam::numSelfies() == 0 && std::chrono::steady_clock::now() < deadline) {
        if (camera->waitForFrame(std::chrono::milliseconds(500))) DisplayHub::juggler().advanceTime(1.0 / 60);
    }
    ASSERT_EQ(SelfieCam::numSelfies(), 1u) << "no frame within the bound";
    app.test.platform().tasks().drain(); // compressed on a worker
    EXPECT_GT(SelfieCam::keptBytes(), 0u);
    EXPECT_LT(SelfieCam::keptBytes(), 1u << 20);
    const auto& pictures = SelfieCam::arrSelfies();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->width(), 320.f);
    EXPECT_EQ(pictures[0]->height(), 180.f);
    // The pixels can be read only from the GpuTexture beneath the picture.
    auto* base = dynamic_cast<engine::GpuTexture*>(pictures[0]->base());
    ASSERT_TRUE(base);
    ASSERT_EQ(base->pixels().size(), size_t(320 * 180 * 4));
    std::set<uint32_t> colours; // the colour bars: many colours, not a blank picture
    // Steps of 97 whole RGBA pixels give about 594 samples of the 57600. As 97 shares no factor
    // with the width of 320, they move across the columns.
    for (size_t i = 0; i < base->pixels().size(); i += 4 * 97)
        colours.insert(uint32_t(base->pixels()[i]) << 16 | uint32_t(base->pixels()[i + 1]) << 8 |
                       base->pixels()[i + 2]);
    EXPECT_GT(colours.size(), 5u);
    cam.setEnabled(false);
    EXPECT_FALSE(camera->isRunning());
}
