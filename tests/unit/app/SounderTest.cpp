/*
 * Checks which sound file each Sounder call plays, on which channel, and what happens to its
 * callback. A fake player records every play and ends sounds by the test platform's clock, so
 * nothing is heard and test.advance decides when a line finishes. Voice lines share one channel
 * and cut each other, while effects play alongside. Lines with several takes draw from a random
 * source that the tests replace or seed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>

#include "Services/Sounder.h"
#include "platform/FakeAudioPlayer.h"
#include "platform/Log.h"
#include "support/TestPlatform.h"

namespace {

const std::filesystem::path kFixture = std::filesystem::path(TAPDOWN_TEST_DATA_DIR) / "trainer-fixture";
const std::string kVoice = "assets/snd/en_US/";

// The fixture's sounds are a quarter of a second long.
struct SounderTest : ::testing::Test {
    TestPlatform test{{}, kFixture};
    // Declared after test, whose platform it uses, so it is also destroyed before it.
    AppContext context{test.platform()};
    platform::FakeAudioPlayer* audio = nullptr;

    SounderTest() {
        auto player = std::make_unique<platform::FakeAudioPlayer>(test.platform().clock(), kFixture);
        // The platform will own the player; the raw pointer is kept to read what was played.
        audio = player.get();
        test.platform().setAudio(std::move(player));
    }
    const platform::FakeAudioPlayer::Play& play(size_t i) const { return audio->plays().at(i); }
};

} // namespace

TEST_F(SounderTest, EachLineHasItsFileAndChannel) {
    struct Case {
        std::function<void()> call;
        std::string path;
        bool voice;
    };
    // The camera click is a sound effect but goes on the voice channel. A trainer name that isn't
    // known falls back to Ezo's file instead of becoming part of a path.
    const Case cases[] = {
        {Sounder::playPushUp, "assets/snd/touch.mp3", false},
        {Sounder::playCamera, "assets/snd/camera.mp3", true},
        {Sounder::playChooseTrainer, kVoice + "trainer/choose.mp3", true},
        {[] { Sounder::playTrainerName("Ezo"); }, kVoice + "trainer/Ezo.mp3", true},
        {[] { Sounder::playTrainerName("../../x"); }, kVoice + "trainer/Ezo.mp3", true},
        {[] { Sounder::playNumber(2); }, kVoice + "numbers/2.mp3", true},
    };
    for (const auto& c : cases) {
        // Clears the previous case's record, so that play(0) is this call's only sound.
        audio->clear();
        c.call();
        ASSERT_EQ(audio->plays().size(), 1u) << c.path;
        EXPECT_EQ(play(0).path, c.path);
        EXPECT_EQ(play(0).voice, c.voice) << c.path;
        EXPECT_FALSE(play(0).failed) << c.path;
    }
}

TEST_F(SounderTest, AVoiceLineCutsThePreviousOneWhoseCallbackNeverRuns) {
    bool welcomeDone = false, numberDone = false;
    Sounder::playWelcome([&] { welcomeDone = true; });
    // 0.1 seconds is less than the fixture's quarter second, so the welcome is still playing when
    // the number cuts it.
    test.advance(0.1);
    Sounder::playPushUp(); // an effect in between cuts nothing and is not cut
    Sounder::playNumber(1, [&] { numberDone = true; });
    test.advance(1);
    ASSERT_EQ(audio->plays().size(), 3u);
    EXPECT_TRUE(play(0).stoppedAt.has_value());
    EXPECT_FALSE(welcomeDone);
    EXPECT_TRUE(play(1).completed);
    EXPECT_TRUE(play(2).completed);
    EXPECT_TRUE(numberDone);
}

TEST_F(SounderTest, CameraInterruptsSpeechWhileTheTouchPlaysOverIt) {
    // The number holds the voice channel and the touch runs beside it. The camera takes over the
    // channel, which stops the number but not the touch.
    Sounder::playNumber(2);
    Sounder::playPushUp();
    EXPECT_EQ(audio->voicePath(), kVoice + "numbers/2.mp3");
    EXPECT_EQ(audio->playing().size(), 2u);
    Sounder::playCamera();
    EXPECT_EQ(audio->voicePath(), "assets/snd/camera.mp3");
    EXPECT_TRUE(play(0).stoppedAt.has_value());
    EXPECT_FALSE(play(1).stoppedAt.has_value());
}

// The random value is scaled by the number of takes and rounded down: 0.34 * 3 = 1.02 gives index
// 1, enc2, and 0.999 * 3 = 2.997 still gives the last one. The extension must match in lower case,
// so loud.MP3 isn't a take.
TEST_F(SounderTest, ATakeIsPickedAmongTheFolderMp3s) {
    // The folder holds enc1..3.mp3, loud.MP3 and readme.txt: three takes.
    const std::pair<double, const char*> cases[] = {{0.0, "enc1"}, {0.34, "enc2"}, {0.67, "enc3"}, {0.999, "enc3"}};
    for (const auto& [r, take] : cases) {
        audio->clear();
        Sounder::setRandom([r = r] { return r; });
        // One capture per case, so the log must hold just the name of the take picked.
        platform::LogCapture log;
        Sounder::playEncourage();
        ASSERT_EQ(audio->plays().size(), 1u) << r;
        EXPECT_EQ(play(0).path, kVoice + "encourage/" + take + ".mp3");
        EXPECT_TRUE(play(0).voice);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{take})) << r;
    }
}

TEST_F(SounderTest, TheSameSeedPicksTheSameTakes) {
    auto picks = [&] {
        audio->clear();
        for (int i = 0; i < 12; ++i)
            Sounder::playEncourage();
        return audio->pathsPlayed();
    };
    Sounder::seedRandom(7);
    const auto first = picks();
    // Without at least two different takes in the 12 draws, the comparison below would also pass
    // for a source that ignores its seed.
    EXPECT_GT(std::set<std::string>(first.begin(), first.end()).size(), 1u);
    Sounder::seedRandom(7);
    EXPECT_EQ(picks(), first);
}

// Both situations end without a play, but only a missing folder is logged; a folder that exists
// and holds no mp3 stays silent.
TEST_F(SounderTest, AFolderWithoutTakesPlaysNothing) {
    const std::tuple<const char*, std::function<void()>, bool> cases[] = {
        {"a folder with no mp3 in it", [] { Sounder::playWorkoutFinish({}); }, false},
        {"no share folder", Sounder::playShare, true},
        {"no lastSet folder", Sounder::playLastSet, true},
    };
    for (const auto& [what, call, missing] : cases) {
        platform::LogCapture log;
        call();
        EXPECT_TRUE(audio->plays().empty()) << what;
        EXPECT_EQ(log.contains("file not found"), missing) << what;
    }
}

// With nothing played there is no completion either, so whatever a caller chains to this line
// doesn't run.
TEST_F(SounderTest, NoTakeLeavesTheCallbackUncalled) {
    bool called = false;
    Sounder::playWorkoutFinish([&called] { called = true; });
    test.advance(2);
    EXPECT_FALSE(called);
}

TEST_F(SounderTest, AMissingFileIsOneLogLineAndNoCompletion) {
    bool called = false;
    platform::LogCapture log;
    Sounder::playNumber(7, [&called] { called = true; });
    test.advance(1);
    EXPECT_FALSE(called);
    EXPECT_TRUE(audio->plays().empty());
    // Stops the test before lines()[0] is read from an empty log.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].starts_with("caught error ")) << log.lines()[0];
}

TEST_F(SounderTest, FinishedLinesChainThroughTheirCallbacks) {
    // 0.5 * 3 = 1.5, rounded down to index 1, picks enc2 as the second line. One second is enough
    // for both quarter-second sounds in turn.
    Sounder::setRandom([] { return 0.5; });
    Sounder::playNumber(1, Sounder::playEncourage);
    test.advance(1);
    EXPECT_EQ(audio->pathsPlayed(),
              (std::vector<std::string>{kVoice + "numbers/1.mp3", kVoice + "encourage/enc2.mp3"}));
}
