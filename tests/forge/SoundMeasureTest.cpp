// The measures the sound check judges the voice by, on signals whose answer is known.
#include "SoundMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int rate = 44100;

// Appends `seconds` of a tone gliding from hz0 to hz1 at `amplitude` (0 = silence).
void tone(std::vector<float>& pcm, double seconds, double hz0, double hz1, double amplitude) {
    const size_t n = size_t(seconds * rate);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double hz = hz0 + (hz1 - hz0) * double(i) / double(n);
        phase += 2 * M_PI * hz / rate;
        pcm.push_back(float(amplitude * std::sin(phase)));
    }
}

TEST(SoundMeasureTest, SoundEndingAtTheLastSampleHasNoTail) {
    std::vector<float> cut;
    tone(cut, 0.3, 200, 200, 0.5);
    EXPECT_LT(soundcheck::measure(cut, rate).tailSeconds, 0.011);

    std::vector<float> rested = cut;
    tone(rested, 0.2, 0, 0, 0);
    const soundcheck::Measures m = soundcheck::measure(rested, rate);
    EXPECT_NEAR(m.tailSeconds, 0.2, 0.011);
    EXPECT_NEAR(m.soundSeconds, 0.3, 0.011);
    EXPECT_NEAR(m.levelDb, 20 * std::log10(0.5 / std::sqrt(2.0)), 0.5);
}

TEST(SoundMeasureTest, FindsThePausesBetweenSounds) {
    std::vector<float> pcm;
    tone(pcm, 0.05, 0, 0, 0);
    tone(pcm, 0.4, 180, 180, 0.4);
    tone(pcm, 0.35, 0, 0, 0);
    tone(pcm, 0.3, 180, 180, 0.4);
    tone(pcm, 0.03, 0, 0, 0); // too short to be a pause
    tone(pcm, 0.3, 180, 180, 0.4);
    const soundcheck::Measures m = soundcheck::measure(pcm, rate);
    EXPECT_NEAR(m.leadSeconds, 0.05, 0.011);
    ASSERT_EQ(m.gaps.size(), 1u);
    EXPECT_NEAR(m.gaps[0].start, 0.45, 0.011);
    EXPECT_NEAR(m.gaps[0].seconds, 0.35, 0.021);
}

// A monotone reads as no movement; a glide over an octave reads as most of its twelve semitones.
TEST(SoundMeasureTest, PitchSpreadFollowsTheGlide) {
    std::vector<float> flat, glide;
    tone(flat, 0.8, 200, 200, 0.5);
    tone(glide, 0.8, 150, 300, 0.5);
    EXPECT_LT(soundcheck::measure(flat, rate).pitchSpread, 0.3);
    const double spread = soundcheck::measure(glide, rate).pitchSpread;
    EXPECT_GT(spread, 8);
    EXPECT_LT(spread, 12.5);
}

TEST(SoundMeasureTest, BandShareAndPeakTimeOfATap) {
    std::vector<float> bright, dull;
    tone(bright, 0.05, 2000, 2000, 0.5);
    tone(dull, 0.05, 300, 300, 0.5);
    EXPECT_GT(soundcheck::bandShare(bright, rate, 1000, 3000), 0.9);
    EXPECT_LT(soundcheck::bandShare(dull, rate, 1000, 3000), 0.1);
    std::vector<float> late;
    tone(late, 0.03, 2000, 2000, 0.1);
    tone(late, 0.01, 2000, 2000, 0.8);
    EXPECT_NEAR(soundcheck::peakTime(late, rate), 0.035, 0.006);
}

// The line's text and the recogniser's output meet as the same words.
TEST(SoundMeasureTest, SpokenWordsNormaliseTextAsTheRecogniserWritesIt) {
    using Words = std::vector<std::string>;
    const struct {
        const char* text;
        Words words;
    } cases[] = {
        {"One hundred!", {"one", "hundred"}},
        {"100", {"one", "hundred"}},
        {"Do 3 push-ups, then 42.", {"do", "three", "push", "ups", "then", "forty", "two"}},
        {"You've got this! Let's go?", {"youve", "got", "this", "lets", "go"}},
        {"  Tap   NEXT  ", {"tap", "next"}},
        {"110 and 70", {"one", "hundred", "ten", "and", "seventy"}},
        {"!?", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(soundcheck::spokenWords(c.text), c.words) << c.text;
}

TEST(SoundMeasureTest, WordErrorsCountSubstitutionsInsertionsAndDeletions) {
    const auto words = [](const char* text) { return soundcheck::spokenWords(text); };
    const struct {
        const char* said;
        const char* heard;
        int errors;
    } cases[] = {
        {"keep it up", "keep it up", 0},
        {"keep it up", "keep at up", 1},     // one substituted
        {"keep it up", "keep it up now", 1}, // one inserted
        {"keep it up", "keep up", 1},        // one dropped
        {"ready for another workout", "ready for another word count", 2},
        {"eighty", "", 1},
        {"", "twenty", 1},
        {"stand on one leg", "leg on one stand", 2}, // order counts: the swapped ends are two errors
    };
    for (const auto& c : cases)
        EXPECT_EQ(soundcheck::wordErrors(words(c.said), words(c.heard)), c.errors) << c.said << " / " << c.heard;
}

} // namespace
