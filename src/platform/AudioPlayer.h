#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

struct SoundOptions {
    double volume = 1.0; // 0..1
    double pan = 0.0;    // -1 left .. 1 right
};

// A play that may have ended; the generation makes a stale handle harmless.
struct SoundHandle {
    int channel = -1;
    uint64_t generation = 0;
    bool valid() const { return channel >= 0; }
};

// Plays packaged sounds once. The voice rule: a voice sound first stops the voice sound still
// playing (at most one plays), effects play on channels of their own and stop nothing. A sound that
// was stopped never calls its completion; completions run on the main thread.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    // `path` is absolute or relative to the install directory. Returns an invalid handle when the
    // file cannot be played (one debug-log line).
    virtual SoundHandle play(const std::string& path, const SoundOptions& options, bool voice,
                             std::function<void()> onComplete) = 0;
    virtual void stop(SoundHandle handle) = 0;
    virtual bool isPlaying(SoundHandle handle) const = 0;
    virtual void stopAll() = 0;
    // Main thread, once a frame: delivers completions.
    virtual void update() {}
    // A player whose device waits to be opened opens it now (off the main thread); sounds asked for
    // before then start once it is open.
    virtual void openDevice() {}
};

} // namespace platform
