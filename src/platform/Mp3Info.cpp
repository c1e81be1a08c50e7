/*
 * Works out how long a sound file plays. The file is read into memory and its first bytes choose
 * the path: RIFF data is walked chunk by chunk here, everything else goes to the libmpg123 reader.
 * A nullopt from any step is handed straight up to the caller.
 */
#include "platform/Mp3Info.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Files.h"

namespace platform {
namespace {

using Bytes = std::span<const uint8_t>;

// Does no bounds check: the caller makes sure four bytes exist from `pos`. The bytes 10 B1 02 00
// give 0x2B110, which is 176400.
uint32_t le32(Bytes b, size_t pos) {
    return uint32_t(b[pos + 3]) << 24 | uint32_t(b[pos + 2]) << 16 | uint32_t(b[pos + 1]) << 8 | b[pos];
}
bool hasTag(Bytes b, size_t pos, const char* tag) {
    const size_t n = std::strlen(tag);
    return pos + n <= b.size() && std::memcmp(b.data() + pos, tag, n) == 0;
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
            // The rate comes from an earlier "fmt " chunk; without one there is nothing to divide
            // by.
            if (byteRate == 0) return std::nullopt;
            // Streamed or cut-off files announce more than they hold: count what is there.
            const uint64_t available = std::min<uint64_t>(length, b.size() - body);
            return double(available) / double(byteRate);
        }
        // Chunks start on even offsets: a body of 5 bytes at 20 puts the next header at 26.
        pos = body + length + (length & 1);
    }
    return std::nullopt;
}

} // namespace platform
