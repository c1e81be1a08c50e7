#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/AudioPlayer.h"
#include "platform/Clock.h"

namespace platform {

// A silent player for tests and headless runs, with the real player's voice rule and handles. Every
// play is recorded; a play ends after its file's real length on the clock, delivered by `update`
// (the runtime calls it each frame) in order of end time.
class FakeAudioPlayer final : public AudioPlayer {
public:
    static constexpr int CHANNELS = 16;

    struct Play {
        std::string path; // as asked for
        int channel = -1;
        bool voice = false;
        double volume = 1.0;
        double pan = 0.0;
        double startedAt = 0.0; // clock seconds
        double duration = 0.0;  // the file's length
        std::optional<double> stoppedAt;
        bool completed = false;
        bool failed = false; // missing or unreadable: never started
        uint64_t generation = 0;

        double endsAt() const { return startedAt + duration; }
        bool active() const { return !failed && !completed && !stoppedAt; }
        SoundHandle handle() const { return failed ? SoundHandle{} : SoundHandle{channel, generation}; }
    };

    FakeAudioPlayer(const Clock& clock, std::filesystem::path installDir);

    SoundHandle play(const std::string& path, const SoundOptions& options, bool voice,
                     std::function<void()> onComplete) override;
    void stop(SoundHandle handle) override;
    // True from the start until `update` delivers the end, or until stopped.
    bool isPlaying(SoundHandle handle) const override;
    void stopAll() override;
    void update() override;

    // Every play since the start or the last `clear`, failed ones included, in the order asked for.
    const std::vector<Play>& plays() const { return _plays; }
    // The newest record, or an empty one when there is none.
    const Play& lastPlay() const;
    std::vector<Play> playing() const;
    // The voice line playing now, or "".
    std::string voicePath() const;
    // Paths of the plays that started, in order.
    std::vector<std::string> pathsPlayed() const;
    // Forgets the records; sounds still playing go on and complete as usual.
    void clear() { _plays.clear(); }

private:
    struct Current {
        Play play;
        std::function<void()> onComplete;
    };

    SoundHandle fail(Play play, const std::string& reason);
    void end(size_t index, bool completed);
    std::optional<double> lengthOf(const std::filesystem::path& file);
    int freeChannel() const;

    const Clock& _clock;
    std::filesystem::path _installDir;
    std::vector<Play> _plays;
    std::vector<Current> _current;
    std::map<std::string, double> _lengths;
    uint64_t _nextGeneration = 0;
};

} // namespace platform
