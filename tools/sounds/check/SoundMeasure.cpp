/*
 * Turns decoded samples and text into the figures that the voice and tap rules are checked
 * against. measure cuts the samples into 10 ms frames, finds the sound and its gaps relative to
 * the loudest frame, and then runs pitchOf over a thinned copy for the pitch movement. bandShare
 * gets the spectrum from fft, and peakTime works on the samples directly. spokenWords brings
 * written text and recogniser output to the same plain words, so that wordErrors can compare them.
 * The functions keep nothing between calls.
 */
#include "SoundMeasure.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstddef>
#include <string>

namespace soundcheck {
namespace {

// Takes an amplitude, hence the factor 20; powers use 10. The lower bound makes digital silence
// -200 dB instead of minus infinity.
double toDb(double amplitude) {
    return 20 * std::log10(std::max(amplitude, 1e-10));
}

// Fundamental of one window by normalised autocorrelation; 0 when the window is not clearly periodic.
double pitchOf(const float* x, size_t n, int rate) {
    // The search covers 400 Hz down to 70 Hz. At 11025 samples a second these are lags of 27 to
    // 157 samples.
    const size_t minLag = size_t(rate / 400.0), maxLag = size_t(rate / 70.0);
    if (n <= maxLag * 2) return 0;
    const size_t span = n - maxLag;
    std::vector<double> r(maxLag + 2, 0);
    double e0 = 0;
    for (size_t i = 0; i < span; ++i)
        e0 += double(x[i]) * x[i];
    for (size_t lag = minLag; lag <= maxLag + 1; ++lag) {
        double sum = 0, e1 = 0;
        for (size_t i = 0; i < span; ++i) {
            sum += double(x[i]) * x[i + lag];
            e1 += double(x[i + lag]) * x[i + lag];
        }
        // Dividing by the energy of both stretches makes the result independent of loudness: 1 is
        // a perfect repeat. The tiny minimum prevents a division by zero in silence.
        r[lag] = sum / std::sqrt(std::max(e0 * e1, 1e-20));
    }
    double best = 0;
    for (size_t lag = minLag; lag <= maxLag; ++lag)
        best = std::max(best, r[lag]);
    if (best < 0.6) return 0;
    // The shortest lag near the best peak: avoids reading an octave low.
    for (size_t lag = minLag + 1; lag <= maxLag; ++lag) {
        // A wave that repeats every 55 samples matches at 110 as well, so the first local peak
        // within 90 % of the best is taken.
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            const double denom = a - 2 * b + c;
            // Puts a parabola through the three points to find the peak between whole lags. With
            // 0.90, 0.96 and 0.94 at lag 55 the shift is 0.25, and 11025 / 55.25 gives about 199.5
            // Hz.
            const double shift = denom != 0 ? 0.5 * (a - c) / denom : 0;
            return rate / (double(lag) + shift);
        }
    }
    return 0;
}

// Works in place and needs a power of two as its length, which bandShare provides. The result is
// not scaled; that cancels out in a ratio.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // j is i with its bits reversed, for n = 8 i = 1 goes with 4. Swapping only when i < j
        // keeps a pair from being swapped back.
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * M_PI / double(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Builds the words by recursion, without hyphens or "and", so that they split at spaces: 1205
// becomes "one thousand two hundred five".
std::string numberWords(unsigned long n) {
    static const char* const small[] = {
        "zero", "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",
        "ten",  "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* const tens[] = {"",      "",      "twenty",  "thirty", "forty",
                                       "fifty", "sixty", "seventy", "eighty", "ninety"};
    if (n < 20) return small[n];
    if (n < 100) return std::string(tens[n / 10]) + (n % 10 ? std::string(" ") + small[n % 10] : "");
    if (n < 1000) return std::string(small[n / 100]) + " hundred" + (n % 100 ? " " + numberWords(n % 100) : "");
    if (n < 1000000) return numberWords(n / 1000) + " thousand" + (n % 1000 ? " " + numberWords(n % 1000) : "");
    return std::to_string(n);
}

} // namespace

// "Don't stop: 25!" becomes dont, stop, twenty, five. Apostrophes vanish without splitting the
// word; other marks act as spaces, so "1,000" is read as two numbers.
std::vector<std::string> spokenWords(const std::string& text) {
    std::string spelled;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isdigit(c)) {
            size_t end = i;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            const std::string digits = text.substr(i, end - i);
            // Up to six digits fit numberWords and cannot overflow stoul; longer runs stay as
            // digits. The spaces separate a number from letters next to it.
            spelled += " " + (digits.size() <= 6 ? numberWords(std::stoul(digits)) : digits) + " ";
            i = end;
        } else if (std::isalpha(c)) {
            spelled += char(std::tolower(c)), ++i;
        } else {
            if (c != '\'') spelled += ' ';
            ++i;
        }
    }
    std::vector<std::string> words;
    size_t at = 0;
    while (at < spelled.size()) {
        const size_t start = spelled.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        const size_t end = std::min(spelled.find(' ', start), spelled.size());
        words.push_back(spelled.substr(start, end - start));
        at = end;
    }
    return words;
}

// Edit distance over words: a missed, an extra and a changed word cost 1 each. "keep going now"
// heard as "keep going" gives 1; with nothing heard, the result is the number of words said.
int wordErrors(const std::vector<std::string>& said, const std::vector<std::string>& heard) {
    std::vector<int> row(heard.size() + 1);
    for (size_t j = 0; j <= heard.size(); ++j)
        row[j] = int(j);
    for (size_t i = 1; i <= said.size(); ++i) {
        // One row serves for the whole table, so the value up and to the left is saved here before
        // it is overwritten.
        int diagonal = row[0];
        row[0] = int(i);
        for (size_t j = 1; j <= heard.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (said[i - 1] == heard[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[heard.size()];
}

// Empty, silent or shorter than one frame, the input leaves the remaining fields at their initial
// values.
Measures measure(const std::vector<float>& pcm, int rate) {
    Measures m;
    if (pcm.empty() || rate <= 0) return m;
    m.seconds = double(pcm.size()) / rate;
    float peak = 0;
    for (float s : pcm)
        peak = std::max(peak, std::abs(s));
    m.peakDb = toDb(peak);

    const size_t frame = size_t(rate) / 100;
    std::vector<double> power;
    // Samples after the last whole frame get no power value, but they are part of m.seconds and so
    // end up in the tail.
    for (size_t at = 0; at + frame <= pcm.size(); at += frame) {
        double sum = 0;
        for (size_t i = at; i < at + frame; ++i)
            sum += double(pcm[i]) * pcm[i];
        power.push_back(sum / double(frame));
    }
    if (power.empty()) return m;
    const double loudest = *std::max_element(power.begin(), power.end());
    if (loudest <= 0) return m;
    double sounding = 0;
    int sounded = 0;
    // Frames more than 40 dB below the loudest are left out, so silence does not pull the level
    // down. The loudest frame itself qualifies, so sounded is at least 1.
    for (double p : power)
        if (p >= loudest * 1e-4) sounding += p, ++sounded;
    m.levelDb = toDb(std::sqrt(sounding / sounded));

    const double floor = loudest * std::pow(10.0, -soundRangeDb / 10);
    auto isSound = [&](size_t f) { return power[f] >= floor; };
    size_t first = 0, last = power.size() - 1;
    while (first < power.size() && !isSound(first))
        ++first;
    while (last > first && !isSound(last))
        --last;
    m.leadSeconds = double(first) * 0.01;
    m.tailSeconds = m.seconds - double(last + 1) * 0.01;
    m.soundSeconds = double(last + 1 - first) * 0.01;
    m.endDb = 10 * std::log10(std::max(power[last], 1e-20) / loudest);
    for (size_t f = first; f <= last;) {
        if (isSound(f)) {
            ++f;
            continue;
        }
        size_t end = f;
        while (end <= last && !isSound(end))
            ++end;
        // Six frames are 60 ms; shorter dips occur inside words. Quiet frames 50 to 84 give a gap
        // that starts at 0.50 s and lasts 0.35 s.
        if (end - f >= 6) m.gaps.push_back({double(f) * 0.01, double(end - f) * 0.01});
        f = end;
    }

    // Pitch on 40 ms windows every 10 ms, over the frames within 25 dB of the loudest (the vowels), at a quarter
    // of the rate: the voice's fundamental lies far below 2.7 kHz and the search is sixteen times cheaper.
    constexpr size_t step = 4;
    std::vector<float> low(pcm.size() / step);
    for (size_t i = 0; i < low.size(); ++i)
        low[i] = (pcm[i * step] + pcm[i * step + 1] + pcm[i * step + 2] + pcm[i * step + 3]) / 4;
    const int lowRate = rate / int(step);
    std::vector<double> semitones;
    const size_t window = size_t(lowRate) * 4 / 100;
    for (size_t f = 0; f < power.size(); ++f) {
        if (power[f] < loudest * std::pow(10.0, -2.5)) continue;
        const size_t at = f * frame / step;
        // Later windows start further on and would not fit either, so the loop ends.
        if (at + window > low.size()) break;
        const double hz = pitchOf(&low[at], window, lowRate);
        if (hz > 0) semitones.push_back(12 * std::log2(hz / 100));
    }
    m.voicedFrames = int(semitones.size());
    if (semitones.size() >= 5) {
        std::sort(semitones.begin(), semitones.end());
        // The distance from the 10th to the 90th percentile, for 20 values index 18 minus index 2,
        // so a few misread windows hardly matter. The 100 Hz reference cancels out.
        m.pitchSpread = semitones[semitones.size() * 9 / 10] - semitones[semitones.size() / 10];
    }
    return m;
}

// Zeros fill the samples up to a power of two. For 6615 samples n is 8192, a bin is about 5.4 Hz
// wide, and 1000 to 3000 Hz covers bins 186 to 557. Bin 0, the constant offset, is left out.
double bandShare(const std::vector<float>& pcm, int rate, double lowHz, double highHz) {
    size_t n = 1;
    while (n < pcm.size())
        n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < pcm.size(); ++i)
        a[i] = pcm[i];
    fft(a);
    double total = 0, band = 0;
    for (size_t k = 1; k < n / 2; ++k) {
        const double e = std::norm(a[k]);
        const double hz = double(k) * rate / double(n);
        total += e;
        if (hz >= lowHz && hz <= highHz) band += e;
    }
    return total > 0 ? band / total : 0;
}

// The strict comparison keeps the earliest of equal peaks.
double peakTime(const std::vector<float>& pcm, int rate) {
    size_t at = 0;
    for (size_t i = 0; i < pcm.size(); ++i)
        if (std::abs(pcm[i]) > std::abs(pcm[at])) at = i;
    return rate > 0 ? double(at) / rate : 0;
}

} // namespace soundcheck
