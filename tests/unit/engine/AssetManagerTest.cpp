/*
 * Drives the asset loader with small atlas pages and checks what gets registered, in which frame,
 * and how much texture memory it takes. Files are enqueued first; loadQueue turns the queue into a
 * batch and starts decoding on the task queue; advanceTime uploads decoded pages and reports
 * progress, where 1 ends the batch. Finished decodes reach the manager through tasks.drain(), so a
 * test frame is a drain followed by an advance. Many tests set the upload budget to zero, which
 * still lets one page or band through per frame and so makes the order exact.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/AssetManager.h"
#include "engine/GpuTexture.h"
#include "engine/Renderer.h"
#include "platform/Log.h"
#include "platform/TaskQueue.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
const fs::path kDir = fs::path(TAPDOWN_TEST_DATA_DIR) / "engine" / "atlas";
// Sizes in bytes at four bytes a pixel: 8192, 4096 and 128.
constexpr size_t kPage0 = 64 * 32 * 4, kPage1 = 32 * 32 * 4, kSingle = 8 * 4 * 4;

struct AssetManagerTest : ::testing::Test {
    // The order of these members matters: assets is built from the renderer and the task queue,
    // and is destroyed before them.
    platform::TaskQueue tasks{2};
    std::unique_ptr<Renderer> renderer = Renderer::createSoftware(16, 16);
    AssetManager assets{renderer->sdl(), tasks};

    // One frame of the runtime: finished decodes handed over, then the frame step.
    void frame() {
        tasks.drain();
        assets.advanceTime(1.0 / 60);
    }
    void enqueueAnimation(const std::string& name) {
        // Six pages are offered but two exist; the others add nothing to the queue.
        for (int p = 0; p < 6; ++p) {
            const std::string stem = name + "_" + std::to_string(p);
            assets.enqueue(kDir / (stem + ".xml"));
            assets.enqueue(kDir / (stem + (p == 1 ? ".jpg" : ".png")));
        }
    }
    // Returns the progress values in the order they came. The frame cap ends the loop if 1 never
    // arrives, leaving the caller's checks to fail instead of hanging.
    std::vector<float> loadAll(int maxFrames = 20) {
        std::vector<float> seen;
        assets.loadQueue([&](float r) { seen.push_back(r); });
        for (int i = 0; i < maxFrames && (seen.empty() || seen.back() < 1); ++i)
            frame();
        return seen;
    }
    std::vector<std::string> names(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& t : assets.getTextures(prefix))
            out.push_back(t->name());
        return out;
    }
};
} // namespace

TEST_F(AssetManagerTest, LoadsPagesOfAnAnimationInNameOrderWithProgressEndingInOneOne) {
    // The capture has to exist before the enqueue, since the lines about skipped pages are written
    // there and not during the load.
    platform::LogCapture log;
    enqueueAnimation("Anim");
    EXPECT_TRUE(log.contains("Anim_2.xml")); // pages that do not exist are skipped with a line each
    // Two pages, each an XML file and a picture.
    EXPECT_EQ(assets.numQueuedAssets(), 4u);

    const auto seen = loadAll();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1.0f), 1);
    // Writing i + 1 < size() avoids the unsigned wrap that size() - 1 would give on an empty list.
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_GT(seen[i], 0.0f);
        EXPECT_LT(seen[i], seen[i + 1]);
    }
    EXPECT_EQ(names("Anim_"), (std::vector<std::string>{"Anim_0000", "Anim_0001", "Anim_0002", "Anim_0003"}));
    EXPECT_EQ(assets.getTextureAtlasNames(), (std::vector<std::string>{"Anim_0", "Anim_1"}));
    const auto trimmed = assets.getTexture("Anim_0000");
    ASSERT_TRUE(trimmed);
    EXPECT_FLOAT_EQ(trimmed->width(), 40);
    EXPECT_TRUE(assets.hasTexturePrefix("Anim"));
    // A name must begin with the whole prefix; sharing its first letters is not enough.
    EXPECT_FALSE(assets.hasTexturePrefix("Animal"));
}

TEST_F(AssetManagerTest, EmptyQueueReportsOneAtTheNextFrameNeverInsideTheCall) {
    int calls = 0;
    float last = -1;
    assets.loadQueue([&](float r) {
        ++calls;
        last = r;
    });
    // A caller can therefore finish its own set-up after loadQueue returns, before the callback
    // first runs.
    EXPECT_EQ(calls, 0);
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last, 1.0f);
    // Further frames show that the callback is not called again after its 1.
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(AssetManagerTest, TexturesAppearOnlyWhenTheirBatchCompletes) {
    assets.setUploadBudget(0);
    enqueueAnimation("Anim");
    bool done = false;
    assets.loadQueue([&](float r) {
        if (r < 1) return;
        done = true;
        EXPECT_EQ(names("Anim_").size(), 4u); // ready inside the callback
    });
    frame(); // the first page is up, the second is not
    EXPECT_FALSE(done);
    EXPECT_FALSE(assets.hasTexturePrefix("Anim")); // a half-loaded animation never looks loaded
    frame();
    EXPECT_TRUE(done);
}

TEST_F(AssetManagerTest, SpreadsUploadsOverFramesWithinTheBudget) {
    assets.setUploadBudget(0); // one page per frame
    enqueueAnimation("Anim");
    assets.enqueue(kDir / "single.png");
    // The counter is static, so the tests compare differences and not absolute values.
    const size_t before = TextureMemory::liveBytes();
    bool done = false;
    assets.loadQueue([&](float r) { done = r == 1; });
    tasks.drain();
    std::vector<size_t> growth;
    for (int i = 0; i < 5 && !done; ++i) {
        // Measured around advanceTime alone, so each entry is what one frame uploaded.
        const size_t at = TextureMemory::liveBytes();
        assets.advanceTime(1.0 / 60);
        growth.push_back(TextureMemory::liveBytes() - at);
        // The third page starts decoding when an upload makes room, so the drain must be repeated
        // inside the loop for it to arrive.
        tasks.drain(); // the workers' results, as every frame of the runtime takes them
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(growth, (std::vector<size_t>{kPage0, kPage1, kSingle}));
    EXPECT_EQ(TextureMemory::liveBytes() - before, kPage0 + kPage1 + kSingle);
}

// A decoded page waits in main memory until it is uploaded: no more than two are decoded ahead of the
// uploads, however many a batch holds.
TEST_F(AssetManagerTest, OnlyTwoPagesAreDecodedAheadOfTheUploads) {
    assets.setUploadBudget(0); // one page per frame
    enqueueAnimation("Anim");
    assets.enqueue(kDir / "single.png");
    bool done = false;
    assets.loadQueue([&](float r) { done = r == 1; });
    EXPECT_EQ(tasks.pending(), 2u);
    // Draining delivers both decoded pages, but they keep their places until uploaded. The next
    // advance uploads one, which frees a place for the third decode.
    tasks.drain();
    EXPECT_EQ(tasks.pending(), 0u) << "the third waits for an upload";
    assets.advanceTime(1.0 / 60);
    EXPECT_EQ(tasks.pending(), 1u);
    for (int i = 0; i < 5 && !done; ++i) {
        tasks.drain();
        assets.advanceTime(1.0 / 60);
    }
    EXPECT_TRUE(done);
}

TEST_F(AssetManagerTest, BigPagesGoUpInBandsIntoOneTextureAndRegisterWhenWhole) {
    assets.setUploadBudget(0);          // one band per frame
    // A band holds 64 * 4 * 8 = 2048 bytes, and the page's 8192 bytes make four of them.
    assets.setMaxBandBytes(64 * 4 * 8); // page 0 (64 x 32): four bands of eight rows
    // The XML alone is enough, as it leads the loader to its picture.
    assets.enqueue(kDir / "Anim_0.xml");
    std::vector<float> seen;
    assets.loadQueue([&](float r) { seen.push_back(r); });
    tasks.drain();
    int frames = 0;
    while (seen.empty() || seen.back() < 1) {
        ASSERT_LT(++frames, 10);
        // Checked before each advance, so the texture must still be absent after three of the four
        // bands.
        EXPECT_FALSE(assets.hasTexturePrefix("Anim"));
        assets.advanceTime(1.0 / 60);
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(seen.size(), 4u); // 3 steps of progress, then 1
    const auto tex = assets.getTexture("Anim_0002");
    ASSERT_TRUE(tex);
    // The named texture is a part of the page; its base is the page texture that counts the
    // uploaded rows.
    auto* base = dynamic_cast<GpuTexture*>(tex->base());
    ASSERT_TRUE(base);
    EXPECT_EQ(base->rowsUploaded(), 32);
    EXPECT_TRUE(base->uploaded());
}

TEST_F(AssetManagerTest, OverlappingLoadsEachCompleteWithTheirOwnPages) {
    assets.setUploadBudget(0); // one page per frame makes the order visible
    // Captured by reference, so each callback records the frame in which it ran.
    int frameNo = 0;
    std::vector<std::string> order;
    enqueueAnimation("Anim");
    assets.loadQueue([&](float r) {
        if (r == 1) order.push_back(std::to_string(frameNo) + " anim:" + std::to_string(names("Anim_").size()));
    });
    // Each loadQueue takes what was queued since the previous one: this picture belongs to the
    // second batch, and the third has nothing.
    assets.enqueue(kDir / "single.png");
    assets.loadQueue([&](float r) {
        if (r == 1)
            order.push_back(std::to_string(frameNo) + " single:" + (assets.getTexture("single") ? "yes" : "no"));
    });
    assets.loadQueue([&](float r) {
        if (r == 1) order.push_back(std::to_string(frameNo) + " empty");
    });
    for (frameNo = 1; frameNo <= 6; ++frameNo)
        frame();
    // Frame 1 uploads the first page, while the empty batch reports without waiting for the
    // earlier two. Frame 2 uploads the second page and completes the animation; frame 3 uploads
    // the single picture.
    EXPECT_EQ(order, (std::vector<std::string>{"1 empty", "2 anim:4", "3 single:yes"}));
    EXPECT_FALSE(assets.isLoading());
}

TEST_F(AssetManagerTest, RemovingFreesTextureMemoryAtOnce) {
    const size_t before = TextureMemory::liveBytes();
    enqueueAnimation("Anim");
    assets.enqueue(kDir / "single.png");
    loadAll();
    EXPECT_EQ(TextureMemory::liveBytes() - before, kPage0 + kPage1 + kSingle);

    const auto held = assets.getTexture("Anim_0001"); // still referenced by, say, a clip
    assets.removeTextureAtlas("Anim_1");
    assets.removeTextureAtlas("Anim_0");
    assets.removeTexture("single");
    // Memory is back at the start although held still points to a texture, so removal frees the
    // pixels itself and does not wait for the last reference.
    EXPECT_EQ(TextureMemory::liveBytes(), before);
    EXPECT_TRUE(assets.getTextures("Anim_").empty());
    EXPECT_FALSE(assets.getTexture("single"));
    assets.removeTextureAtlas("Anim_0"); // twice: nothing happens
}

TEST_F(AssetManagerTest, LoadingAgainReplacesThePreviousCopy) {
    const size_t before = TextureMemory::liveBytes();
    // The second round loads while the first copy is still registered; the total must stay at one
    // copy, 8192 + 4096 bytes, with no doubled names.
    for (int round = 0; round < 2; ++round) {
        enqueueAnimation("Anim");
        loadAll();
    }
    EXPECT_EQ(TextureMemory::liveBytes() - before, kPage0 + kPage1);
    EXPECT_EQ(names("Anim_").size(), 4u);
}

TEST_F(AssetManagerTest, BrokenOrImagelessPagesAreSkippedAndTheBatchStillCompletes) {
    platform::LogCapture log;
    assets.enqueue(kDir / "Lost_0.xml");   // its picture does not exist
    assets.enqueue(kDir / "Broken_0.xml"); // cut-off XML
    assets.enqueue(kDir / "missing.png");  // no such file
    assets.enqueue(kDir / "notes.txt");    // not an asset
    // None of the four entries can yield a texture, yet the batch must still reach 1, or a caller
    // waiting for it would never go on.
    const auto seen = loadAll();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_TRUE(log.contains("Lost_0"));
    EXPECT_TRUE(log.contains("Broken_0"));
    EXPECT_TRUE(log.contains("missing.png"));
    EXPECT_TRUE(assets.getTextureAtlasNames().empty());
}

TEST_F(AssetManagerTest, VerboseModeLogsTheLoad) {
    for (bool verbose : {false, true}) {
        // A new capture for each round keeps the quiet and the verbose output apart. Comparing
        // with the flag checks both that the line is absent and that it is present.
        platform::LogCapture log;
        assets.setVerbose(verbose);
        assets.enqueue(kDir / "single.png");
        loadAll();
        EXPECT_EQ(log.contains("uploaded single"), verbose);
    }
}
