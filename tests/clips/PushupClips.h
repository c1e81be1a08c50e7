#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Camera.h"

// Synthetic recordings of what a camera lying under a user sees: a ceiling with a lamp and a beam,
// the user's face coming close and going away again with every push-up (larger, darker and less
// sharp the closer it is), camera noise, and the distractors: a slow light change, a hand sweeping
// across, the user leaving the picture and coming back. Each clip knows how many push-ups it holds.
// Everything is drawn from numbers, so every clip is the same on every machine.
namespace pushupclips {

struct Segment {
    enum class Kind { Top, Pushups, Hand, Leave };
    Kind kind = Kind::Top;
    double seconds = 1;  // Top, Hand, Leave: the whole segment; Pushups: one repetition
    int reps = 1;        // Pushups: how many; Hand: how many sweeps
    double lightTo = -1; // the light at the segment's end (1 is the start), linear across it; -1 keeps it
};

struct Clip {
    std::string name;
    int pushups = 0;
    double noise = 4; // amplitude of the camera noise, in luma steps
    uint32_t seed = 1;
    std::vector<Segment> segments;
    double seconds() const;
};

// Test names and failure messages show the clip by name, not by its bytes.
inline void PrintTo(const Clip& clip, std::ostream* os) {
    *os << clip.name;
}

constexpr int FPS = 10;

// The set the tests run: push-ups at several speeds and with noise, and the distractors.
std::vector<Clip> standardClips();
const Clip& clipNamed(const std::string& name);

// Frame `index` (at FPS) of the clip, at that size.
std::shared_ptr<platform::CameraFrame> frame(const Clip& clip, int index, int width, int height);
int frameCount(const Clip& clip);

// Writes the clip as numbered PNG pictures ("0000.png" …) into `folder`; false when it cannot.
bool writePng(const Clip& clip, const std::filesystem::path& folder, int width, int height);
// Writes the clip as one YUV4MPEG2 file (4:2:0, full range), the format a browser's fake camera
// plays; its header says `rate` frames a second (a test that paces its clock by the frames plays
// them faster than FPS). False when it cannot. Width and height must be even.
bool writeY4m(const Clip& clip, const std::filesystem::path& file, int width, int height, int rate = FPS);

} // namespace pushupclips
