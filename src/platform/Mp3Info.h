#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace platform {

// The playing length of a sound file: MPEG Layer III as libmpg123 (the decoder SDL_mixer plays it
// with) counts it, and RIFF WAV from its header.
// Unknown or damaged data gives nullopt; a cut-off file gives the length of what is there.
class Mp3Info {
public:
    static std::optional<double> durationSeconds(const std::filesystem::path& file);
    static std::optional<double> durationOfBytes(std::span<const uint8_t> bytes);

    static std::optional<double> mp3Duration(std::span<const uint8_t> bytes);
    static std::optional<double> wavDuration(std::span<const uint8_t> bytes);
};

} // namespace platform
