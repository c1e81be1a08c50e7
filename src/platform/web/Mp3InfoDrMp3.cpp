#include "platform/Mp3Info.h"

#include <algorithm>
#include <cstring>

// dr_mp3, the decoder SDL_mixer plays MP3 with in the browser build, from the same source. Its
// functions are this file's own (static), so they never meet the copy inside SDL_mixer at the link.
#define DR_MP3_IMPLEMENTATION
#define DR_MP3_NO_STDIO
#define DRMP3_API static
#include <dr_mp3.h>

namespace platform {
namespace {

using Bytes = std::span<const uint8_t>;

uint32_t be32(Bytes b, size_t pos) {
    return uint32_t(b[pos]) << 24 | uint32_t(b[pos + 1]) << 16 | uint32_t(b[pos + 2]) << 8 | b[pos + 3];
}
bool hasTag(Bytes b, size_t pos, const char* tag) {
    const size_t n = std::strlen(tag);
    return pos + n <= b.size() && std::memcmp(b.data() + pos, tag, n) == 0;
}

struct Frame {
    uint32_t raw = 0;
    bool mpeg1 = false;
    bool mono = false;
    int samples = 0;
    size_t length = 0; // header included
};

// A Layer III frame header at `pos`; free-format and reserved values are refused.
std::optional<Frame> frameAt(Bytes b, size_t pos) {
    if (pos + 4 > b.size()) return std::nullopt;
    const uint32_t h = be32(b, pos);
    const unsigned version = h >> 19 & 3, layer = h >> 17 & 3, bitrateIndex = h >> 12 & 15, rateIndex = h >> 10 & 3;
    if ((h & 0xFFE00000u) != 0xFFE00000u || version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return std::nullopt;
    static constexpr int kbpsMpeg1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int kbpsMpeg2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static constexpr int ratesMpeg1[3] = {44100, 48000, 32000};
    Frame f;
    f.raw = h;
    f.mpeg1 = version == 3;
    f.mono = (h >> 6 & 3) == 3;
    const int sampleRate = ratesMpeg1[rateIndex] / (version == 3 ? 1 : version == 2 ? 2 : 4);
    f.samples = f.mpeg1 ? 1152 : 576;
    const int64_t bitrate = int64_t(f.mpeg1 ? kbpsMpeg1[bitrateIndex] : kbpsMpeg2[bitrateIndex]) * 1000;
    f.length = size_t(f.samples / 8 * bitrate / sampleRate) + (h >> 9 & 1);
    return f;
}

size_t skipId3v2(Bytes b) {
    size_t pos = 0;
    while (hasTag(b, pos, "ID3") && pos + 10 <= b.size()) {
        uint32_t size = 0;
        for (size_t i = 6; i < 10; ++i) {
            if (b[pos + i] & 0x80) return pos; // not syncsafe: not a tag after all
            size = size << 7 | b[pos + i];
        }
        pos += 10 + size + (b[pos + 5] & 0x10 ? 10 : 0);
    }
    return pos;
}

// The first frame: a header that a second one of the same stream follows, or that ends the data.
std::optional<std::pair<size_t, Frame>> firstFrame(Bytes b) {
    for (size_t pos = skipId3v2(b); pos + 4 <= b.size(); ++pos) {
        if (b[pos] != 0xFF) continue;
        const auto f = frameAt(b, pos);
        if (!f) continue;
        const size_t next = pos + f->length;
        const auto g = frameAt(b, next);
        if ((g && (f->raw & 0xFFFE0C00u) == (g->raw & 0xFFFE0C00u)) || next == b.size() || hasTag(b, next, "TAG"))
            return std::pair{pos, *f};
    }
    return std::nullopt;
}

// What a Xing or Info frame (no audio) says: the encoder's delay and padding from a LAME tag, and
// whether the file holds all the bytes the tag counts.
struct Xing {
    uint32_t trimmed = 0;
    bool complete = true;
};
std::optional<Xing> xingAt(Bytes b, size_t framePos, const Frame& f) {
    const size_t sideInfo = f.mpeg1 ? (f.mono ? 17 : 32) : (f.mono ? 9 : 17);
    const size_t end = std::min(b.size(), framePos + f.length);
    size_t pos = framePos + 4 + sideInfo;
    if (pos + 8 > end || !(hasTag(b, pos, "Xing") || hasTag(b, pos, "Info"))) return std::nullopt;
    const uint32_t flags = be32(b, pos + 4);
    pos += 8;
    Xing info;
    if ((flags & 1) && pos + 4 <= end) pos += 4; // frames
    if ((flags & 2) && pos + 4 <= end) {
        info.complete = be32(b, pos) <= b.size() - framePos;
        pos += 4;
    }
    if (flags & 4) pos += 100; // seek table
    if (flags & 8) pos += 4;   // quality
    const bool lameTag = hasTag(b, pos, "LAME") || hasTag(b, pos, "Lav") || hasTag(b, pos, "L3.");
    if (lameTag && pos + 24 <= end) {
        const uint32_t delay = uint32_t(b[pos + 21]) << 4 | b[pos + 22] >> 4;
        const uint32_t padding = uint32_t(b[pos + 22] & 0x0F) << 8 | b[pos + 23];
        info.trimmed = delay + padding;
    }
    return info;
}

} // namespace

std::optional<double> Mp3Info::mp3Duration(Bytes b) {
    // As the desktop's libmpg123 counts it (gapless): dr_mp3's frames, less the Xing or Info frame,
    // which it takes for audio, and less the encoder's delay and padding where a LAME tag states
    // them and the file is whole (a cut-off file gives what is there).
    const auto first = firstFrame(b);
    if (!first) return std::nullopt;
    drmp3 mp3;
    if (!drmp3_init_memory(&mp3, b.data(), b.size(), nullptr)) return std::nullopt;
    drmp3_uint64 samples = 0;
    const bool counted = drmp3_get_mp3_and_pcm_frame_count(&mp3, nullptr, &samples) == DRMP3_TRUE;
    const uint32_t rate = mp3.sampleRate;
    drmp3_uninit(&mp3);
    if (!counted || rate == 0) return std::nullopt;
    if (const auto xing = xingAt(b, first->first, first->second)) {
        const uint64_t drop = uint64_t(first->second.samples) + (xing->complete ? xing->trimmed : 0);
        samples = samples > drop ? samples - drop : 0;
    }
    if (samples == 0) return std::nullopt;
    return double(samples) / double(rate);
}

} // namespace platform
