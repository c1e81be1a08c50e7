#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/AudioPlayer.h"
#include "platform/SdlHandles.h"

namespace platform {

struct MixerLibrary;

// The desktop player on SDL_mixer. Each file is decoded once into a chunk (cached by path) and
// played on a free channel. The mixer reports ended channels on its audio thread; the reports are
// queued under a lock and become completions on the main thread in `update`. Only one instance may
// live at a time (the mixer's finished callback has no user data).
// The device opens on a thread of its own (the mixer library, its decoders and the driver: milliseconds
// that would otherwise hold up the window). A sound asked for before it is open is kept on its channel
// and starts once it is; a frame never waits for the opener.
class SdlAudioPlayer final : public AudioPlayer {
public:
    static constexpr int CHANNELS = 16;

    // WhenAsked: the opener starts with openDevice (or a call below that waits for the device), so
    // that it does not run while the window's renderer is made and first draws: both load libraries
    // or look up symbols, and the loader takes one thread at a time.
    enum class Opening { AtOnce, WhenAsked };

    // Opens the mixer; when that fails (one log line) every play returns an invalid handle, and one
    // asked for before that never plays. `beforeOpen` runs on the opener thread first (tests hold the
    // opening there).
    explicit SdlAudioPlayer(std::filesystem::path installDir, std::function<void()> beforeOpen = {},
                            Opening opening = Opening::AtOnce);
    ~SdlAudioPlayer() override;
    SdlAudioPlayer(const SdlAudioPlayer&) = delete;
    SdlAudioPlayer& operator=(const SdlAudioPlayer&) = delete;

    SoundHandle play(const std::string& path, const SoundOptions& options, bool voice,
                     std::function<void()> onComplete) override;
    void stop(SoundHandle handle) override;
    bool isPlaying(SoundHandle handle) const override;
    void stopAll() override;
    void update() override;
    void openDevice() override { startOpener(); }

    // Waits for the device to be opened (or to fail).
    bool isOpen();
    size_t cachedSounds() const { return _chunks.size(); }
    size_t cachedBytes() const { return _cachedBytes; }
    // Decoded sounds kept beyond this many bytes are dropped, least recently played first, unless playing.
    void setCacheBudget(size_t bytes) { _cacheBudget = bytes; }
    // The length of a sound as the mixer decoded it (loading it into the cache); nullopt when it cannot load.
    std::optional<double> decodedSeconds(const std::string& path);
    // Ends a play through the mixer's own finished path, as if it had played out (tests).
    void finishNow(SoundHandle handle);

private:
    struct Slot {
        uint64_t generation = 0;
        bool busy = false; // asked for, and its end not collected yet
        bool stopped = false;
        std::function<void()> onComplete;
        bool pending = false; // asked for before the device was open: starts once it is
        std::string path;
        SoundOptions options;
    };
    struct Finished {
        int channel;
        uint64_t generation;
    };

    static void channelFinished(int channel); // audio thread
    void startOpener();
    void openOnOpener(); // opener thread
    // Main thread: waits for the opener once, then logs and wires up what it found.
    void finishOpening();
    // The opener's results taken over on the main thread: its log lines, the finished callback.
    void adoptOpened();
    std::filesystem::path resolve(const std::string& path) const;
    bool notHereYet(const std::string& path) const;
    bool openerDone() const { return _opener.joinable() ? _openerDone.load() : _openerJoined; }
    SoundHandle playLater(const std::string& path, const SoundOptions& options, bool voice,
                          std::function<void()> onComplete);
    bool start(int channel, Mix_Chunk* chunk, const std::string& path, const SoundOptions& options);
    void startPending();
    void openNow(); // starts the opener if need be and waits for it
    Mix_Chunk* load(const std::string& path);
    std::string keyOf(const std::string& path) const;
    void dropBeyondBudget(const std::string& keep);
    void collectFinished();
    const Slot* slotOf(SoundHandle handle) const;
    int freeChannel() const;

    std::filesystem::path _installDir;
    // Written by the opener thread only, read after it was joined.
    const MixerLibrary* _mix = nullptr;
    bool _sdlAudio = false;
    bool _mixerOpen = false;
    std::vector<std::string> _openLog;
    std::function<void()> _beforeOpen;
    std::thread _opener;
    std::atomic<bool> _openerDone{false};
    bool _openerJoined = false;
    bool _open = false;
    uint64_t _nextGeneration = 0;
    std::array<Slot, CHANNELS> _slots;
    // What the audio thread reads to tag a report; written before the channel starts.
    std::array<std::atomic<uint64_t>, CHANNELS> _channelGeneration{};
    SoundHandle _voice;
    struct Cached {
        ChunkPtr chunk;
        uint64_t lastUse = 0;
    };
    std::map<std::string, Cached> _chunks;
    uint64_t _uses = 0;
    size_t _cachedBytes = 0;
    size_t _cacheBudget = 16u << 20; // about 90 s of the mixer's stereo sound
    std::mutex _finishedMutex;
    std::vector<Finished> _finished;
    std::vector<std::function<void()>> _due; // completions for the next update
};

} // namespace platform
