// Checks the packaged sounds: every file the app asks for is there, is well-formed, decodes through SDL_mixer as the
// app will decode it, is not silent and sounds at once (a counted number must be heard on the touch).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Judges each sound in two ways: mp3Fault() walks the raw bytes frame by frame, and listen()
// decodes through SDL_mixer and measures peak, loudness, length and leading silence. The fixture
// opens a dummy audio device before the first test, and listen() depends on it, since SDL_mixer
// converts to the format of the open device. Voice files are measured through heard(), which keeps
// the results for later tests, while effects are measured directly. What has to be packaged comes
// from the names below and from the line table in the source tree.
const fs::path packageDir = TAPDOWN_PACKAGE_DIR;
const fs::path voiceDir = packageDir / "assets/snd/en_US";
const fs::path lineTable = fs::path(TAPDOWN_SOURCE_DIR) / "tools/sounds/lines.tsv";

// Both the rate the device is opened with and the divisor that turns sample counts into seconds,
// so the two cannot drift apart.
constexpr int mixRate = 44100;
// 30 ms are 1323 samples at 44100 Hz.
constexpr double maxLeadSeconds = 0.030;

const std::vector<std::string> variantFolders = {"encourage", "exerciseStart", "lastSet", "skipRest",   "rest",
                                                 "sides",     "tooFast",       "what",    "workoutEnd", "badWorkout",
                                                 "share",     "backToWorkout", "exit"};

// These paths start at the package root, those of the voice files at voiceDir.
const std::vector<std::string> effectFiles = {"assets/snd/touch.mp3", "assets/snd/camera.mp3", "assets/posBeep.mp3",
                                              "assets/click.mp3",     "assets/woosh1Fast.mp3", "assets/wave.wav"};

// The voice files the app names directly (takes of the variant folders are listed, not named).
std::vector<std::string> namedVoiceFiles() {
    std::vector<std::string> files = {"welcome.mp3",        "reminders.mp3",         "trainer/letsGo.mp3",
                                      "trainer/choose.mp3", "general/freestyle.mp3", "general/firstWorkoutFinish.mp3",
                                      "like/youLike.mp3",   "like/rateUs.mp3"};
    for (int n : {1, 2, 3, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100})
        files.push_back("numbers/" + std::to_string(n) + ".mp3");
    for (const char* phase :
         {"0howUseApp", "1putBookFloor", "2putPhoneOnBook", "3do3Pushups", "4doAsMany", "5workoutsReady"})
        files.push_back(std::string("help/") + phase + ".mp3");
    for (const char* trainer : {"Ezo", "Mabe", "Kestin", "Lunet", "Dovka", "Telm"})
        files.push_back(std::string("trainer/") + trainer + ".mp3");
    for (int n = 1; n <= 5; ++n)
        files.push_back("stretching/stretch" + std::to_string(n) + ".mp3");
    return files;
}

// The length test keeps the subtraction from wrapping around on short names.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The app counts a take when the name ends in "mp3", case-sensitively.
std::vector<std::string> takesIn(const std::string& folder) {
    std::vector<std::string> takes;
    // With an error code a missing folder yields no takes instead of an exception, and the test
    // can then name the folder that is short of them.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(voiceDir / folder, ec))
        if (entry.is_regular_file() && endsWith(entry.path().filename().string(), "mp3"))
            takes.push_back(folder + "/" + entry.path().filename().string());
    // The order in which a folder is listed is unspecified; sorting gives the same result on each
    // machine.
    std::sort(takes.begin(), takes.end());
    return takes;
}

// Takes every regular file whatever its extension, so a stray one shows up in the tests. Paths are
// relative to voiceDir with forward slashes, as in "numbers/1.mp3", and sorted because the
// comparison with the line table needs that.
std::vector<std::string> allVoiceFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(voiceDir, ec))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), voiceDir).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// A file that cannot be opened gives no bytes, which mp3Fault() reports as "no frames".
std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks the MPEG audio frames from the first byte to the last; returns what is wrong, or "" for a clean
// layer III mono stream. Catches truncated files, foreign data and stereo or odd-rate encodings.
std::string mp3Fault(const std::vector<uint8_t>& bytes) {
    // Rows are MPEG-1 and MPEG-2, columns the four-bit index from the frame header. The zeros at
    // both ends stand for indexes from which no frame length can be computed; the walk refuses
    // them.
    static const int kbps[2][16] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
                                    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
    // Index 3 has no entry, so it must be refused before this table is read.
    static const int rates[2][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}};
    size_t pos = 0;
    // An ID3v2 tag in front is skipped. Its size is stored in four bytes of seven bits and leaves
    // out the ten header bytes: 0, 0, 2, 1 means 2 * 128 + 1 = 257, so the audio starts at byte
    // 267.
    if (bytes.size() >= 10 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3')
        pos = 10 + ((bytes[6] & 0x7F) << 21 | (bytes[7] & 0x7F) << 14 | (bytes[8] & 0x7F) << 7 | (bytes[9] & 0x7F));
    size_t end = bytes.size();
    // An ID3v1 tag is exactly the last 128 bytes and starts with "TAG". It is no audio, so the
    // walk has to end before it.
    if (end >= 128 && bytes[end - 128] == 'T' && bytes[end - 127] == 'A' && bytes[end - 126] == 'G') end -= 128;
    int frames = 0;
    while (pos < end) {
        // A frame header takes four bytes; fewer cannot start another frame and must not be read
        // as one.
        if (end - pos < 4) return "trailing bytes after frame " + std::to_string(frames);
        const uint32_t h = uint32_t(bytes[pos]) << 24 | uint32_t(bytes[pos + 1]) << 16 | uint32_t(bytes[pos + 2]) << 8 |
                           uint32_t(bytes[pos + 3]);
        // Take the header FF FB 90 C0: the top eleven bits are the sync, version 3 is MPEG-1 and
        // layer 1 is layer III. Bit rate index 9 gives 128 kbit/s, rate index 0 gives 44100 Hz,
        // and channel mode 3 is mono.
        const int version = (h >> 19) & 3, layer = (h >> 17) & 3, rateIndex = (h >> 10) & 3;
        if ((h >> 21) != 0x7FF) return "no frame sync at byte " + std::to_string(pos);
        if (version != 3 && version != 2) return "not MPEG-1 or MPEG-2 audio";
        if (layer != 1) return "not layer III";
        const int mpeg2 = version == 2 ? 1 : 0;
        const int bitrate = kbps[mpeg2][(h >> 12) & 0xF];
        if (bitrate == 0 || rateIndex == 3) return "bad bit rate or sample rate in frame " + std::to_string(frames);
        if (((h >> 6) & 3) != 3) return "not mono";
        if (rates[mpeg2][rateIndex] != 44100 && rates[mpeg2][rateIndex] != 22050)
            return "sample rate " + std::to_string(rates[mpeg2][rateIndex]);
        // Moves to where the next header must be. A layer III frame holds 1152 samples in MPEG-1
        // and 576 in MPEG-2, hence 144 or 72 times bit rate over sample rate, rounded down, plus
        // one byte if the padding bit is set. 128 kbit/s at 44100 Hz gives 417 bytes. Damage
        // inside the stream shows up as a missing sync at that place.
        pos += size_t((mpeg2 ? 72 : 144) * bitrate * 1000 / rates[mpeg2][rateIndex] + ((h >> 9) & 1));
        ++frames;
    }
    // The walk can overshoot only when a frame, or the tag in front, claims more bytes than the
    // file has.
    if (pos != end) return "last frame runs past the end of the file";
    return frames > 0 ? "" : "no frames";
}

// The defaults describe a file that did not decode: its levels lie far below any limit in the
// tests.
struct Heard {
    bool decoded = false;
    double peakDb = -200;   // dBFS
    double levelDb = -200;  // RMS over the 10 ms frames within 40 dB of the loudest: the sounding part
    double leadSeconds = 0; // before the first sample above -50 dB of the peak; the synthesiser's floor is lower
    double seconds = 0;
};

double toDb(double amplitude) {
    // The floor keeps log10 away from zero; digital silence comes out as -200 dB.
    return 20 * std::log10(std::max(amplitude, 1e-10));
}

// Decodes with SDL_mixer into the mixer's format (mono S16 at 44.1 kHz), as the app plays it.
Heard listen(const fs::path& path) {
    Heard heard;
    Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str());
    if (!chunk) return heard;
    // Reading the buffer as 16-bit samples is valid only because the device was opened as mono
    // S16. alen counts bytes, so it is halved to get samples.
    const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    const size_t count = chunk->alen / sizeof(int16_t);
    int peak = 0;
    for (size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int(pcm[i])));
    size_t lead = 0;
    // 50 dB is a factor of about 316. With a peak of 20000 a sample of 63 is still lead (63 * 316
    // = 19908) and one of 64 is sound (20224). In a silent file each sample counts as lead.
    while (lead < count && std::abs(int(pcm[lead])) * 316 <= peak)
        ++lead;
    // 441 samples, which is 10 ms. A shorter rest at the end is left out of the level.
    constexpr size_t frame = mixRate / 100;
    std::vector<double> power;
    for (size_t at = 0; at + frame <= count; at += frame) {
        double sum = 0;
        for (size_t i = at; i < at + frame; ++i)
            sum += double(pcm[i]) * pcm[i];
        // The mean square, without the root: powers can be averaged over frames, amplitudes
        // cannot.
        power.push_back(sum / frame);
    }
    const double loudest = power.empty() ? 0 : *std::max_element(power.begin(), power.end());
    double sounding = 0;
    int sounded = 0;
    // A factor of 1e-4 in power is 40 dB. Leaving out quieter frames keeps pauses from lowering
    // the level of a line. p > 0 matters for a silent file, where the threshold itself is zero.
    for (double p : power)
        if (p > 0 && p >= loudest * 1e-4) sounding += p, ++sounded;
    heard.decoded = true;
    heard.peakDb = toDb(peak / 32768.0);
    // The root is taken once, over the mean of the kept frames. An RMS of 3277 is a tenth of full
    // scale, or -20 dB. With no kept frame, as in a file shorter than 10 ms, the level stays at
    // -200.
    heard.levelDb = sounded ? toDb(std::sqrt(sounding / sounded) / 32768.0) : -200;
    heard.leadSeconds = double(lead) / mixRate;
    heard.seconds = double(count) / mixRate;
    // pcm points into the chunk, so it is freed only after the last sample has been read.
    Mix_FreeChunk(chunk);
    return heard;
}

class SoundAssetsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Has to be set before SDL starts its audio, which is when the driver is chosen. With the
        // dummy driver the tests need no sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        // No allowed changes: SDL converts to exactly this format, so the analysis knows what it reads.
        ASSERT_EQ(Mix_OpenAudioDevice(mixRate, AUDIO_S16SYS, 1, 1024, nullptr, 0), 0) << Mix_GetError();
    }
    // Closes in the reverse order of the set-up.
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Each voice file is decoded once for the whole suite.
    static const Heard& heard(const std::string& voiceFile) {
        // References into a std::map stay valid when more entries are added, so a caller may keep
        // one while others are loaded. A failed decode is kept as well and not tried again.
        static std::map<std::string, Heard> cache;
        auto it = cache.find(voiceFile);
        if (it == cache.end()) it = cache.emplace(voiceFile, listen(voiceDir / voiceFile)).first;
        return it->second;
    }
};

} // namespace

TEST_F(SoundAssetsTest, EveryFileTheAppNamesIsPackaged) {
    for (const std::string& file : namedVoiceFiles())
        EXPECT_TRUE(fs::is_regular_file(voiceDir / file)) << "missing voice file " << file;
    for (const std::string& file : effectFiles)
        EXPECT_TRUE(fs::is_regular_file(packageDir / file)) << "missing effect " << file;
}

TEST_F(SoundAssetsTest, EachVariantFolderHoldsThreeToSixDifferentTakes) {
    for (const std::string& folder : variantFolders) {
        const std::vector<std::string> takes = takesIn(folder);
        EXPECT_GE(takes.size(), 3u) << folder;
        EXPECT_LE(takes.size(), 6u) << folder;
        // Equal contents fall together in the set: four takes of which two are identical leave
        // three entries, and the sizes differ.
        std::set<std::string> contents;
        for (const std::string& take : takes) {
            const std::vector<uint8_t> bytes = readBytes(voiceDir / take);
            contents.emplace(bytes.begin(), bytes.end());
        }
        EXPECT_EQ(contents.size(), takes.size()) << folder << " has identical takes";
    }
}

TEST_F(SoundAssetsTest, VoiceFilesAreMonoMp3ThatSpeakAtOnce) {
    const std::vector<std::string> files = allVoiceFiles();
    ASSERT_FALSE(files.empty()) << "nothing under " << voiceDir;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // A foreign file is reported and skipped, so the remaining files are still checked.
        if (!endsWith(file, ".mp3")) {
            ADD_FAILURE() << "not an MP3 file";
            continue;
        }
        EXPECT_EQ(mp3Fault(readBytes(voiceDir / file)), "");
        const Heard& h = heard(file);
        if (!h.decoded) {
            ADD_FAILURE() << "SDL_mixer cannot decode it: " << Mix_GetError();
            continue;
        }
        // -12 dB is about a quarter of full scale, a peak near 8230.
        EXPECT_GT(h.peakDb, -12) << "silent or nearly so";
        EXPECT_GT(h.seconds, 0.2);
        EXPECT_LE(h.leadSeconds, maxLeadSeconds) << "starts with " << h.leadSeconds * 1000 << " ms of silence";
    }
}

// One loudness for the whole voice, so no line jumps out over the next.
TEST_F(SoundAssetsTest, VoiceLinesShareOneLoudness) {
    // The level comes first in the pair, so sorting orders by loudness while the name stays
    // attached for the message.
    std::vector<std::pair<double, std::string>> levels;
    for (const std::string& file : allVoiceFiles())
        levels.emplace_back(heard(file).levelDb, file);
    ASSERT_FALSE(levels.empty());
    std::sort(levels.begin(), levels.end());
    // For an even number of files this is the upper of the two middle ones. A median is hardly
    // moved by a single bad file, so that file stands out instead of shifting the measure.
    const double median = levels[levels.size() / 2].first;
    EXPECT_GT(median, -22);
    EXPECT_LT(median, -12);
    // With a median of -17 dB the files have to lie between -20 and -14. Checking the two ends of
    // the sorted list covers those between. A file that did not decode sits at -200 and fails here
    // as too quiet.
    EXPECT_GT(levels.front().first, median - 3) << levels.front().second << " is too quiet";
    EXPECT_LT(levels.back().first, median + 3) << levels.back().second << " is too loud";
    for (const auto& [level, file] : levels)
        EXPECT_LT(heard(file).peakDb, -0.5) << file << " may clip";
}

TEST_F(SoundAssetsTest, EffectsAreWellFormedAndSoundAtOnce) {
    for (const std::string& file : effectFiles) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> bytes = readBytes(packageDir / file);
        if (endsWith(file, ".mp3")) {
            EXPECT_EQ(mp3Fault(bytes), "");
        } else {
            // Copies at most twelve bytes, so a shorter file is not read past its end. A WAVE file
            // has "RIFF" at byte 0 and "WAVE" at byte 8, with a four-byte size between them.
            const std::string riff(bytes.begin(), bytes.begin() + std::min<size_t>(12, bytes.size()));
            EXPECT_TRUE(riff.size() == 12 && riff.compare(0, 4, "RIFF") == 0 && riff.compare(8, 4, "WAVE") == 0);
        }
        // heard() looks only below voiceDir, so effects are decoded here.
        const Heard h = listen(packageDir / file);
        if (!h.decoded) {
            ADD_FAILURE() << "SDL_mixer cannot decode it: " << Mix_GetError();
            continue;
        }
        // Effects may be much quieter than the voice, whose peak must exceed -12 dB.
        EXPECT_GT(h.peakDb, -30) << "silent or nearly so";
        EXPECT_LT(h.peakDb, -0.5) << "may clip";
        EXPECT_LE(h.leadSeconds, maxLeadSeconds) << "starts with " << h.leadSeconds * 1000 << " ms of silence";
        EXPECT_LT(h.seconds, 3.0) << "an effect is short";
    }
}

// The table is the reviewed source of every line: each row is packaged and nothing else is.
TEST_F(SoundAssetsTest, VoiceFolderMatchesTheLineTable) {
    std::ifstream in(lineTable);
    ASSERT_TRUE(in) << "cannot read " << lineTable;
    std::vector<std::string> listed;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        // The file name ends at the first tab. A row without one ends the test, because the
        // comparison below would be wrong.
        ASSERT_NE(tab, std::string::npos) << line;
        EXPECT_GT(line.size(), tab + 1) << "no text for " << line;
        listed.push_back(line.substr(0, tab));
    }
    // set_difference needs both lists sorted in the same way.
    std::sort(listed.begin(), listed.end());
    const std::vector<std::string> packaged = allVoiceFiles();
    std::vector<std::string> unpackaged, unlisted;
    // Copies are counted: a name that has two rows but one file is left over once and reported as
    // not packaged.
    std::set_difference(listed.begin(), listed.end(), packaged.begin(), packaged.end(), std::back_inserter(unpackaged));
    std::set_difference(packaged.begin(), packaged.end(), listed.begin(), listed.end(), std::back_inserter(unlisted));
    for (const std::string& file : unpackaged)
        ADD_FAILURE() << "listed but not packaged: " << file;
    for (const std::string& file : unlisted)
        ADD_FAILURE() << "packaged but not listed: " << file;
}

// The frame walk must reject what a broken encode or a stray file would leave behind.
TEST_F(SoundAssetsTest, FrameCheckRejectsDamagedFiles) {
    const std::vector<uint8_t> good = readBytes(voiceDir / "numbers/1.mp3");
    ASSERT_GT(good.size(), 1000u);
    // The undamaged file must pass first; otherwise the failures below would prove nothing about
    // the damage.
    ASSERT_EQ(mp3Fault(good), "");
    const std::vector<uint8_t> truncated(good.begin(), good.end() - 100);
    EXPECT_NE(mp3Fault(truncated), "");
    std::vector<uint8_t> shifted(good);
    // One zero byte in front means the file starts with neither a tag nor a frame sync.
    shifted.insert(shifted.begin(), 0);
    EXPECT_NE(mp3Fault(shifted), "");
    EXPECT_NE(mp3Fault(readBytes(packageDir / "assets/wave.wav")), "");
    // Without bytes the loop never runs, and only the final frame count turns that into a fault.
    EXPECT_NE(mp3Fault({}), "");
}
