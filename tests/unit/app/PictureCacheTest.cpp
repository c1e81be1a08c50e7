#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "AppContext.h"
#include "GUI/CommonAssets.h"
#include "GUI/PictureCache.h"
#include "engine/GpuTexture.h"
#include "engine/ImageFile.h"
#include "engine/Texture.h"
#include "platform/Log.h"
#include "support/TestPlatform.h"

namespace {

const std::vector<uint8_t>& pixelsOf(const std::shared_ptr<engine::Texture>& texture) {
    static const std::vector<uint8_t> none;
    auto* gpu = texture ? dynamic_cast<engine::GpuTexture*>(texture->base()) : nullptr;
    return gpu ? gpu->pixels() : none;
}

size_t linesWith(const platform::LogCapture& log, const std::string& text) {
    size_t n = 0;
    for (const auto& line : log.lines())
        n += line.find(text) != std::string::npos;
    return n;
}

struct PictureCacheTest : ::testing::Test, AppFixtureBase {
    const std::string missing = "assets/no-such-picture.png";
};

} // namespace

// A picture decoded ahead on a worker is the picture a direct decode gives; a missing one still
// costs one log line and stays null when asked for.
TEST_F(PictureCacheTest, PrefetchedPicturesArriveAsADirectDecodeMakesThem) {
    platform::LogCapture log;
    PictureCache::prefetch({CommonAssets::BTN_MAIN, missing, CommonAssets::BTN_MAIN});
    test.platform().tasks().drain();
    const auto direct = engine::ImageFile::loadTexture(TestPlatform::packageDir() / CommonAssets::BTN_MAIN, "direct");
    const auto cached = PictureCache::get(CommonAssets::BTN_MAIN);
    ASSERT_TRUE(direct && cached);
    EXPECT_EQ(cached->width(), direct->width());
    EXPECT_EQ(cached->height(), direct->height());
    ASSERT_FALSE(pixelsOf(direct).empty());
    EXPECT_EQ(pixelsOf(cached), pixelsOf(direct));
    EXPECT_EQ(cached->name(), CommonAssets::BTN_MAIN);
    EXPECT_EQ(PictureCache::get(missing), nullptr);
    EXPECT_EQ(linesWith(log, missing), 1u);
}

// Asked for (or put) before its decode arrives, a picture is not replaced when it does.
TEST_F(PictureCacheTest, APictureTakenBeforeItsDecodeArrivesStaysTheOneTaken) {
    const auto stand = engine::Texture::makeEmpty(10, 10, "stand-in");
    PictureCache::prefetch({CommonAssets::BTN_MAIN, CommonAssets::TIME});
    const auto early = PictureCache::get(CommonAssets::BTN_MAIN);
    PictureCache::put(CommonAssets::TIME, stand);
    ASSERT_TRUE(early);
    test.platform().tasks().drain();
    EXPECT_EQ(PictureCache::get(CommonAssets::BTN_MAIN), early);
    EXPECT_EQ(PictureCache::get(CommonAssets::TIME), stand);
}

// A decode that arrives after its app context is gone touches nothing of it.
TEST(PictureCacheLifetime, ADecodeArrivingAfterItsContextIsGoneIsDropped) {
    TestPlatform test;
    std::optional<AppContext> context(std::in_place, test.platform());
    PictureCache::prefetch({CommonAssets::BTN_MAIN});
    context.reset();
    test.platform().tasks().drain();
    AppContext next(test.platform());
    EXPECT_EQ(next.instance<PictureCache::State>().textures.count(CommonAssets::BTN_MAIN), 0u);
}
