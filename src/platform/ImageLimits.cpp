#include "platform/ImageLimits.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>


namespace platform {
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

std::string ImageLimits::tooLarge(Size size) {
    return "states " + std::to_string(size.width) + "x" + std::to_string(size.height) + " pixels, more than " +
           std::to_string(MAX_SIDE) + " a side or " + std::to_string(MAX_PIXELS) + " in all";
}

namespace {
// A picture file opened for reading: no link followed, no wait on a FIFO, regular files only, and
// no larger than the limit. `fd` is -1 with the reason in `why` otherwise.
class PictureFile {
public:
    PictureFile(const std::filesystem::path& file, std::string& why) {
        _fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (_fd < 0) {
            why = errno == ELOOP ? "a link, not followed" : std::strerror(errno);
            return;
        }
        struct stat st{};
        if (::fstat(_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            why = "not a regular file";
        } else if (uint64_t(st.st_size) > ImageLimits::MAX_FILE_BYTES) {
            why = "larger than " + std::to_string(ImageLimits::MAX_FILE_BYTES) + " bytes";
        } else {
            size = uint64_t(st.st_size);
            return;
        }
        ::close(_fd);
        _fd = -1;
    }
    ~PictureFile() {
        if (_fd >= 0) ::close(_fd);
    }
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;
    int fd() const { return _fd; }
    uint64_t size = 0;

private:
    int _fd = -1;
};
} // namespace

bool ImageLimits::fileFits(const std::filesystem::path& file, std::string& why) {
    auto refuse = [&](const std::string& reason) {
        why = "picture refused: " + reason;
        return false;
    };
    std::string reason;
    const PictureFile picture(file, reason);
    if (picture.fd() < 0) return refuse(reason);
    std::string buffer;
    std::string_view bytes;
    // Reads the file's start in growing steps as the header walk needs it (JPEG segments before the
    // frame header can be long), never past the file's size.
    auto more = [&](size_t upTo) {
        const size_t want = std::min<uint64_t>(picture.size, std::max<uint64_t>(upTo + 16, 4096));
        if (want <= buffer.size()) return;
        const size_t have = buffer.size();
        buffer.resize(want);
        const ssize_t n = ::pread(picture.fd(), buffer.data() + have, want - have, off_t(have));
        buffer.resize(have + size_t(std::max<ssize_t>(n, 0)));
        bytes = buffer;
    };
    more(0);
    const std::optional<Size> size = isJpeg(bytes) ? jpegSize(bytes, more) : pngSize(bytes);
    if (!size) return refuse("no PNG or JPEG header with a size");
    if (!withinLimits(*size)) return refuse(tooLarge(*size));
    return true;
}

bool ImageLimits::readPicture(const std::filesystem::path& file, std::string& bytes, std::string& why) {
    const PictureFile picture(file, why);
    if (picture.fd() < 0) {
        why = "picture refused: " + why;
        return false;
    }
    bytes.resize(size_t(picture.size));
    size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n = ::pread(picture.fd(), bytes.data() + have, bytes.size() - have, off_t(have));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        have += size_t(n);
    }
    if (have < bytes.size()) {
        why = "cannot read the whole file";
        return false;
    }
    return true;
}

} // namespace platform
