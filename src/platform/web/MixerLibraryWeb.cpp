// The browser build links SDL_mixer statically: there is nothing to load.
#include "platform/MixerLibrary.h"

namespace platform {

const MixerLibrary* MixerLibrary::load(std::string&) { return loaded(); }

const MixerLibrary* MixerLibrary::loaded() {
    static const MixerLibrary library{&Mix_Init,      &Mix_Quit,          &Mix_OpenAudio,     &Mix_CloseAudio,
                                      &Mix_QuerySpec, &Mix_AllocateChannels, &Mix_ChannelFinished, &Mix_LoadWAV,
                                      &Mix_FreeChunk, &Mix_PlayChannel,   &Mix_HaltChannel,   &Mix_Playing,
                                      &Mix_Volume,    &Mix_SetPanning};
    return &library;
}

} // namespace platform
