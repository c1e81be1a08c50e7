/*
 * Checks how long sound files are measured to last, and how two players start, cut and complete
 * them. The fake player runs on a virtual clock and takes a sound's end from the measured length,
 * while the SDL_mixer player runs on the dummy audio driver and is told when a sound ends. In
 * both, a play returns a handle of channel and generation, and completions are delivered by
 * update, so a test moves time or ends a sound first, then updates and looks at the list of names
 * in done. A test near the end of the mixer group compares decoded with measured lengths, which
 * ties the fake's timing to the real player.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/FakeAudioPlayer.h"
#include "platform/Log.h"
#include "platform/Mp3Info.h"
#include "platform/SdlAudioPlayer.h"
#include "support/TempDir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Both players get this directory as their root and are asked for paths relative to it. An
// absolute path, as the temporary files have, is played as it stands.
const fs::path DATA = TAPDOWN_TEST_DATA_DIR;

// Tones made with sox and encoded with lame; lengths are the sample counts mpg123 decodes.
const std::string INFO = "audio/mpeg1_cbr_info.mp3";         // 44.1 kHz, 64 kbit/s, Info frame: 0.5 s
const std::string UNTAGGED = "audio/mpeg1_cbr_untagged.mp3"; // 44.1 kHz, 32 kbit/s, no tag: 40 frames
const std::string VBR = "audio/mpeg2_vbr_xing.mp3";          // 22.05 kHz VBR, Xing frame: 1.2 s
const std::string ID3 = "audio/mpeg25_id3_untagged.mp3";     // 8 kHz, ID3v2 tag, no Xing: 13 frames
// An MPEG-1 Layer III frame holds 1152 samples, so 46080 samples at 44.1 kHz last about 1.045 s.
// The division is by a double, so nothing is cut off.
const double UNTAGGED_SECONDS = 40 * 1152 / 44100.0;
// At the low sample rates of MPEG-2 and 2.5 a Layer III frame holds 576 samples: 7488 of them at 8
// kHz last 0.936 s.
const double ID3_SECONDS = 13 * 576 / 8000.0;

std::vector<uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Writes the low byte first, as RIFF wants it: 44100 is 0xAC44 and becomes 44 AC 00 00.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Copies exactly four characters and no terminator, so the tag must be at least that long; "fmt "
// needs its trailing space.
void putTag(std::vector<uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// A 16-bit mono PCM WAV of silence; a LIST chunk before the data when asked.
std::vector<uint8_t> wavBytes(uint32_t rate, double seconds, bool listChunk = false) {
    // Samples are rounded before they are doubled into bytes, so the size is always even and the
    // data chunk needs no padding. Half a second at 44100 gives 22050 samples and 44100 bytes.
    const auto dataBytes = uint32_t(std::lround(rate * seconds)) * 2;
    std::vector<uint8_t> b;
    putTag(b, "RIFF");
    put32(b, 0); // patched below
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    // Format 1 is PCM, followed by one channel, the rate, the bytes per second, the bytes per
    // sample and the bits per sample. They depend on each other: 16 bits in one channel make 2
    // bytes a sample and rate * 2 bytes a second.
    put16(b, 1);
    put16(b, 1);
    put32(b, rate);
    put32(b, rate * 2);
    put16(b, 2);
    put16(b, 16);
    if (listChunk) {
        putTag(b, "LIST");
        put32(b, 5); // odd: padded to 6
        // The final zero is the padding byte and is not counted in the size of 5. A reader that
        // steps by 5 would land on it and miss the data chunk.
        b.insert(b.end(), {'I', 'N', 'F', 'O', 'x', 0});
    }
    putTag(b, "data");
    put32(b, dataBytes);
    b.resize(b.size() + dataBytes, 0);
    // The RIFF size leaves out the tag and the size field itself and is known only now. With a
    // 44-byte header and 44100 bytes of data it is 44136.
    const auto riff = uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[size_t(4 + i)] = uint8_t(riff >> (8 * i));
    return b;
}

// Counts lines, not occurrences: a line that holds the text twice adds one.
size_t countContaining(const LogCapture& log, const std::string& text) {
    size_t n = 0;
    for (const auto& line : log.lines())
        n += line.find(text) != std::string::npos;
    return n;
}

} // namespace

// ---- Mp3Info ---------------------------------------------------------------------------------------

TEST(Mp3Info, MeasuresEachKindOfFixture) {
    TempDir temp;
    writeBytes(temp.path() / "plain.wav", wavBytes(44100, 0.5));
    writeBytes(temp.path() / "list.wav", wavBytes(8000, 0.75, true));
    struct Case {
        fs::path file;
        double seconds;
    };
    const Case cases[] = {
        {DATA / INFO, 0.5},                  // Info frame count less the encoder's delay and padding
        {DATA / VBR, 1.2},                   // Xing frame count, MPEG-2 tables
        {DATA / UNTAGGED, UNTAGGED_SECONDS}, // frame walk, MPEG-1 with padding bits
        {DATA / ID3, ID3_SECONDS},           // ID3v2 skipped, MPEG-2.5 walk
        {temp.path() / "plain.wav", 0.5},
        {temp.path() / "list.wav", 0.75}, // chunk walk over an odd-sized chunk
    };
    for (const auto& c : cases) {
        const auto seconds = Mp3Info::durationSeconds(c.file);
        ASSERT_TRUE(seconds) << c.file;
        // The tolerance is far below one sample, which lasts about 2.3e-5 s at 44.1 kHz, so the
        // length has to be right to the sample.
        EXPECT_NEAR(*seconds, c.seconds, 1e-6) << c.file;
    }
}

TEST(Mp3Info, RefusesWhatIsNoSound) {
    // The filler cannot pass for a frame sync, which begins with a byte of all ones, so the header
    // copied to offset 50 is the only candidate in the buffer.
    std::vector<uint8_t> loneHeader(400, 0x20);
    const uint8_t header[] = {0xFF, 0xFB, 0x90, 0x64}; // a valid MPEG-1 header that no second frame follows
    std::copy(std::begin(header), std::end(header), loneHeader.begin() + 50);
    // Only the form type at bytes 8 to 11 is changed. The chunks stay well formed, so the refusal
    // has to come from that type.
    std::vector<uint8_t> riffNotWave = wavBytes(8000, 0.1);
    std::copy_n("AVI ", 4, riffNotWave.begin() + 8);
    const std::string text = "this is a text file, not a sound";
    // The last entry is an ID3v2 tag that announces 10 bytes and has two, so skipping it leads
    // past the end of the data.
    const std::vector<std::vector<uint8_t>> cases = {
        {}, {text.begin(), text.end()}, loneHeader, riffNotWave, {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 10, 1, 2},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FALSE(Mp3Info::durationOfBytes(cases[i])) << "case " << i;
    // A file that is not there gives an empty result like unusable bytes do, not an exception.
    EXPECT_FALSE(Mp3Info::durationSeconds(DATA / "audio/no-such-file.mp3"));
}

TEST(Mp3Info, CutOffFilesGiveTheLengthOfWhatIsThere) {
    struct Case {
        std::string path;
        double fullSeconds;
        double frameSeconds;
    };
    // The Info frame announces the full size, so the cut must be noticed rather than its count trusted;
    // walking that file finds 21 audio frames after it.
    const Case cases[] = {{UNTAGGED, UNTAGGED_SECONDS, 1152 / 44100.0}, {INFO, 21 * 1152 / 44100.0, 1152 / 44100.0}};
    for (const auto& c : cases) {
        auto bytes = readBytes(DATA / c.path);
        const double kept = 0.5;
        // Both files have a constant bit rate, so half the bytes hold about half the playing time.
        bytes.resize(size_t(double(bytes.size()) * kept));
        const auto seconds = Mp3Info::durationOfBytes(bytes);
        ASSERT_TRUE(seconds) << c.path;
        // The cut can fall inside a frame, hence a leeway of one frame, about 26 ms. For the
        // untagged file that means 0.522 s give or take 0.026.
        EXPECT_NEAR(*seconds, c.fullSeconds * kept, c.frameSeconds) << c.path;
    }
    auto wav = wavBytes(8000, 1.0);
    // One second at 8000 Hz is 16000 bytes of data. Without the last 4000 there are 6000 samples
    // left, which is 0.75 s.
    wav.resize(wav.size() - 4000); // the header still claims a second
    EXPECT_NEAR(*Mp3Info::durationOfBytes(wav), 0.75, 1e-9);
}

// ---- FakeAudioPlayer --------------------------------------------------------------------------------

namespace {
// Runs the fake player on a clock that moves only when a test advances it. The clock member has to
// stay declared before the player, which is constructed with it.
struct FakeAudio : ::testing::Test {
    VirtualClock clock;
    FakeAudioPlayer audio{clock, DATA};
    std::vector<std::string> done;

    // The name is captured by value, because the callback runs long after this call has returned.
    // The order of the names in done is the order of the completions.
    std::function<void()> note(const std::string& name) {
        return [this, name] { done.push_back(name); };
    }
    SoundHandle voice(const std::string& path, const std::string& name) {
        return audio.play(path, {}, true, note(name));
    }
    SoundHandle effect(const std::string& path, const std::string& name) {
        return audio.play(path, {}, false, note(name));
    }
    // Frames at 60 Hz, as the runtime runs them.
    void advance(double seconds) {
        // At least one step is made, so even a tiny advance runs an update. The time is divided
        // evenly over the steps, so the clock ends where it was asked to: 0.25 s makes 15 steps of
        // 1/60.
        const auto steps = std::max<int64_t>(1, std::llround(seconds * 60));
        for (int64_t i = 0; i < steps; ++i) {
            clock.advanceBy(seconds / double(steps));
            audio.update();
        }
    }
    // Looks a play up by generation, since a channel number is used again by later sounds.
    const FakeAudioPlayer::Play& record(SoundHandle h) {
        // Static, so that the returned reference stays valid after a failed lookup.
        static const FakeAudioPlayer::Play none;
        for (const auto& p : audio.plays())
            if (p.generation == h.generation) return p;
        ADD_FAILURE() << "no record of generation " << h.generation;
        return none;
    }
};
} // namespace

TEST_F(FakeAudio, VoiceLineCutsTheOneBeforeAndItsCompletionNeverRuns) {
    const SoundHandle first = voice(VBR, "first");
    advance(0.25);
    const SoundHandle second = voice(UNTAGGED, "second");
    EXPECT_FALSE(audio.isPlaying(first));
    EXPECT_TRUE(audio.isPlaying(second));
    EXPECT_EQ(audio.voicePath(), UNTAGGED);
    ASSERT_TRUE(record(first).stoppedAt);
    EXPECT_NEAR(*record(first).stoppedAt, 0.25, 1e-9);
    // Three seconds go past the end both lines would have had, so a completion of the cut one
    // would show up here.
    advance(3);
    EXPECT_EQ(done, std::vector<std::string>{"second"});
    EXPECT_FALSE(record(first).completed);
    EXPECT_TRUE(record(second).completed);
    EXPECT_EQ(audio.voicePath(), "");
}

TEST_F(FakeAudio, EffectsNeverCutAndAreNeverCut) {
    const SoundHandle first = voice(VBR, "first");
    advance(0.1);
    const SoundHandle clickA = effect(INFO, "clickA");
    const SoundHandle clickB = effect(INFO, "clickB"); // the same effect twice: side by side
    EXPECT_TRUE(audio.isPlaying(first));
    EXPECT_NE(clickA.channel, clickB.channel);
    advance(0.1);
    voice(UNTAGGED, "second");
    EXPECT_TRUE(audio.isPlaying(clickA));
    EXPECT_TRUE(audio.isPlaying(clickB));
    EXPECT_FALSE(audio.isPlaying(first));
    // The two clicks and the second voice line; the first line was cut by it.
    EXPECT_EQ(audio.playing().size(), 3u);
    advance(3);
    // The clicks started at 0.1 and both end at 0.6, in the order they were started. The second
    // line started at 0.2 and ends at about 1.245.
    EXPECT_EQ(done, (std::vector<std::string>{"clickA", "clickB", "second"}));
    EXPECT_FALSE(record(clickA).stoppedAt);
}

TEST_F(FakeAudio, CompletesAfterTheFilesRealLength) {
    struct Case {
        std::string path;
        double seconds;
    };
    const Case cases[] = {{INFO, 0.5}, {VBR, 1.2}, {UNTAGGED, UNTAGGED_SECONDS}, {ID3, ID3_SECONDS}};
    for (const auto& c : cases) {
        const double start = clock.now();
        std::optional<double> completedAt;
        audio.play(c.path, {}, true, [&] { completedAt = clock.now() - start; });
        // The limit of 600 frames, 10 s, lets a completion that never comes fail the check below
        // instead of looping forever.
        for (int frame = 0; frame < 600 && !completedAt; ++frame)
            advance(1.0 / 60);
        ASSERT_TRUE(completedAt) << c.path;
        EXPECT_GE(*completedAt, c.seconds - 1e-9) << c.path;
        // An end is noticed by the first update after it, so a completion may come up to one frame
        // late but never early.
        EXPECT_LE(*completedAt, c.seconds + 1.0 / 60 + 1e-9) << c.path;
        EXPECT_NEAR(audio.lastPlay().duration, c.seconds, 1e-6) << c.path;
    }
}

TEST_F(FakeAudio, LateUpdateCompletesInEndOrderAndHonoursCutsMadeOnTheWay) {
    effect(VBR, "long");      // ends at 1.2
    voice(UNTAGGED, "voice"); // ends at 1.04, but the short effect's completion cuts it first
    audio.play(INFO, {}, false, [this] {
        done.push_back("short"); // ends at 0.5
        voice(VBR, "next");
    });
    // One jump past all three ends with a single update makes them due together, so the player
    // itself has to put them in order.
    clock.advanceBy(2.0);
    audio.update();
    // At 0.5 the short effect completes and its callback starts a new voice line, which cuts the
    // one due at 1.04, so "voice" is missing. The long effect still completes.
    EXPECT_EQ(done, (std::vector<std::string>{"short", "long"}));
    // The new line counts from the clock's present time, 2.0. Counted from 0.5 it would have ended
    // at 1.7 and no voice would be left.
    EXPECT_EQ(audio.voicePath(), VBR);
}

TEST_F(FakeAudio, StaleHandleAfterTheChannelWasReusedIsHarmless) {
    const SoundHandle old = effect(INFO, "old");
    // The sound lasts 0.5 s, so after one second it has completed and its channel is free again.
    advance(1);
    const SoundHandle reuse = voice(VBR, "reuse");
    // The rest proves something only if the new sound really got the old channel.
    ASSERT_EQ(reuse.channel, old.channel);
    EXPECT_NE(reuse.generation, old.generation);
    EXPECT_FALSE(audio.isPlaying(old));
    // The channel number matches the new sound, so the generation must be what keeps this stop
    // from reaching it.
    audio.stop(old);
    EXPECT_TRUE(audio.isPlaying(reuse));
    advance(2);
    EXPECT_EQ(done, (std::vector<std::string>{"old", "reuse"}));
}

TEST_F(FakeAudio, MissingOrUnreadableFileLogsOnceAndNeverCompletes) {
    TempDir temp;
    const fs::path garbage = temp.path() / "garbage.mp3";
    // The file exists but holds a plain letter 300 times, so it fails when it is measured and not
    // when it is opened.
    writeBytes(garbage, std::vector<uint8_t>(300, 0x41));
    for (const std::string& path : {std::string("audio/no-such-file.mp3"), garbage.string()}) {
        LogCapture log;
        const SoundHandle h = voice(path, path);
        EXPECT_FALSE(h.valid());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(countContaining(log, "caught error " + path), 1u);
        EXPECT_TRUE(audio.lastPlay().failed);
    }
    advance(5);
    EXPECT_TRUE(done.empty());
    // A failed play is left out of the paths played but keeps its record, marked as failed.
    EXPECT_TRUE(audio.pathsPlayed().empty());
    EXPECT_EQ(audio.plays().size(), 2u);
}

TEST_F(FakeAudio, RecordsEveryPlayAndStop) {
    advance(1);
    const SoundHandle click = audio.play(INFO, {0.25, -0.5}, false, {});
    const auto& p = audio.lastPlay();
    EXPECT_EQ(p.path, INFO);
    EXPECT_EQ(p.channel, click.channel);
    EXPECT_FALSE(p.voice);
    EXPECT_DOUBLE_EQ(p.volume, 0.25);
    EXPECT_DOUBLE_EQ(p.pan, -0.5);
    EXPECT_NEAR(p.startedAt, 1.0, 1e-9);
    voice(VBR, "line");
    advance(0.2);
    audio.stopAll();
    advance(2);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(audio.playing().empty());
    for (const auto& play : audio.plays()) {
        ASSERT_TRUE(play.stoppedAt);
        // The stop time is the moment of the cut, 1.0 + 0.2, and does not move with the two
        // seconds that follow.
        EXPECT_NEAR(*play.stoppedAt, 1.2, 1e-9);
    }
    EXPECT_EQ(audio.pathsPlayed(), (std::vector<std::string>{INFO, VBR}));
}

TEST_F(FakeAudio, ClearForgetsRecordsButNotTheSoundsStillPlaying) {
    voice(VBR, "line");
    audio.clear();
    EXPECT_TRUE(audio.plays().empty());
    // With no records left, lastPlay gives an empty one.
    EXPECT_EQ(audio.lastPlay().path, "");
    EXPECT_EQ(audio.voicePath(), VBR);
    advance(2);
    // The completion belongs to the playing sound and not to its record, so it survives the
    // clearing.
    EXPECT_EQ(done, std::vector<std::string>{"line"});
}

// ---- SdlAudioPlayer (dummy audio driver) -----------------------------------------------------------------

namespace {
struct SdlAudio : ::testing::Test {
    // Runs before the first fixture is built, so the driver is chosen before a player opens the
    // device. The last argument 0 leaves a driver already set in the environment alone.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }

    TempDir temp;
    // Long enough that no play ends by itself while a test runs: ends come from finishNow.
    fs::path longSound = [this] {
        // Uses temp, so that member must stay declared before this one.
        const fs::path file = temp.path() / "long.wav";
        writeBytes(file, wavBytes(8000, 10));
        return file;
    }();
    SdlAudioPlayer audio{DATA};
    std::vector<std::string> done;

    std::function<void()> note(const std::string& name) {
        return [this, name] { done.push_back(name); };
    }
};
} // namespace

TEST_F(SdlAudio, PlaysAndDeliversTheCompletionOnTheMainThreadOnce) {
    ASSERT_TRUE(audio.isOpen());
    // SDL_mixer reports a finished channel from its own audio thread. The completion must not run
    // there, so its thread is noted and compared with the test's.
    std::thread::id completedOn;
    const SoundHandle h = audio.play(longSound.string(), {0.5, 0.3}, false, [&] {
        done.push_back("long");
        completedOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(h.valid());
    EXPECT_TRUE(audio.isPlaying(h));
    // A volume of -1 asks the mixer for the current value without changing it.
    EXPECT_EQ(Mix_Volume(h.channel, -1), MIX_MAX_VOLUME / 2);
    const SoundHandle mp3 = audio.play(INFO, {}, false, note("mp3"));
    ASSERT_TRUE(mp3.valid());
    audio.update();
    EXPECT_TRUE(done.empty() || done == std::vector<std::string>{"mp3"}); // the short MP3 may really end
    audio.finishNow(h);
    audio.finishNow(mp3);
    EXPECT_FALSE(audio.isPlaying(h));
    // The first update may deliver the completions; the second shows that it does not deliver them
    // again.
    audio.update();
    audio.update();
    EXPECT_EQ(std::count(done.begin(), done.end(), "long"), 1);
    EXPECT_EQ(std::count(done.begin(), done.end(), "mp3"), 1);
    EXPECT_EQ(completedOn, std::this_thread::get_id());
}

TEST_F(SdlAudio, StoppedVoiceLineNeverCompletes) {
    ASSERT_TRUE(audio.isOpen());
    const SoundHandle first = audio.play(longSound.string(), {}, true, note("first"));
    const SoundHandle second = audio.play(longSound.string(), {}, true, note("second"));
    EXPECT_FALSE(audio.isPlaying(first));
    EXPECT_TRUE(audio.isPlaying(second));
    const SoundHandle third = audio.play(longSound.string(), {}, false, note("effect"));
    audio.stop(third);
    audio.finishNow(first); // already stopped: nothing to end
    // Several updates give a completion queued by mistake the chance to run before the list is
    // checked.
    for (int i = 0; i < 3; ++i)
        audio.update();
    EXPECT_TRUE(done.empty());
    audio.finishNow(second);
    for (int i = 0; i < 3; ++i)
        audio.update();
    EXPECT_EQ(done, std::vector<std::string>{"second"});
    EXPECT_EQ(audio.cachedSounds(), 1u); // one decode for the three plays
}

// Past its budget the cache lets the least recently played sounds go, but never one still playing.
TEST_F(SdlAudio, TheDecodedSoundsStayWithinTheBudgetAndPlayingOnesStay) {
    ASSERT_TRUE(audio.isOpen());
    const fs::path other = temp.path() / "other.wav";
    // A second file is needed, because plays of the same path share one decoded sound.
    writeBytes(other, wavBytes(8000, 10));
    audio.setCacheBudget(1); // every sound is over it
    const SoundHandle first = audio.play(longSound.string(), {}, false, note("first"));
    const SoundHandle second = audio.play(other.string(), {}, false, note("second"));
    EXPECT_EQ(audio.cachedSounds(), 2u) << "the first still plays";
    EXPECT_TRUE(audio.isPlaying(first));
    audio.finishNow(first);
    audio.update();
    // The first has ended: the next sound loaded lets it go.
    const SoundHandle third = audio.play(INFO, {}, false, note("third"));
    // Loading the third sound drops the first, which has ended, while the second is still playing
    // and stays. That leaves the second and the third.
    EXPECT_EQ(audio.cachedSounds(), 2u);
    EXPECT_TRUE(audio.isPlaying(second));
    audio.finishNow(second);
    audio.finishNow(third);
    audio.update();
    EXPECT_EQ(std::count(done.begin(), done.end(), "first"), 1);
    EXPECT_EQ(std::count(done.begin(), done.end(), "second"), 1);
}

TEST_F(SdlAudio, StaleHandleAfterTheChannelWasReusedIsHarmless) {
    ASSERT_TRUE(audio.isOpen());
    const SoundHandle old = audio.play(longSound.string(), {}, false, note("old"));
    // Ends the sound and lets update handle it, so that its channel can be given to the next play.
    audio.finishNow(old);
    audio.update();
    const SoundHandle reuse = audio.play(longSound.string(), {}, false, note("reuse"));
    ASSERT_EQ(reuse.channel, old.channel);
    audio.stop(old);
    // Stop and finishNow both have to ignore the old generation. Otherwise the new sound would
    // end, or complete, in place of the old one.
    audio.finishNow(old);
    audio.update();
    EXPECT_TRUE(audio.isPlaying(reuse));
    audio.finishNow(reuse);
    audio.update();
    EXPECT_EQ(done, (std::vector<std::string>{"old", "reuse"}));
}

TEST_F(SdlAudio, MissingOrUndecodableFileLogsOnceAndPlaysNothing) {
    ASSERT_TRUE(audio.isOpen());
    const fs::path garbage = temp.path() / "garbage.mp3";
    writeBytes(garbage, std::vector<uint8_t>(300, 0x41));
    for (const std::string& path : {std::string("audio/no-such-file.mp3"), garbage.string()}) {
        LogCapture log;
        EXPECT_FALSE(audio.play(path, {}, true, note(path)).valid());
        EXPECT_EQ(log.lines().size(), 1u);
        // The colon after the path is part of the match, so the line has to go on after the path.
        EXPECT_EQ(countContaining(log, "caught error " + path + ": "), 1u);
    }
    audio.update();
    EXPECT_TRUE(done.empty());
}

// The fake's timing stands for the mixer's: the decoded length agrees with the measured one.
TEST_F(SdlAudio, DecodedLengthMatchesTheMeasuredLengthWithinAFrame) {
    ASSERT_TRUE(audio.isOpen());
    struct Case {
        std::string path;
        double frameSeconds;
    };
    // The leeway is one frame of the file in question: 1152 samples at 44.1 kHz last about 26 ms,
    // as do 576 at 22.05 kHz, while 576 at 8 kHz last 72 ms.
    const Case cases[] = {
        {INFO, 1152 / 44100.0}, {UNTAGGED, 1152 / 44100.0}, {VBR, 576 / 22050.0}, {ID3, 576 / 8000.0}};
    for (const auto& c : cases) {
        const auto decoded = audio.decodedSeconds(c.path);
        const auto measured = Mp3Info::durationSeconds(DATA / c.path);
        ASSERT_TRUE(decoded && measured) << c.path;
        EXPECT_NEAR(*decoded, *measured, c.frameSeconds) << c.path;
    }
}

// The device opens off the caller's thread; frames meanwhile never wait for it, and a sound asked
// for before it is open plays once it is.
TEST(SdlAudioOpening, ASoundAskedForWhileTheDeviceOpensPlaysOnceItIsOpen) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir temp;
    const fs::path longSound = temp.path() / "long.wav";
    writeBytes(longSound, wavBytes(8000, 10));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread::id openedOn;
    bool heldTooLong = false; // the opening waited for this thread: it ran here, or an update waited
    std::vector<std::string> done;
    // The callback holds up the opening until the promise is kept. The variables it uses are
    // declared before the player and so outlive it.
    SdlAudioPlayer audio{DATA, [&] {
                             openedOn = std::this_thread::get_id();
                             // The wait has a limit, so an opening that ran on the test's own
                             // thread would end with heldTooLong set instead of blocking forever.
                             heldTooLong = released.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
                         }};
    audio.update(); // the opener is held: an update that waited for it would never return
    // Another thread lets the opening go on, so the play below may come before or after the device
    // is open. Its handle must be valid either way.
    std::thread releaser([&] { release.set_value(); });
    const SoundHandle h = audio.play(longSound.string(), {}, true, [&] { done.push_back("early"); });
    // Joined before the first ASSERT, which returns from the test on failure; destroying a thread
    // that is still joinable would end the process.
    releaser.join();
    ASSERT_TRUE(h.valid());
    EXPECT_TRUE(audio.isPlaying(h));
    EXPECT_NE(openedOn, std::this_thread::get_id());
    EXPECT_FALSE(heldTooLong);
    audio.finishNow(h);
    audio.update();
    audio.update();
    EXPECT_EQ(done, std::vector<std::string>{"early"});
}

// Opened when asked: what is asked for before keeps its channel and starts once the device
// is open, with its volume; a stopped or replaced request never starts and never completes.
TEST(SdlAudioOpening, PlaysAskedForBeforeTheDeviceOpensStartInOrderOnceItIs) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir temp;
    const fs::path longSound = temp.path() / "long.wav";
    writeBytes(longSound, wavBytes(8000, 10));
    std::vector<std::string> done;
    auto note = [&](const std::string& name) { return [&done, name] { done.push_back(name); }; };
    // The four requests below are made while the device is still closed.
    SdlAudioPlayer audio{DATA, {}, SdlAudioPlayer::Opening::WhenAsked};
    const SoundHandle replaced = audio.play(longSound.string(), {}, true, note("replaced"));
    const SoundHandle voice = audio.play(longSound.string(), {}, true, note("voice"));
    const SoundHandle effect = audio.play(longSound.string(), {0.5, 0.0}, false, note("effect"));
    const SoundHandle stopped = audio.play(longSound.string(), {}, false, note("stopped"));
    audio.stop(stopped);
    // Waiting requests get valid handles too, including the two that were replaced or stopped.
    for (const SoundHandle& h : {replaced, voice, effect, stopped})
        ASSERT_TRUE(h.valid());
    // Before the device is open, isPlaying already tells a waiting request from a dropped one, and
    // the voice rule holds as well: the second line replaces the first.
    EXPECT_FALSE(audio.isPlaying(replaced));
    EXPECT_TRUE(audio.isPlaying(voice));
    EXPECT_FALSE(audio.isPlaying(stopped));

    // Asks for the device, after which the waiting requests must be running.
    ASSERT_TRUE(audio.isOpen());
    EXPECT_TRUE(audio.isPlaying(voice));
    EXPECT_TRUE(audio.isPlaying(effect));
    // Asks the mixer directly, as isPlaying already said yes while nothing could be heard.
    EXPECT_NE(Mix_Playing(voice.channel), 0);
    EXPECT_EQ(Mix_Volume(effect.channel, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Playing(stopped.channel), 0);
    EXPECT_EQ(audio.cachedSounds(), 1u);
    audio.finishNow(voice);
    audio.finishNow(effect);
    audio.update();
    audio.update();
    // Sorted because the order of the two completions is not what is tested here.
    std::sort(done.begin(), done.end());
    EXPECT_EQ(done, (std::vector<std::string>{"effect", "voice"}));
}

TEST(SdlAudioClosed, NoDeviceMeansOneLogLineAndInvalidHandles) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, since the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        // The inner block destroys the player before the environment is put back.
        LogCapture log;
        SdlAudioPlayer audio{DATA};
        EXPECT_FALSE(audio.isOpen());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_FALSE(audio.play(INFO, {}, true, [] {}).valid());
        audio.update();
    }
    // A null pointer means that the variable was not set. It is then removed again, because an
    // empty value would not be the same as none.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}
