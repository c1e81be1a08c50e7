#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Pictures are checked before they are decoded: a file's header can claim any size, and a decoder
// allocates what it claims.
struct ImageLimits {
    static constexpr int MAX_SIDE = 16384;
    static constexpr int64_t MAX_PIXELS = int64_t(8192) * 8192; // 256 MB as RGBA
    static constexpr uint64_t MAX_FILE_BYTES = uint64_t(256) << 20;

    struct Size {
        int width = 0, height = 0;
    };

    // The dimensions a PNG (IHDR) or JPEG (first SOF segment) header states; nullopt for any other
    // or a truncated header. `bytes` is as much of the file's start as is at hand.
    static std::optional<Size> headerSize(std::string_view bytes);
    static bool withinLimits(Size size);
    // Why a size is not within the limits, for a log line.
    static std::string tooLarge(Size size);

    // True when `file` is a regular PNG or JPEG file whose stated size is within the limits; else
    // false with the reason in `why`, for the caller's log line. A link is not followed; a FIFO is
    // never waited on nor a device read. Touches no SDL state (it runs on decoding threads).
    static bool fileFits(const std::filesystem::path& file, std::string& why);
    // The whole of such a file (at most MAX_FILE_BYTES), opened the same way; its header is left to
    // the decoder. False with the reason in `why`.
    static bool readPicture(const std::filesystem::path& file, std::string& bytes, std::string& why);
};

} // namespace platform
