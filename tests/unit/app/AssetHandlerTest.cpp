/*
 * Runs the asset handler against a small fixture folder used as the install directory. Loads are
 * asynchronous: a test starts one, then steps the platform and the juggler frame by frame until
 * the callback has come, and only then looks at the textures. The tests cover frame order,
 * repeated and overlapping loads, which release drops which animation, and the fallback to Ezo for
 * unknown trainer names.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Preferences/UserPrefsInfo.h"
#include "Services/AssetHandler.h"
#include "engine/AssetManager.h"
#include "engine/GpuTexture.h"
#include "engine/Juggler.h"
#include "engine/Texture.h"
#include "platform/Log.h"
#include "support/TestPlatform.h"

namespace {

const std::filesystem::path kFixture = std::filesystem::path(TAPDOWN_TEST_DATA_DIR) / "trainer-fixture";

struct AssetHandlerTest : ::testing::Test {
    // Declared before the context, which is built on this platform and must be destroyed first.
    // The empty first argument leaves the storage folder at its default.
    TestPlatform test{{}, kFixture};
    AppContext context{test.platform()};
    AssetHandler& assets = AssetHandler::getInst();

    // Platform frames plus the frame clock, as the runtime runs them.
    void frames(int count) {
        // Both clocks move by the same step: the platform's delivers background work and timers,
        // the juggler's runs what waits on the frame clock.
        for (int i = 0; i < count; ++i) {
            test.advance(1.0 / 60);
            context.instance<engine::Juggler>().advanceTime(1.0 / 60);
        }
    }
    std::vector<std::string> names(const std::string& animation) const {
        std::vector<std::string> out;
        for (const auto& t : assets.getTextures(animation))
            out.push_back(t->name());
        return out;
    }
    // Runs `load` and frames until its callback came; false if it never did.
    template <class Load> bool loaded(Load load) {
        // The callback may come inside `load` itself, in which case no frame is run. Otherwise 30
        // frames, half a second of virtual time, is the limit.
        bool done = false;
        load([&done] { done = true; });
        for (int i = 0; i < 30 && !done; ++i)
            frames(1);
        return done;
    }
};

} // namespace

TEST_F(AssetHandlerTest, StartUpLoadWithNothingQueuedCallsBackOnALaterFrame) {
    bool done = false;
    // The callback must not run inside load(), even with nothing to read, so a caller can finish
    // its own setup first.
    assets.load([&done] { done = true; });
    EXPECT_FALSE(done);
    frames(1);
    EXPECT_TRUE(done);
}

TEST_F(AssetHandlerTest, ThreePagesGiveTheirFramesInNameOrder) {
    ASSERT_TRUE(loaded([&](auto cb) { assets.loadTrainer("Ezo", cb); }));
    // The pages hold the frames interleaved; only name order makes the playing order.
    EXPECT_EQ(names("EzoPushup"), (std::vector<std::string>{"EzoPushup_0000", "EzoPushup_0001", "EzoPushup_0002",
                                                            "EzoPushup_0003", "EzoPushup_0004", "EzoPushup_0005"}));
    // The three pages are separate atlases with numbered names, while getTextures takes the
    // animation's name and gathers the frames of them all.
    EXPECT_EQ(assets.manager().getTextureAtlasNames("EzoPushup"),
              (std::vector<std::string>{"EzoPushup_0", "EzoPushup_1", "EzoPushup_2"}));
}

TEST_F(AssetHandlerTest, AnAnimationNotLoadedHasNoFrames) {
    EXPECT_TRUE(assets.getTextures("EzoPushup").empty());
    EXPECT_TRUE(assets.getTextures("MabeWater").empty());
}

TEST_F(AssetHandlerTest, LoadedAnimationCallsBackBeforeReturning) {
    ASSERT_TRUE(loaded([&](auto cb) { assets.loadFinish("Ezo", cb); }));
    bool done = false;
    // No frame is run between this call and the check, so the callback can only have come from
    // inside loadTrainerAtlas. This differs from an empty load(), which answers a frame later.
    assets.loadTrainerAtlas("Ezo", "Finish", [&done] { done = true; });
    EXPECT_TRUE(done);
}

TEST_F(AssetHandlerTest, AnimationWithoutPagesStaysEmptyAndIsAskedForAgain) {
    // An animation that has no pages still calls back, so a caller waiting for it is not left
    // hanging.
    ASSERT_TRUE(loaded([&](auto cb) { assets.loadTrainerAtlas("Ezo", "Water", cb); }));
    EXPECT_TRUE(assets.getTextures("EzoWater").empty());
    bool done = false;
    assets.loadTrainerAtlas("Ezo", "Water", [&done] { done = true; });
    EXPECT_FALSE(done); // not present, so queued (and waited for) again
    frames(1);
    EXPECT_TRUE(done);
}

TEST_F(AssetHandlerTest, LoadingThePushupsAgainReplacesThem) {
    ASSERT_TRUE(loaded([&](auto cb) { assets.loadTrainer("Ezo", cb); }));
    const auto first = assets.getTextures("EzoPushup");
    ASSERT_TRUE(loaded([&](auto cb) { assets.loadTrainer("Ezo", cb); }));
    const auto second = assets.getTextures("EzoPushup");
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(second[i]->name(), first[i]->name());
        // Names are the same in both rounds, so only a different base texture shows that the pages
        // were read a second time.
        EXPECT_NE(second[i]->base(), first[i]->base()) << "frame " << i << " was not read again";
    }
}

TEST_F(AssetHandlerTest, DisposeTrainerKeepsTheFinish) {
    ASSERT_TRUE(loaded([&](auto cb) { assets.loadTrainer("Ezo", cb); }));
    ASSERT_TRUE(loaded([&](auto cb) { assets.loadTrainerAtlas("Ezo", "What", cb); }));
    ASSERT_TRUE(loaded([&](auto cb) { assets.loadFinish("Ezo", cb); }));
    ASSERT_TRUE(loaded([&](auto cb) { assets.loadIdle("Ezo", cb); }));
    // Drops the trainer's workout animations, here Pushup and What. Finish and Idle have release
    // calls of their own, and after those the list of atlases must be empty, which shows that
    // nothing was left behind.
    assets.disposeTrainer("Ezo");
    EXPECT_TRUE(assets.getTextures("EzoPushup").empty());
    EXPECT_TRUE(assets.getTextures("EzoWhat").empty());
    EXPECT_EQ(assets.getTextures("EzoFinish").size(), 2u);
    EXPECT_EQ(assets.getTextures("EzoIdle").size(), 2u);
    assets.disposeFinish("Ezo");
    assets.disposeIdles();
    EXPECT_TRUE(assets.manager().getTextureAtlasNames().empty());
}

// A second ask while an animation is being read joins that read: its pages are read once, and every
// caller hears back once they are in. Released while being read, it is dropped as it arrives.
TEST_F(AssetHandlerTest, OverlappingAsksReadOnceAndAReleaseWhileReadingWins) {
    struct Case {
        const char* what;
        bool releaseWhileReading;
    };
    for (const Case c : {Case{"two asks", false}, Case{"two asks, then the release", true}}) {
        SCOPED_TRACE(c.what);
        platform::LogCapture log;
        // Textures alive before the case, as a base for the count at the end: one more when the
        // idle's single page stays, none more when it was released.
        const size_t textures = engine::TextureMemory::liveCount();
        int first = 0, second = 0;
        assets.loadIdle("Ezo", [&] { ++first; });
        EXPECT_TRUE(assets.isLoading("EzoIdle"));
        assets.loadIdle("Ezo", [&] { ++second; });
        // The argument lists the idles to keep. EzoIdle is not in it, so it is released while its
        // read is still under way.
        if (c.releaseWhileReading) assets.disposeIdlesExcept({"MabeIdle"});
        frames(10);
        // Both callers hear back exactly once even when the animation was released, so a callback
        // alone does not mean that the textures are there.
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 1);
        EXPECT_FALSE(assets.isLoading("EzoIdle"));
        EXPECT_EQ(assets.isLoaded("EzoIdle"), !c.releaseWhileReading);
        // One page, read once.
        EXPECT_EQ(
            std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) { return l.find("enqueue EzoIdle_0.xml") != std::string::npos; }),
            1);
        EXPECT_EQ(engine::TextureMemory::liveCount(), textures + (c.releaseWhileReading ? 0 : 1));
        // The next case has to start with the idle unloaded, or its first ask would find it
        // present and start no read.
        assets.disposeIdles();
    }
}

TEST_F(AssetHandlerTest, MorphsAndIdlesOfAllTrainersThenTheCallback) {
    // One call brings in the morphs and the idles, and its callback comes when both are there.
    ASSERT_TRUE(loaded([&](auto cb) { assets.loadMorphs(cb); }));
    EXPECT_EQ(assets.getTextures("EzoMorph").size(), 2u);
    EXPECT_EQ(assets.getTextures("EzoIdle").size(), 2u);
}

TEST_F(AssetHandlerTest, CalibrationAnimationsComeFromTheTopOfTheTrainersFolder) {
    ASSERT_TRUE(loaded([&](auto cb) { assets.loadAtlas(AssetHandler::PUSHUPS_EASY, cb); }));
    EXPECT_EQ(names("PushupsEasy"), (std::vector<std::string>{"PushupsEasy_0000", "PushupsEasy_0001"}));
    // Loaded already: still a load, so the callback comes on a later frame.
    ASSERT_TRUE(loaded([&](auto cb) { assets.loadAtlas(AssetHandler::PUSHUPS_EASY, cb); }));
    // Releases the calibration animations, which belong to no trainer and so are not reached by
    // disposeTrainer.
    assets.disposeHowToPush();
    EXPECT_TRUE(assets.getTextures("PushupsEasy").empty());
}

TEST_F(AssetHandlerTest, AnUnknownTrainerNameNeverReachesAFilePath) {
    // "Bogus" has pages in the fixture: reading them would show the name went into a path.
    for (const std::string name : {"Bogus", "../Ezo", ""}) {
        platform::LogCapture log;
        // An unknown name is replaced by Ezo before loading, so the callback still comes and the
        // six frames are Ezo's.
        ASSERT_TRUE(loaded([&](auto cb) { assets.loadTrainer(name, cb); })) << name;
        EXPECT_TRUE(assets.manager().getTextureAtlasNames("Bogus").empty()) << name;
        EXPECT_EQ(assets.getTextures("EzoPushup").size(), 6u) << name;
        EXPECT_TRUE(log.contains("using Ezo")) << name;
        // Without this, the next name would find the six frames of this round and pass without
        // loading anything.
        assets.disposeTrainer("Ezo");
    }
}

TEST_F(AssetHandlerTest, SelectedTrainerFramesFallBackToEzo) {
    ASSERT_TRUE(loaded([&](auto cb) { assets.loadTrainer("Ezo", cb); }));
    UserPrefsInfo::getInst().setSelectedTrainer("Ezo");
    EXPECT_EQ(assets.getTrainerTextures("Pushup").size(), 6u);
    // The preference accepts a name that is no trainer. The lookup then turns to Ezo, whose frames
    // are loaded above.
    UserPrefsInfo::getInst().setSelectedTrainer("NotATrainer");
    EXPECT_EQ(assets.getTrainerTextures("Pushup").size(), 6u);
}
