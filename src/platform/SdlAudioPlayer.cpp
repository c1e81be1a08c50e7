#include "platform/SdlAudioPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/MixerLibrary.h"

namespace platform {
namespace {

// The route from the mixer's callback back to the player; atomic because one thread sets it while
// the audio thread reads it.
std::atomic<SdlAudioPlayer*> g_player{nullptr};

// NaN fails the comparison and yields `low`, so a NaN volume becomes silence.
double clamped(double value, double low, double high) {
    return value >= low ? std::min(value, high) : low;
}

// Pan -1..1 to per-side gains 0..255: the far side fades, the near side stays full.
Uint8 sideGain(double pan, double side) {
    // At pan 0.5 the left side (-1) gets 255 * 0.5, rounded to 128, and the right side is capped
    // at 255. The pan must already lie in -1..1, or the product could fall below zero and not fit
    // a Uint8.
    return Uint8(std::lround(255.0 * std::min(1.0, 1.0 + side * pan)));
}

} // namespace

SdlAudioPlayer::SdlAudioPlayer(std::filesystem::path installDir, std::function<void()> beforeOpen, Opening opening)
    : _installDir(std::move(installDir)), _beforeOpen(std::move(beforeOpen)) {
    // Started in the body, when every member the new thread touches has been constructed.
    if (opening == Opening::AtOnce) startOpener();
}

void SdlAudioPlayer::startOpener() {
    if (_opener.joinable() || _openerJoined) return;
#ifdef __EMSCRIPTEN__
    // No threads in the browser build; WebAudio opens in no time, so the mixer opens here.
    if (_beforeOpen) _beforeOpen();
    openOnOpener();
    _openerDone = true;
    adoptOpened();
#else
    _opener = std::thread([this, beforeOpen = std::move(_beforeOpen)] {
        if (beforeOpen) beforeOpen();
        openOnOpener();
        SDL_TLSCleanup(); // this thread's SDL error text: SDL frees it only for threads it made
        _openerDone = true;
    });
#endif
}

// Each stage records its success in a member, and the destructor undoes just the stages that were
// reached. Messages are queued in `_openLog` and logged after the join, on the thread that joins.
void SdlAudioPlayer::openOnOpener() {
    {
        const auto lock = lockSdlInit();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            _openLog.push_back(std::string("audio: no sound device, sounds stay silent (") + SDL_GetError() + ")");
            return;
        }
    }
    _sdlAudio = true;
    std::string error;
    _mix = MixerLibrary::load(error);
    if (!_mix) {
        _openLog.push_back("audio: " + error + ", sounds stay silent");
        return;
    }
    // A missing MP3 decoder is only noted; the mixer still opens for other formats.
    if ((_mix->init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        _openLog.push_back(std::string("audio: no MP3 decoder: ") + Mix_GetError());
    if (_mix->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        _openLog.push_back(std::string("audio: the mixer did not open, sounds stay silent (") + Mix_GetError() + ")");
        return;
    }
    // Must match the size of `_slots`, whose index is the mixer's channel number.
    _mix->allocateChannels(CHANNELS);
    _mixerOpen = true;
}

void SdlAudioPlayer::finishOpening() {
    if (!_opener.joinable()) return;
    _opener.join();
    adoptOpened();
}

void SdlAudioPlayer::adoptOpened() {
    _openerJoined = true;
    for (const auto& line : _openLog) debugLog(line);
    _openLog.clear();
    if (!_mixerOpen) return;
    g_player = this;
    _mix->channelFinished(&SdlAudioPlayer::channelFinished);
    _open = true;
}

void SdlAudioPlayer::startPending() {
    for (int channel = 0; channel < CHANNELS; ++channel) {
        Slot& slot = _slots[size_t(channel)];
        if (!slot.busy || !slot.pending) continue;
        if (_open && notHereYet(slot.path)) continue; // starts when its file arrives
        slot.pending = false;
        // With no device, or a sound that cannot load, it never plays and never completes, as a
        // play asked for then would have returned no handle.
        Mix_Chunk* chunk = _open ? load(slot.path) : nullptr;
        if (!chunk || !start(channel, chunk, slot.path, slot.options)) slot = Slot{};
    }
}

// Can block until the opener ends, so `play` and `update` call it only after `openerDone`. Once
// the device is open, a repeat call merely scans the slots for pending plays.
void SdlAudioPlayer::openNow() {
    startOpener();
    finishOpening();
    startPending();
}

bool SdlAudioPlayer::isOpen() {
    openNow();
    return _open;
}

SdlAudioPlayer::~SdlAudioPlayer() {
    finishOpening();
    if (_open) {
        _mix->channelFinished(nullptr); // takes the audio lock: no report runs after this
        _mix->haltChannel(-1);
        _chunks.clear(); // while the mixer is still open
        _cachedBytes = 0;
    }
    if (_mixerOpen) _mix->closeAudio();
    SdlAudioPlayer* self = this;
    g_player.compare_exchange_strong(self, nullptr);
    if (_sdlAudio) {
        if (_mix) _mix->quit();
        const auto lock = lockSdlInit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Touches no slot, since those belong to the main thread; it just queues channel and generation.
// haltChannel can run this on the calling thread, so do not call it while holding
// `_finishedMutex`.
void SdlAudioPlayer::channelFinished(int channel) {
    SdlAudioPlayer* player = g_player.load();
    if (!player || channel < 0 || channel >= CHANNELS) return;
    const uint64_t generation = player->_channelGeneration[size_t(channel)].load();
    std::lock_guard lock(player->_finishedMutex);
    player->_finished.push_back({channel, generation});
}

SoundHandle SdlAudioPlayer::play(const std::string& path, const SoundOptions& options, bool voice,
                                 std::function<void()> onComplete) {
    if (!openerDone()) return playLater(path, options, voice, std::move(onComplete));
    openNow();
    if (!_open) return {};
    if (voice) {
        stop(_voice);
        _voice = {};
    }
    collectFinished();
    if (notHereYet(path)) {
        // The browser build fetches the package on demand: the sound starts once it is here.
        const SoundHandle handle = playLater(path, options, voice, std::move(onComplete));
        if (handle.channel >= 0) files::whenAvailable({resolve(path)}, [this] { startPending(); });
        return handle;
    }
    Mix_Chunk* chunk = load(path);
    if (!chunk) return {};
    const int channel = freeChannel();
    if (channel < 0) {
        debugLog("caught error " + path + ": no free sound channel");
        return {};
    }
    Slot& slot = _slots[size_t(channel)];
    slot = Slot{++_nextGeneration, true, false, std::move(onComplete)};
    slot.path = path; // the cache keeps its sound while it plays
    if (!start(channel, chunk, path, options)) {
        slot = Slot{};
        return {};
    }
    const SoundHandle handle{channel, slot.generation};
    if (voice) _voice = handle;
    return handle;
}

SoundHandle SdlAudioPlayer::playLater(const std::string& path, const SoundOptions& options, bool voice,
                                      std::function<void()> onComplete) {
    if (voice) {
        stop(_voice);
        _voice = {};
    }
    // Nothing has played yet: a channel is free when no earlier request holds it.
    int channel = 0;
    // Looks at the slots alone, unlike `freeChannel`, because `_mix` belongs to the opener until
    // it is joined.
    while (channel < CHANNELS && _slots[size_t(channel)].busy)
        ++channel;
    if (channel == CHANNELS) {
        debugLog("caught error " + path + ": no free sound channel");
        return {};
    }
    Slot& slot = _slots[size_t(channel)];
    slot = Slot{++_nextGeneration, true, false, std::move(onComplete)};
    slot.pending = true;
    // The file is not looked at yet: a missing one shows up in `startPending`, which empties the
    // slot and so makes the handle stale.
    slot.path = path;
    slot.options = options;
    const SoundHandle handle{channel, slot.generation};
    if (voice) _voice = handle;
    return handle;
}

// The channel's slot is set already; false (logged) when the mixer refuses the play.
bool SdlAudioPlayer::start(int channel, Mix_Chunk* chunk, const std::string& path, const SoundOptions& options) {
    // Stored before playChannel so that even a very short sound is reported under its own
    // generation.
    _channelGeneration[size_t(channel)].store(_slots[size_t(channel)].generation);
    _mix->volume(channel, int(std::lround(clamped(options.volume, 0.0, 1.0) * MIX_MAX_VOLUME)));
    const double pan = clamped(options.pan, -1.0, 1.0);
    _mix->setPanning(channel, sideGain(pan, -1.0), sideGain(pan, 1.0));
    if (_mix->playChannel(channel, chunk, 0) < 0) {
        debugLog("caught error " + path + ": " + Mix_GetError());
        return false;
    }
    return true;
}

void SdlAudioPlayer::stop(SoundHandle handle) {
    // Handles that are stale, invalid or already stopped are ignored.
    if (!slotOf(handle) || _slots[size_t(handle.channel)].stopped) return;
    Slot& slot = _slots[size_t(handle.channel)];
    if (slot.pending) {
        slot = Slot{}; // never started: no report will come to free it
        return;
    }
    // Marked before the halt, and left busy so the channel is not reused until the report is
    // collected.
    slot.stopped = true;
    slot.onComplete = nullptr;
    _mix->haltChannel(handle.channel); // its report arrives as usual and is dropped as stopped
}

// A pending play counts as playing, and testing that first keeps `_mix` unused before the device
// is open. The answer can turn false before the completion has run in `update`.
bool SdlAudioPlayer::isPlaying(SoundHandle handle) const {
    const Slot* slot = slotOf(handle);
    return slot && !slot->stopped && (slot->pending || _mix->playing(handle.channel) != 0);
}

void SdlAudioPlayer::stopAll() {
    for (int channel = 0; channel < CHANNELS; ++channel)
        if (_slots[size_t(channel)].busy) stop({channel, _slots[size_t(channel)].generation});
    _voice = {};
}

void SdlAudioPlayer::update() {
    // Until the device is open nothing plays, so there is nothing to collect: never wait here.
    if (!openerDone()) return;
    openNow();
    collectFinished();
    std::vector<std::function<void()>> due;
    // Swapped out so that a callback calling `play` cannot grow the vector being walked;
    // completions collected meanwhile run at the next update.
    due.swap(_due);
    for (auto& fn : due)
        fn(); // may start new plays: they collect into a fresh `_due`
}

void SdlAudioPlayer::finishNow(SoundHandle handle) {
    if (const Slot* early = slotOf(handle); early && early->pending) openNow();
    // Looked up again because opening may have emptied the slot when its sound failed to load.
    // `stopped` stays false, so the completion still runs at a later update.
    const Slot* slot = slotOf(handle);
    if (slot && !slot->stopped) _mix->haltChannel(handle.channel);
}

std::optional<double> SdlAudioPlayer::decodedSeconds(const std::string& path) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_Chunk* chunk = isOpen() ? load(path) : nullptr;
    if (!chunk || _mix->querySpec(&rate, &format, &channels) == 0) return std::nullopt;
    // The chunk is held in the mixer's output format: at 44100 Hz, 2 channels and 16 bits this is
    // 176400 bytes a second, so 352800 bytes last 2 seconds.
    const double bytesPerSecond = double(rate) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    return double(chunk->alen) / bytesPerSecond;
}

std::filesystem::path SdlAudioPlayer::resolve(const std::string& path) const {
    const std::filesystem::path given(path);
    return given.is_absolute() ? given : _installDir / given;
}

std::string SdlAudioPlayer::keyOf(const std::string& path) const {
    return resolve(path).lexically_normal().string();
}

// An empty packaged sound is one the browser build has not fetched yet.
bool SdlAudioPlayer::notHereYet(const std::string& path) const {
    if (!files::packageFetchedOnDemand()) return false;
    if (_chunks.count(keyOf(path))) return false;
    std::error_code ec;
    return std::filesystem::file_size(resolve(path), ec) == 0 && !ec;
}

Mix_Chunk* SdlAudioPlayer::load(const std::string& path) {
    const std::string key = keyOf(path);
    const std::filesystem::path file = key;
    if (auto it = _chunks.find(key); it != _chunks.end()) {
        it->second.lastUse = ++_uses;
        return it->second.chunk.get();
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        debugLog("caught error " + path + ": no such sound file");
        return nullptr;
    }
    ChunkPtr chunk(_mix->loadWav(file.c_str()));
    if (!chunk) {
        debugLog("caught error " + path + ": " + Mix_GetError());
        return nullptr;
    }
    _cachedBytes += chunk->alen;
    Mix_Chunk* loaded = chunk.get();
    _chunks.emplace(key, Cached{std::move(chunk), ++_uses});
    dropBeyondBudget(key);
    return loaded;
}

// Every line the voice ever said would stay decoded (tens of MB over a few workouts): past the budget
// the least recently played go, never one a channel holds.
void SdlAudioPlayer::dropBeyondBudget(const std::string& keep) {
    while (_cachedBytes > _cacheBudget) {
        auto oldest = _chunks.end();
        for (auto it = _chunks.begin(); it != _chunks.end(); ++it) {
            if (it->first == keep) continue;
            const bool held = std::any_of(_slots.begin(), _slots.end(),
                                          [&](const Slot& s) { return s.busy && keyOf(s.path) == it->first; });
            if (!held && (oldest == _chunks.end() || it->second.lastUse < oldest->second.lastUse)) oldest = it;
        }
        if (oldest == _chunks.end()) return;
        _cachedBytes -= oldest->second.chunk->alen;
        _chunks.erase(oldest);
    }
}

// A channel is reused only after its end was collected, so every report belongs to the play whose
// generation it carries; the generation check is what keeps a late report from ending a newer play.
void SdlAudioPlayer::collectFinished() {
    std::vector<Finished> reports;
    {
        std::lock_guard lock(_finishedMutex);
        // Swapped under the lock so the audio thread is held up only briefly.
        reports.swap(_finished);
    }
    for (const Finished& report : reports) {
        Slot& slot = _slots[size_t(report.channel)];
        if (!slot.busy || slot.generation != report.generation) continue;
        if (!slot.stopped && slot.onComplete) _due.push_back(std::move(slot.onComplete));
        slot.busy = false;
        slot.onComplete = nullptr;
        if (_voice.channel == report.channel && _voice.generation == report.generation) _voice = {};
    }
}

// A handle is valid only while its slot is busy with the same generation; anything older gives
// null.
const SdlAudioPlayer::Slot* SdlAudioPlayer::slotOf(SoundHandle handle) const {
    if (handle.channel < 0 || handle.channel >= CHANNELS) return nullptr;
    const Slot& slot = _slots[size_t(handle.channel)];
    return slot.busy && slot.generation == handle.generation ? &slot : nullptr;
}

// Needs a loaded mixer, which `play` ensures by checking `_open` first. Both tests count: a silent
// channel may still have an uncollected end.
int SdlAudioPlayer::freeChannel() const {
    for (int channel = 0; channel < CHANNELS; ++channel)
        if (!_slots[size_t(channel)].busy && _mix->playing(channel) == 0) return channel;
    return -1;
}

} // namespace platform
