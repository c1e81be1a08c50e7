/*
 * Works out a playing time from headers alone. The first bytes choose the branch: RIFF data is
 * walked chunk by chunk, while the rest is searched for a first MPEG frame after the ID3v2 tags.
 * From there a Xing or Info tag gives the frame count, or the frames are stepped over and counted
 * one by one. Reads are bounds-checked by the callers of be32 and le32, which check nothing
 * themselves.
 */
#include "platform/Mp3Info.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/Files.h"

namespace platform {
namespace {

using Bytes = std::span<const uint8_t>;

uint32_t be32(Bytes b, size_t pos) {
    return uint32_t(b[pos]) << 24 | uint32_t(b[pos + 1]) << 16 | uint32_t(b[pos + 2]) << 8 | b[pos + 3];
}
uint32_t le32(Bytes b, size_t pos) {
    return uint32_t(b[pos + 3]) << 24 | uint32_t(b[pos + 2]) << 16 | uint32_t(b[pos + 1]) << 8 | b[pos];
}
// False when the tag would run past the end, so a caller may probe any offset.
bool hasTag(Bytes b, size_t pos, const char* tag) {
    const size_t n = std::strlen(tag);
    return pos + n <= b.size() && std::memcmp(b.data() + pos, tag, n) == 0;
}

struct Frame {
    uint32_t raw = 0;
    bool mpeg1 = false;
    bool mono = false;
    int sampleRate = 0;
    int samples = 0;
    size_t length = 0; // header included
};

// A Layer III frame header at `pos`; free-format and reserved values are refused.
std::optional<Frame> frameAt(Bytes b, size_t pos) {
    if (pos + 4 > b.size()) return std::nullopt;
    const uint32_t h = be32(b, pos);
    // Version 3 is MPEG-1, 2 MPEG-2, 0 MPEG-2.5 and 1 reserved; layer 1 means Layer III. Bitrate
    // index 0 is free format, whose length the header does not give.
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
    f.sampleRate = ratesMpeg1[rateIndex] / (version == 3 ? 1 : version == 2 ? 2 : 4);
    f.samples = f.mpeg1 ? 1152 : 576;
    const int64_t bitrate = int64_t(f.mpeg1 ? kbpsMpeg1[bitrateIndex] : kbpsMpeg2[bitrateIndex]) * 1000;
    // At 128 kbit/s and 44100 Hz: 1152 / 8 * 128000 / 44100 = 417 bytes, rounded down, or 418 with
    // the padding bit.
    f.length = size_t(f.samples / 8 * bitrate / f.sampleRate) + (h >> 9 & 1);
    return f;
}

// Frames of one stream share version, layer and sample rate.
bool sameStream(const Frame& a, const Frame& b) {
    // Bitrate, padding and channel mode are left out of the mask, as they may change from frame to
    // frame.
    return (a.raw & 0xFFFE0C00u) == (b.raw & 0xFFFE0C00u);
}

size_t skipId3v2(Bytes b) {
    size_t pos = 0;
    while (hasTag(b, pos, "ID3") && pos + 10 <= b.size()) {
        uint32_t size = 0;
        for (size_t i = 6; i < 10; ++i) {
            if (b[pos + i] & 0x80) return pos; // not syncsafe: not a tag after all
            size = size << 7 | b[pos + i];
        }
        // Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the tag spans 267 bytes, or 277 with a
        // footer. The result may lie past the end; findFirstFrame then finds nothing.
        pos += 10 + size + (b[pos + 5] & 0x10 ? 10 : 0);
    }
    return pos;
}

// The first header that a second one of the same stream follows (or that ends the data), so a
// stray 0xFFE pattern in a tag or in garbage is not taken for audio.
std::optional<size_t> findFirstFrame(Bytes b, size_t from) {
    for (size_t pos = from; pos + 4 <= b.size(); ++pos) {
        if (b[pos] != 0xFF) continue;
        const auto f = frameAt(b, pos);
        if (!f) continue;
        const size_t next = pos + f->length;
        const auto g = frameAt(b, next);
        if ((g && sameStream(*f, *g)) || next == b.size() || hasTag(b, next, "TAG")) return pos;
    }
    return std::nullopt;
}

struct XingInfo {
    std::optional<uint32_t> frames;
    std::optional<uint32_t> bytes;
    uint32_t trimmedSamples = 0; // encoder delay + padding from a LAME-style extension
};

std::optional<XingInfo> xingAt(Bytes b, size_t framePos, const Frame& f) {
    const size_t sideInfo = f.mpeg1 ? (f.mono ? 17 : 32) : (f.mono ? 9 : 17);
    const size_t end = std::min(b.size(), framePos + f.length);
    // The tag follows the 4-byte header and the side information, 36 bytes into an MPEG-1 stereo
    // frame.
    size_t pos = framePos + 4 + sideInfo;
    if (pos + 8 > end || !(hasTag(b, pos, "Xing") || hasTag(b, pos, "Info"))) return std::nullopt;
    const uint32_t flags = be32(b, pos + 4);
    pos += 8;
    XingInfo info;
    // Fields are present only when their flag is set, so each one read or skipped shifts the next.
    if ((flags & 1) && pos + 4 <= end) {
        info.frames = be32(b, pos);
        pos += 4;
    }
    if ((flags & 2) && pos + 4 <= end) {
        info.bytes = be32(b, pos);
        pos += 4;
    }
    if (flags & 4) pos += 100; // seek table
    if (flags & 8) pos += 4;   // quality
    const bool lameTag = hasTag(b, pos, "LAME") || hasTag(b, pos, "Lav") || hasTag(b, pos, "L3.");
    if (lameTag && pos + 24 <= end) {
        // Two 12-bit numbers share three bytes: 0x24 0x04 0x50 gives a delay of 0x240 = 576 and
        // padding of 0x450 = 1104, together 1680 samples.
        const uint32_t delay = uint32_t(b[pos + 21]) << 4 | b[pos + 22] >> 4;
        const uint32_t padding = uint32_t(b[pos + 22] & 0x0F) << 8 | b[pos + 23];
        info.trimmedSamples = delay + padding;
    }
    return info;
}

double seconds(uint64_t samples, int sampleRate) {
    return double(samples) / double(sampleRate);
}

} // namespace

std::optional<double> Mp3Info::durationSeconds(const std::filesystem::path& file) {
    // Bounded, and never waiting on a FIFO in a damaged package.
    const auto text = files::readText(file, files::DEFAULT_READ_LIMIT);
    if (!text) return std::nullopt;
    const std::vector<uint8_t> bytes(text->begin(), text->end());
    return durationOfBytes(bytes);
}

std::optional<double> Mp3Info::durationOfBytes(Bytes bytes) {
    if (hasTag(bytes, 0, "RIFF")) return wavDuration(bytes);
    return mp3Duration(bytes);
}

std::optional<double> Mp3Info::mp3Duration(Bytes b) {
    const auto first = findFirstFrame(b, skipId3v2(b));
    if (!first) return std::nullopt;
    const Frame head = *frameAt(b, *first);
    size_t pos = *first;
    if (const auto xing = xingAt(b, *first, head)) {
        // A cut-off file holds fewer bytes than the tag announces: then only walking tells.
        const bool complete = !xing->bytes || *xing->bytes <= b.size() - *first;
        if (xing->frames && *xing->frames > 0 && complete) {
            const uint64_t samples = uint64_t(*xing->frames) * uint64_t(head.samples);
            // 1000 MPEG-1 frames at 44100 Hz with 1680 trimmed samples: (1152000 - 1680) / 44100 =
            // 26.08 s. A trim as large as the whole stream is ignored.
            return seconds(samples > xing->trimmedSamples ? samples - xing->trimmedSamples : samples, head.sampleRate);
        }
        pos += head.length; // the tag frame holds no audio
    }
    uint64_t frames = 0;
    // Ends at the first header that is missing or of another stream, and leaves out a last frame
    // that is cut short.
    for (auto f = frameAt(b, pos); f && sameStream(head, *f) && pos + f->length <= b.size(); f = frameAt(b, pos)) {
        ++frames;
        pos += f->length;
    }
    if (frames == 0) return std::nullopt;
    return seconds(frames * uint64_t(head.samples), head.sampleRate);
}

std::optional<double> Mp3Info::wavDuration(Bytes b) {
    if (b.size() < 12 || !hasTag(b, 0, "RIFF") || !hasTag(b, 8, "WAVE")) return std::nullopt;
    uint32_t byteRate = 0;
    uint64_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint32_t length = le32(b, pos + 4);
        const uint64_t body = pos + 8;
        if (hasTag(b, pos, "fmt ")) {
            if (length < 16 || body + 16 > b.size()) return std::nullopt;
            byteRate = le32(b, body + 8);
        } else if (hasTag(b, pos, "data")) {
            // The byte rate comes from the fmt chunk, so data ahead of it gives no answer.
            if (byteRate == 0) return std::nullopt;
            // Streamed or cut-off files announce more than they hold: count what is there.
            const uint64_t available = std::min<uint64_t>(length, b.size() - body);
            return double(available) / double(byteRate);
        }
        // Chunks are padded to even size: a length of 5 moves on by 6. The 64-bit position cannot
        // wrap on a length near 4 GiB.
        pos = body + length + (length & 1);
    }
    return std::nullopt;
}

} // namespace platform
