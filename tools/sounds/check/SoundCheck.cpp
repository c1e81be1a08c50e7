// Measures every packaged voice line and the tap as the app decodes them (SDL_mixer, mono 44.1 kHz), has the
// recogniser listen to every line (listen.sh), writes the figures of each file to a report and fails when a file
// breaks a rule of the voice:
//   soundcheck --lines lines.tsv --package DIR --report FILE --listen CACHE_DIR
#include "SoundMeasure.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using soundcheck::Measures;

namespace {

// main opens the mixer at this rate and decode takes the samples it returns to be at it, so both
// ends and all times worked out by measure depend on this one value.
constexpr int mixRate = 44100;

// The rules. Mid-set lines must end before the next repetition is counted. Pace and pitch movement are reported,
// not ruled: what the recogniser understands is the measure.
constexpr double maxLead = 0.030;
constexpr double minTail = 0.150 + 0.030; // silence after the last sound, then the forge's fade
// Compared with the length of the whole file, its leading and trailing silence included.
constexpr double maxMidSet = 1.2;
// A 300 ms pause that starts in the middle of a frame may hold just 29 wholly quiet frames and
// then measures 0.29 s, which is why the lower bound sits below 300 ms.
constexpr double minSentenceGap = 0.29, maxSentenceGap = 0.42; // 300-400 ms, read on 10 ms frames
// A line of five words or more may be heard with more errors than festival's plain take of its text, up to two
// words or a quarter of its words: the recogniser stumbles on single words either way, a broken take loses more.
constexpr int maxErrorsOverPlain = 2;
// The larger of the two allowances counts: a line of 8 words may have 2 errors more than the plain
// take, a line of 12 words 3.
constexpr double maxShareOverPlain = 0.25;
// Applied to two different counts: countWords takes "25" as one word for the pace, while
// spokenWords makes it "twenty five", two words, for the recogniser's errors.
constexpr int longLineWords = 5;
constexpr double tapLevelLow = -22, tapLevelHigh = -18, tapMinBandShare = 0.6, tapMaxSeconds = 0.15;
constexpr double tapMaxPeakTime = 0.015;

// Matched against the start of a line's path. The closing slash makes the whole folder name count,
// so a folder that merely begins with the same letters is not held to the mid-set limit.
const char* const midSetFolders[] = {"encourage/", "tooFast/", "what/", "numbers/"};

// One row of the lines table: the path is relative to the voice folder and is also the key under
// which the recogniser's result is looked up.
struct Line {
    std::string path, text;
};

// What listen.sh heard of a line: the packaged file, festival's plain take of the text, the file as a number.
struct Heard {
    std::string packaged, plain, number;
};

// Reads the recogniser's table into a map keyed by line path. A file that cannot be opened gives
// an empty map, and voiceLine then faults the lines it cannot find there.
std::map<std::string, Heard> readHeard(const fs::path& file) {
    std::map<std::string, Heard> heard;
    std::ifstream in(file);
    for (std::string row; std::getline(in, row);) {
        std::vector<std::string> fields;
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        // getline yields no cell after a closing tab, so a row whose last field is empty has three
        // cells and is skipped, while an empty field in the middle is kept. If a path occurs
        // twice, the later row wins.
        if (fields.size() == 4) heard[fields[0]] = {fields[1], fields[2], fields[3]};
    }
    return heard;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// Splits at the first tab, so further tabs stay in the text. Rows that are empty, start with # or
// have no tab are skipped without a message; main faults a table that ends up with no lines at
// all.
std::vector<Line> readLines(const fs::path& file) {
    std::vector<Line> lines;
    std::ifstream in(file);
    for (std::string row; std::getline(in, row);) {
        // A table saved with Windows line ends would otherwise carry a carriage return at the end
        // of the text, and the last sentence mark would no longer be seen as the end.
        if (!row.empty() && row.back() == '\r') row.pop_back();
        const size_t tab = row.find('\t');
        if (row.empty() || row[0] == '#' || tab == std::string::npos) continue;
        lines.push_back({row.substr(0, tab), row.substr(tab + 1)});
    }
    return lines;
}

// Counts the pieces between spaces that hold a letter or digit, so a dash standing alone adds
// nothing: "Go - now!" is two words.
int countWords(const std::string& text) {
    std::istringstream in(text);
    int n = 0;
    for (std::string word; in >> word;)
        n += std::any_of(word.begin(), word.end(), [](unsigned char c) { return std::isalnum(c); }) ? 1 : 0;
    return n;
}

// Sentences end in . ! or ? followed by a space or the end.
// Sentences end in . ! or ? followed by a space or the end; each is true when it exclaims.
std::vector<bool> sentenceExclaims(const std::string& text) {
    // "Great! Keep going." gives true, false. In "Wait... go!" the first two dots are followed by
    // another dot, so the ellipsis ends one sentence, not three.
    std::vector<bool> exclaims;
    for (size_t i = 0; i < text.size(); ++i)
        if ((text[i] == '.' || text[i] == '!' || text[i] == '?') && (i + 1 == text.size() || text[i + 1] == ' '))
            exclaims.push_back(text[i] == '!');
    // Text without an end mark counts as one calm sentence. The list is therefore never empty, and
    // voiceLine can take sentences - 1 as a size without going below zero.
    if (exclaims.empty()) exclaims.push_back(false);
    return exclaims;
}

// Mix_LoadWAV converts to the format of the open device, so main must have opened it first. The
// cast to 16-bit samples holds because that format is AUDIO_S16SYS, mono. On failure pcm stays as
// it was and Mix_GetError has the reason.
bool decode(const fs::path& file, std::vector<float>& pcm) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) return false;
    const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    pcm.resize(chunk->alen / sizeof(int16_t));
    // Dividing by 32768 maps the lowest sample to exactly -1, so 0 dB in the measures is digital
    // full scale.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = float(samples[i]) / 32768.0f;
    Mix_FreeChunk(chunk);
    return true;
}

std::string fixed(double value, int digits) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(digits) << value;
    return out.str();
}

// Carries the open report, the recogniser's results and the running totals through all files.
// heard must be filled and report opened before the first voiceLine; main reads the totals after
// the last one.
struct Checker {
    std::ofstream report;
    std::map<std::string, Heard> heard;
    int faults = 0;
    double wpmSum = 0;
    int wpmCount = 0;
    // Word errors and words said: all lines, and lines of five words or more; the packaged set and the plain takes.
    int errors = 0, plainErrors = 0, said = 0, longErrors = 0, longPlainErrors = 0, longSaid = 0;
    int numbers = 0, numbersHeard = 0;

    // Counts and carries on instead of stopping, so one run names the faults of all files. main
    // turns the count into the exit code.
    void fault(const std::string& file, const std::string& what) {
        std::cerr << "soundcheck: " << file << ": " << what << "\n";
        ++faults;
    }

    // Measures one line, checks it against the rules and writes its row, whether or not it broke
    // any. A line that cannot be decoded is faulted and leaves early, without a row and without
    // adding to the word totals.
    void voiceLine(const fs::path& voiceDir, const Line& line) {
        std::vector<float> pcm;
        if (!decode(voiceDir / line.path, pcm)) {
            fault(line.path, std::string("cannot decode: ") + Mix_GetError());
            return;
        }
        const Measures m = soundcheck::measure(pcm, mixRate);
        const int words = countWords(line.text);
        const std::vector<bool> exclaims = sentenceExclaims(line.text);
        const int sentences = int(exclaims.size());
        // The pace runs from the first to the last sound with the pauses included: 6 words over
        // 2.0 s are 180 a minute.
        const double wpm = m.soundSeconds > 0 ? words * 60 / m.soundSeconds : 0;
        // The pauses between sentences are the longest ones; commas make shorter ones.
        std::vector<Measures::Gap> pauses = m.gaps;
        // By length first to pick the pauses, then by start to bring them back into the order of
        // the sentences. With three sentences and gaps of 80, 350, 120 and 330 ms, the 350 and the
        // 330 remain.
        std::sort(pauses.begin(), pauses.end(), [](auto& a, auto& b) { return a.seconds > b.seconds; });
        pauses.resize(std::min<size_t>(pauses.size(), size_t(sentences - 1)));
        std::sort(pauses.begin(), pauses.end(), [](auto& a, auto& b) { return a.start < b.start; });
        std::vector<double> gaps;
        for (const auto& pause : pauses)
            gaps.push_back(pause.seconds);
        // Pitch movement of each exclamation on its own: a calm sentence beside it must not hide a flat one.
        double exclaimSpread = -1;
        // Sentences can be cut out only when there is a pause for each boundary; with fewer, it
        // would be unknown which sentence a stretch belongs to, and the spread stays at -1,
        // reported as "-".
        if (int(pauses.size()) == sentences - 1) {
            double from = m.leadSeconds;
            for (int s = 0; s < sentences; ++s) {
                const double to = s + 1 < sentences ? pauses[size_t(s)].start : m.leadSeconds + m.soundSeconds;
                if (exclaims[size_t(s)]) {
                    const auto a = pcm.begin() + long(from * mixRate), b = pcm.begin() + long(to * mixRate);
                    // Measured afresh, so the loudest frame of this sentence, not of the whole
                    // line, decides which frames are searched for pitch.
                    const Measures part = soundcheck::measure(std::vector<float>(a, b), mixRate);
                    // Exclamations with fewer than ten pitched windows are left out as too short
                    // to judge. Of the others the smallest spread is kept, so the flattest one is
                    // reported.
                    if (part.voicedFrames >= 10)
                        exclaimSpread =
                            exclaimSpread < 0 ? part.pitchSpread : std::min(exclaimSpread, part.pitchSpread);
                }
                if (s + 1 < sentences) from = pauses[size_t(s)].start + pauses[size_t(s)].seconds;
            }
        }

        if (m.leadSeconds > maxLead) fault(line.path, "starts after " + fixed(m.leadSeconds * 1000, 0) + " ms");
        if (m.tailSeconds < minTail)
            fault(line.path, "only " + fixed(m.tailSeconds * 1000, 0) + " ms of silence after the last sound");
        for (const char* folder : midSetFolders)
            if (line.path.rfind(folder, 0) == 0 && m.seconds > maxMidSet)
                fault(line.path, "a mid-set line of " + fixed(m.seconds, 2) + " s");
        // Short lines stay out of the mean pace. The comma keeps both updates under the one
        // condition.
        if (words >= longLineWords) wpmSum += wpm, ++wpmCount;
        // measure lists only gaps of 60 ms or more, so sentences that run into each other leave
        // too few entries here.
        if (int(gaps.size()) < sentences - 1) fault(line.path, "no pause between its sentences");
        for (double gap : gaps)
            if (gap < minSentenceGap || gap > maxSentenceGap)
                fault(line.path, "a pause of " + fixed(gap * 1000, 0) + " ms between sentences");

        // What the recogniser heard, against what the line says and against festival's plain take of it.
        const auto found = heard.find(line.path);
        const std::vector<std::string> wanted = soundcheck::spokenWords(line.text);
        std::string heardText = "-", plainText = "-", numberText = "-", werText = "-", plainWerText = "-";
        // Text without a single spoken word lands here too, which keeps the divisions by
        // wanted.size() below from dividing by zero.
        if (found == heard.end() || wanted.empty()) {
            fault(line.path, "the recogniser did not listen to it");
        } else {
            const auto packagedWords = soundcheck::spokenWords(found->second.packaged);
            const auto plainWords = soundcheck::spokenWords(found->second.plain);
            const int e = soundcheck::wordErrors(wanted, packagedWords);
            const int p = soundcheck::wordErrors(wanted, plainWords);
            // Extra words count as errors as well, so a rate can exceed 1.
            const double wer = double(e) / double(wanted.size()), plainWer = double(p) / double(wanted.size());
            heardText = joined(packagedWords), plainText = joined(plainWords);
            werText = fixed(wer, 2), plainWerText = fixed(plainWer, 2);
            errors += e, plainErrors += p, said += int(wanted.size());
            if (int(wanted.size()) >= longLineWords) {
                longErrors += e, longPlainErrors += p, longSaid += int(wanted.size());
                // Example with 12 words: the limit is max(2, 3) = 3, so 5 errors against 1 in the
                // plain take, a difference of 4, is a fault, and 4 against 1 is not.
                if (e - p > std::max(double(maxErrorsOverPlain), maxShareOverPlain * double(wanted.size())))
                    fault(line.path, "heard as \"" + heardText + "\": word error rate " + werText +
                                         ", festival's plain take " + plainWerText);
            }
            // A number must match word for word, with no allowance. Both sides go through
            // spokenWords, so it makes no difference whether the recogniser wrote "12" or
            // "twelve".
            if (line.path.rfind("numbers/", 0) == 0) {
                const auto asNumber = soundcheck::spokenWords(found->second.number);
                numberText = joined(asNumber);
                ++numbers;
                if (asNumber == wanted)
                    ++numbersHeard;
                else
                    fault(line.path, "heard as \"" + numberText + "\" among the numbers");
            }
        }

        std::string gapText;
        for (double gap : gaps)
            gapText += (gapText.empty() ? "" : ",") + fixed(gap * 1000, 0);
        // The cells must stay in the order of the header written in main. The lone "-" after the
        // exclamation spread stands in the band share column, which is filled for the tap alone.
        report << line.path << '\t' << fixed(m.seconds, 3) << '\t' << fixed(m.leadSeconds * 1000, 0) << '\t'
               << fixed(m.tailSeconds * 1000, 0) << '\t' << fixed(m.endDb, 1) << '\t' << fixed(m.levelDb, 1) << '\t'
               << fixed(m.peakDb, 1) << '\t' << words << '\t' << fixed(wpm, 0) << '\t'
               << (gapText.empty() ? "-" : gapText) << '\t' << fixed(m.pitchSpread, 1) << '\t'
               << (exclaimSpread < 0 ? "-" : fixed(exclaimSpread, 1)) << "\t-\t" << heardText << '\t' << werText << '\t'
               << plainText << '\t' << plainWerText << '\t' << numberText << "\n";
    }

    // The tap has no text, so it is judged by level, spectrum, length and attack, and its row has
    // "-" in the speech columns to keep the table aligned.
    void tap(const fs::path& file) {
        std::vector<float> pcm;
        const std::string name = "snd/touch.mp3";
        if (!decode(file, pcm)) {
            fault(name, std::string("cannot decode: ") + Mix_GetError());
            return;
        }
        const Measures m = soundcheck::measure(pcm, mixRate);
        // The sounding part only: the encoder's padding would dilute the figures.
        const size_t from = size_t(m.leadSeconds * mixRate), count = size_t(m.soundSeconds * mixRate);
        // The end is clamped to the samples there are. As body begins at the onset, peakTime below
        // gives the time since the onset, not since the start of the file.
        const std::vector<float> body(pcm.begin() + long(from), pcm.begin() + long(std::min(pcm.size(), from + count)));
        const double share = soundcheck::bandShare(body, mixRate, 1000, 3000);
        const double peakAt = soundcheck::peakTime(body, mixRate);
        if (m.levelDb < tapLevelLow || m.levelDb > tapLevelHigh) fault(name, "level " + fixed(m.levelDb, 1) + " dBFS");
        if (share < tapMinBandShare) fault(name, fixed(share * 100, 0) + " % of its energy in 1-3 kHz");
        if (m.soundSeconds > tapMaxSeconds) fault(name, "sounds for " + fixed(m.soundSeconds, 3) + " s");
        if (peakAt > tapMaxPeakTime) fault(name, "peaks " + fixed(peakAt * 1000, 0) + " ms after its onset");
        report << name << '\t' << fixed(m.seconds, 3) << '\t' << fixed(m.leadSeconds * 1000, 0) << '\t'
               << fixed(m.tailSeconds * 1000, 0) << '\t' << fixed(m.endDb, 1) << '\t' << fixed(m.levelDb, 1) << '\t'
               << fixed(m.peakDb, 1) << "\t-\t-\t-\t-\t-\t" << fixed(share * 100, 0) << "\t-\t-\t-\t-\t-\n";
    }
};

} // namespace

// Runs the recogniser, then measures the files, then writes the totals. Exit code 0 means no
// faults, 1 at least one fault, 2 that the check could not run.
int main(int argc, char** argv) {
    fs::path lines, package, reportFile, listenCache;
    // Flags and values are read in pairs. A last flag without a value is not read, so its path
    // stays empty and the usage message follows.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--lines")
            lines = argv[i + 1];
        else if (flag == "--package")
            package = argv[i + 1];
        else if (flag == "--report")
            reportFile = argv[i + 1];
        else if (flag == "--listen")
            listenCache = argv[i + 1];
    }
    if (lines.empty() || package.empty() || reportFile.empty() || listenCache.empty()) {
        std::cerr << "usage: soundcheck --lines lines.tsv --package DIR --report FILE --listen CACHE_DIR\n";
        return 2;
    }
    // A report named without a folder has an empty parent path, and there is nothing to create.
    if (!reportFile.parent_path().empty()) fs::create_directories(reportFile.parent_path());
    // The recogniser runs beside, on the same files; it caches what it heard by each file's hash.
    const fs::path heardFile = reportFile.parent_path() / (reportFile.stem().string() + "-heard.tsv");
    // The quotes keep paths with spaces together as single arguments of the shell command.
    const std::string listen = "bash '" + std::string(TAPDOWN_LISTEN_SCRIPT) + "' '" + lines.string() + "' '" +
                               package.string() + "' '" + listenCache.string() + "' '" + heardFile.string() + "'";
    // std::system waits for the script to end, so its table is written before readHeard opens it.
    if (std::system(listen.c_str()) != 0) {
        std::cerr << "soundcheck: the recogniser failed (" << listen << ")\n";
        return 2;
    }
    // Must be set before SDL starts its audio. The dummy driver lets the check run on a machine
    // without a sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The 0 at the end allows no change of format: SDL converts instead, so decoded chunks have
    // the rate, the sample type and the single channel that decode relies on.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudioDevice(mixRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
        std::cerr << "soundcheck: no audio decoder: " << SDL_GetError() << "\n";
        return 2;
    }
    Mix_Init(MIX_INIT_MP3);
    Checker check;
    check.heard = readHeard(heardFile);
    check.report.open(reportFile);
    check.report << "file\tseconds\tlead_ms\ttail_ms\tend_db\tlevel_dbfs\tpeak_dbfs\twords\twpm\t"
                    "sentence_gaps_ms\tpitch_spread_st\texclamation_pitch_st\tband_1_3k_pct\theard\twer\t"
                    "plain_heard\tplain_wer\theard_as_number\n";
    const std::vector<Line> table = readLines(lines);
    // Without this, a wrong or empty table would pass with nothing but the tap checked.
    if (table.empty()) check.fault(lines.string(), "no lines");
    for (const Line& line : table)
        check.voiceLine(package / "assets/snd/en_US", line);
    check.tap(package / "assets/snd/touch.mp3");
    const double meanWpm = check.wpmCount ? check.wpmSum / check.wpmCount : 0;
    auto rate = [](int errors, int words) { return words ? double(errors) / words : 0.0; };
    const double wer = rate(check.errors, check.said), plainWer = rate(check.plainErrors, check.said);
    // Over the whole voice there is no allowance: a single error more than the plain takes have in
    // total is a fault, even if no line broke its own limit.
    if (check.errors > check.plainErrors)
        check.fault("voice", "heard with a word error rate of " + fixed(wer, 3) + ", festival's plain takes " +
                                 fixed(plainWer, 3));
    // The totals follow the rows and start with #, which sets them apart from the table.
    check.report << "# mean words a minute over lines of five words or more: " << fixed(meanWpm, 1) << "\n"
                 << "# word error rate, all lines (" << check.said << " words): packaged " << fixed(wer, 3)
                 << ", festival's plain takes " << fixed(plainWer, 3) << "\n"
                 << "# word error rate, lines of five words or more (" << check.longSaid << " words): packaged "
                 << fixed(rate(check.longErrors, check.longSaid), 3) << ", festival's plain takes "
                 << fixed(rate(check.longPlainErrors, check.longSaid), 3) << "\n"
                 << "# numbers heard as themselves among the numbers: " << check.numbersHeard << " of " << check.numbers
                 << "\n";
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
    // The 1 added to the table's size is the tap.
    std::cout << "soundcheck: " << table.size() + 1 << " files, mean " << fixed(meanWpm, 0) << " words a minute, "
              << "word error rate " << fixed(wer, 3) << " (plain " << fixed(plainWer, 3) << "), numbers "
              << check.numbersHeard << "/" << check.numbers << ", " << check.faults << " faults; figures in "
              << reportFile.string() << "\n";
    return check.faults == 0 ? 0 : 1;
}
