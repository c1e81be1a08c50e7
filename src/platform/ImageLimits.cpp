#include "engine/ImageLimits.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>


namespace engine {
namespace {

uint32_t be16(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 8 | uint8_t(b[at + 1]);
}
uint32_t be32(std::string_view b, size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }

// The size a JPEG states in its first start-of-frame segment, walking the segments before it.
// `more(offset)` makes the bytes up to at least offset + 9 available where the file has them.
template <class More> std::optional<ImageLimits::Size> jpegSize(std::string_view& b, More more) {
    size_t at = 2;
    for (;;) {
        more(at);
        // Markers may be padded with any number of 0xFF bytes.
        while (at < b.size() && uint8_t(b[at]) == 0xFF && at + 1 < b.size() && uint8_t(b[at + 1]) == 0xFF) ++at;
        if (at + 4 > b.size() || uint8_t(b[at]) != 0xFF) return std::nullopt;
        const uint8_t marker = uint8_t(b[at + 1]);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length follows
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt; // image data before any frame header
        const uint32_t length = be16(b, at + 2);
        if (length < 2) return std::nullopt;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size()) return std::nullopt;
            const ImageLimits::Size size{int(be16(b, at + 7)), int(be16(b, at + 5))};
            // A height of 0 defers it to a later segment: no size known before decoding.
            if (size.width == 0 || size.height == 0) return std::nullopt;
            return size;
        }
        at += 2 + length;
    }
}

std::optional<ImageLimits::Size> pngSize(std::string_view b) {
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (b.size() < 24 || b.compare(0, 8, std::string_view(signature, 8)) != 0 || b.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    const uint32_t w = be32(b, 16), h = be32(b, 20);
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
    return ImageLimits::Size{int(w), int(h)};
}

bool isJpeg(std::string_view b) { return b.size() >= 3 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8; }

} // namespace

std::optional<ImageLimits::Size> ImageLimits::headerSize(std::string_view bytes) {
    if (isJpeg(bytes)) return jpegSize(bytes, [](size_t) {});
    return pngSize(bytes);
}

bool ImageLimits::withinLimits(Size size) {
    return size.width > 0 && size.height > 0 && size.width <= MAX_SIDE && size.height <= MAX_SIDE &&
           int64_t(size.width) * size.height <= MAX_PIXELS;
}

bool ImageLimits::fileFits(const std::filesystem::path& file, std::string& why) {
    auto refuse = [&](const std::string& reason) {
        why = "picture refused: " + reason;
        return false;
    };
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return refuse(std::strerror(errno));
    struct stat st{};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const uint64_t fileSize = regular ? uint64_t(st.st_size) : 0;
    std::string buffer;
    std::string_view bytes;
    // Reads the file's start in growing steps as the header walk needs it (JPEG segments before the
    // frame header can be long), never past the file's size.
    auto more = [&](size_t upTo) {
        const size_t want = std::min<uint64_t>(fileSize, std::max<uint64_t>(upTo + 16, 4096));
        if (want <= buffer.size()) return;
        const size_t have = buffer.size();
        buffer.resize(want);
        const ssize_t n = ::pread(fd, buffer.data() + have, want - have, off_t(have));
        buffer.resize(have + size_t(std::max<ssize_t>(n, 0)));
        bytes = buffer;
    };
    std::optional<Size> size;
    if (regular && fileSize <= MAX_FILE_BYTES) {
        more(0);
        size = isJpeg(bytes) ? jpegSize(bytes, more) : pngSize(bytes);
    }
    ::close(fd);
    if (!regular) return refuse("not a regular file");
    if (fileSize > MAX_FILE_BYTES) return refuse("larger than " + std::to_string(MAX_FILE_BYTES) + " bytes");
    if (!size) return refuse("no PNG or JPEG header with a size");
    if (!withinLimits(*size))
        return refuse("states " + std::to_string(size->width) + "x" + std::to_string(size->height) +
                      " pixels, more than " + std::to_string(MAX_SIDE) + " a side or " + std::to_string(MAX_PIXELS) +
                      " in all");
    return true;
}

} // namespace engine
