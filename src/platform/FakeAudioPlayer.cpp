/*
 * Stands in for a sound player without making sound: it records what was asked for and lets the
 * clock decide when each sound ends. Every request is logged in one list, and those still sounding
 * are also kept in a second; a generation number links the two records and the caller's handle.
 * Completions happen only in the update call, so time passing alone ends nothing. Stopping a sound
 * drops its completion callback uncalled.
 */
#include "platform/FakeAudioPlayer.h"

#include <algorithm>
#include <utility>

#include "platform/Log.h"
#include "platform/Mp3Info.h"

namespace platform {

FakeAudioPlayer::FakeAudioPlayer(const Clock& clock, std::filesystem::path installDir)
    : _clock(clock), _installDir(std::move(installDir)) {}

SoundHandle FakeAudioPlayer::play(const std::string& path, const SoundOptions& options, bool voice,
                                  std::function<void()> onComplete) {
    // Only one voice sounds at a time. The old one is ended before the new file is checked, so a
    // voice request that then fails still silences it.
    if (voice)
        for (size_t i = 0; i < _current.size(); ++i)
            if (_current[i].play.voice) {
                end(i, false);
                break;
            }
    Play play{path, -1, voice, options.volume, options.pan, _clock.now()};
    play.generation = ++_nextGeneration;
    const std::filesystem::path given(path);
    const std::filesystem::path file = given.is_absolute() ? given : _installDir / given;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return fail(std::move(play), "no such sound file");
    const auto length = lengthOf(file);
    if (!length) return fail(std::move(play), "not a readable sound");
    play.channel = freeChannel();
    if (play.channel < 0) return fail(std::move(play), "no free sound channel");
    play.duration = *length;
    _plays.push_back(play);
    _current.push_back({play, std::move(onComplete)});
    return play.handle();
}

void FakeAudioPlayer::stop(SoundHandle handle) {
    // Channels are reused, so the generation must match too: an old handle cannot stop the sound
    // that later took its channel. A handle that matches nothing is ignored.
    for (size_t i = 0; i < _current.size(); ++i)
        if (_current[i].play.channel == handle.channel && _current[i].play.generation == handle.generation)
            return end(i, false);
}

bool FakeAudioPlayer::isPlaying(SoundHandle handle) const {
    return std::any_of(_current.begin(), _current.end(), [&](const Current& c) {
        return c.play.channel == handle.channel && c.play.generation == handle.generation;
    });
}

void FakeAudioPlayer::stopAll() {
    while (!_current.empty())
        end(_current.size() - 1, false);
}

void FakeAudioPlayer::update() {
    const double now = _clock.now();
    // Due sounds are remembered by generation, not index, because ending one shifts the list and
    // callbacks may change it. Sorting makes late updates complete in order: with ends at 1.5 and
    // 1.0 and an update at 2.0, the 1.0 sound goes first; ties go to the one started earlier.
    std::vector<std::pair<double, uint64_t>> due; // end time, generation
    for (const Current& c : _current)
        if (c.play.endsAt() <= now) due.emplace_back(c.play.endsAt(), c.play.generation);
    std::sort(due.begin(), due.end());
    for (const auto& entry : due) {
        const uint64_t generation = entry.second; // a plain name: clang 14 captures no bindings
        // An earlier completion may have stopped this one (a voice line cutting another).
        const auto it = std::find_if(_current.begin(), _current.end(),
                                     [&](const Current& c) { return c.play.generation == generation; });
        if (it == _current.end()) continue;
        // The callback is moved out before its entry is erased and called after, so it can start a
        // sound on the channel just freed. A sound started there waits for the next update, even
        // if already due.
        std::function<void()> onComplete = std::move(it->onComplete);
        end(size_t(it - _current.begin()), true);
        if (onComplete) onComplete();
    }
}

const FakeAudioPlayer::Play& FakeAudioPlayer::lastPlay() const {
    static const Play none;
    return _plays.empty() ? none : _plays.back();
}

std::vector<FakeAudioPlayer::Play> FakeAudioPlayer::playing() const {
    std::vector<Play> out;
    for (const Current& c : _current)
        out.push_back(c.play);
    return out;
}

std::string FakeAudioPlayer::voicePath() const {
    for (const Current& c : _current)
        if (c.play.voice) return c.play.path;
    return "";
}

std::vector<std::string> FakeAudioPlayer::pathsPlayed() const {
    std::vector<std::string> out;
    for (const Play& p : _plays)
        if (!p.failed) out.push_back(p.path);
    return out;
}

SoundHandle FakeAudioPlayer::fail(Play play, const std::string& reason) {
    debugLog("caught error " + play.path + ": " + reason);
    play.failed = true;
    // Failed requests stay in the log without a channel and never join the current sounds.
    play.channel = -1;
    _plays.push_back(std::move(play));
    return {};
}

// Ends a current play: its record gets the stop time or the completion (records may be cleared).
void FakeAudioPlayer::end(size_t index, bool completed) {
    const uint64_t generation = _current[index].play.generation;
    _current.erase(_current.begin() + std::ptrdiff_t(index));
    // The search runs from the newest record back; if the log was cleared, nothing is found and
    // nothing is marked.
    for (auto p = _plays.rbegin(); p != _plays.rend(); ++p)
        if (p->generation == generation) {
            if (completed)
                p->completed = true;
            else
                p->stoppedAt = _clock.now();
            break;
        }
}

std::optional<double> FakeAudioPlayer::lengthOf(const std::filesystem::path& file) {
    // Normalising lets `a/../b.mp3` and `b.mp3` share one entry. Only successes are cached, so an
    // unreadable file is tried again at the next play, while a known length is kept even if the
    // file changes.
    const std::string key = file.lexically_normal().string();
    if (auto it = _lengths.find(key); it != _lengths.end()) return it->second;
    const auto length = Mp3Info::durationSeconds(file);
    if (length) _lengths.emplace(key, *length);
    return length;
}

int FakeAudioPlayer::freeChannel() const {
    // The lowest free channel wins: with 0 and 2 busy, the result is 1.
    for (int channel = 0; channel < CHANNELS; ++channel)
        if (std::none_of(_current.begin(), _current.end(), [&](const Current& c) { return c.play.channel == channel; }))
            return channel;
    return -1;
}

} // namespace platform
