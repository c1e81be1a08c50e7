#include "platform/SdlHandles.h"

#include "platform/MixerLibrary.h"

#include <algorithm>

namespace platform {

// A chunk exists only once the mixer library was loaded.
void SdlFree::operator()(Mix_Chunk* c) const {
    if (const MixerLibrary* mix = MixerLibrary::loaded()) mix->freeChunk(c);
}

SoftwareTarget createSoftwareTarget(int width, int height) {
    SoftwareTarget t;
    t.surface.reset(
        SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!t.surface) return t;
    t.renderer.reset(SDL_CreateSoftwareRenderer(t.surface.get()));
    if (!t.renderer) {
        t.surface.reset();
        return t;
    }
    SDL_SetRenderDrawBlendMode(t.renderer.get(), SDL_BLENDMODE_BLEND);
    return t;
}

std::unique_lock<std::mutex> lockSdlInit() {
    static std::mutex m; // process-wide, like SDL's own subsystem state
    return std::unique_lock(m);
}

} // namespace platform
