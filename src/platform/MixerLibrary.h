#pragma once
#include <SDL_mixer.h>

#include <string>

namespace platform {

// SDL_mixer, loaded by the sound opener rather than linked: the library and the decoders and
// synthesisers it pulls in (a dozen more libraries) would otherwise be mapped and relocated before
// main, on the way to the window's first screen. Types come from its header; calls go through here.
struct MixerLibrary {
    decltype(&Mix_Init) init = nullptr;
    decltype(&Mix_Quit) quit = nullptr;
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_QuerySpec) querySpec = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_ChannelFinished) channelFinished = nullptr;
    decltype(&Mix_LoadWAV) loadWav = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannel) playChannel = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_SetPanning) setPanning = nullptr;

    // Loads the library once (any thread; later calls return the same answer). Null when it or one
    // of its functions is missing, with the reason in `error`.
    static const MixerLibrary* load(std::string& error);
    // The loaded library, or null before a successful load.
    static const MixerLibrary* loaded();
};

} // namespace platform
