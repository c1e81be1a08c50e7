/*
 * Opens the SDL_mixer shared object at run time and fills a table of function pointers from it.
 * The first load that succeeds publishes the table through an atomic pointer, which loaded() reads
 * without a lock. A load that fails leaves its reason behind, and later calls return that text
 * without trying again.
 */
#include "platform/MixerLibrary.h"

#include <SDL_loadso.h>

#include <atomic>
#include <mutex>

namespace platform {
namespace {

#if defined(_WIN32)
constexpr const char* LIBRARY = "SDL2_mixer.dll";
#elif defined(__APPLE__)
constexpr const char* LIBRARY = "libSDL2_mixer-2.0.0.dylib";
#else
constexpr const char* LIBRARY = "libSDL2_mixer-2.0.so.0";
#endif

std::atomic<const MixerLibrary*> g_loaded{nullptr};

// Deduces the function's type from the field it fills. `missing` keeps the first name that was not
// found, so load can run through the whole list and test that string once at the end.
template <class F> bool resolve(void* object, const char* name, F& fn, std::string& missing) {
    fn = reinterpret_cast<F>(SDL_LoadFunction(object, name));
    if (!fn && missing.empty()) missing = name;
    return fn != nullptr;
}

} // namespace

const MixerLibrary* MixerLibrary::load(std::string& error) {
    static std::mutex m;
    static std::string failure;
    static MixerLibrary table;
    std::lock_guard lock(m);
    if (const MixerLibrary* done = g_loaded.load()) return done;
    if (!failure.empty()) {
        error = failure;
        return nullptr;
    }
    // Kept loaded for the rest of the process: chunks and the mixer's thread live on it.
    void* object = SDL_LoadObject(LIBRARY);
    if (!object) {
        failure = std::string(LIBRARY) + " could not be loaded (" + SDL_GetError() + ")";
        error = failure;
        return nullptr;
    }
    std::string missing;
    // Filled locally, so a library lacking one function leaves the shared table untouched.
    MixerLibrary t;
    resolve(object, "Mix_Init", t.init, missing);
    resolve(object, "Mix_Quit", t.quit, missing);
    resolve(object, "Mix_OpenAudio", t.openAudio, missing);
    resolve(object, "Mix_CloseAudio", t.closeAudio, missing);
    resolve(object, "Mix_QuerySpec", t.querySpec, missing);
    resolve(object, "Mix_AllocateChannels", t.allocateChannels, missing);
    resolve(object, "Mix_ChannelFinished", t.channelFinished, missing);
    resolve(object, "Mix_LoadWAV", t.loadWav, missing);
    resolve(object, "Mix_FreeChunk", t.freeChunk, missing);
    resolve(object, "Mix_PlayChannel", t.playChannel, missing);
    resolve(object, "Mix_HaltChannel", t.haltChannel, missing);
    resolve(object, "Mix_Playing", t.playing, missing);
    resolve(object, "Mix_Volume", t.volume, missing);
    resolve(object, "Mix_SetPanning", t.setPanning, missing);
    if (!missing.empty()) {
        SDL_UnloadObject(object);
        failure = std::string(LIBRARY) + " has no " + missing;
        error = failure;
        return nullptr;
    }
    table = t;
    // Published last: loaded() takes no lock, so the pointer must stay null until the table is
    // complete.
    g_loaded = &table;
    return &table;
}

const MixerLibrary* MixerLibrary::loaded() {
    return g_loaded.load();
}

} // namespace platform
