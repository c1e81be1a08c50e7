// Figures of one decoded sound, as a listener hears it: where it sounds, how loud, how it pauses, how its
// pitch moves and where its energy lies in frequency. Pure functions on mono float samples.
#pragma once

#include <string>
#include <vector>

namespace soundcheck {

struct Measures {
    double seconds = 0;
    double peakDb = -200;    // dBFS
    double levelDb = -200;   // RMS over the 10 ms frames within 40 dB of the loudest: the sounding part
    double leadSeconds = 0;  // before the first sound
    double tailSeconds = 0;  // silence after the last sound, up to the end of the file
    double soundSeconds = 0; // first sound to last sound
    double endDb = 0;        // the last 10 ms of sound against the loudest 10 ms: a sound dying away ends far below
    struct Gap {
        double start = 0, seconds = 0;
    };
    std::vector<Gap> gaps;  // silent runs of at least 60 ms between first and last sound, in order
    double pitchSpread = 0; // semitones between the 10th and 90th percentile of the voiced frames' pitch
    int voicedFrames = 0;
};

// A frame counts as sound when it lies within this many dB of the loudest 10 ms frame.
inline constexpr double soundRangeDb = 50;

Measures measure(const std::vector<float>& pcm, int rate);

// Share of the energy between lowHz and highHz (0..1).
double bandShare(const std::vector<float>& pcm, int rate, double lowHz, double highHz);

// Time of the loudest sample, in seconds.
double peakTime(const std::vector<float>& pcm, int rate);

// A text as a recogniser's words: lower case, numbers spelled out ("10" is "ten"), apostrophes dropped and every
// other mark a word break ("Push-ups, 10!" is "push ups ten").
std::vector<std::string> spokenWords(const std::string& text);

// Word-level edit distance: the substitutions, insertions and deletions that turn `said` into `heard`.
int wordErrors(const std::vector<std::string>& said, const std::vector<std::string>& heard);

} // namespace soundcheck
