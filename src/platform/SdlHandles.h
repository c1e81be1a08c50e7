#pragma once
#include <SDL.h>

#include <memory>
#include <mutex>

struct Mix_Chunk;

namespace platform {

// Owners of SDL's C handles: each frees its handle exactly once, on every path, and cannot be copied.
struct SdlFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(Mix_Chunk* c) const; // out of line: only the audio code includes SDL_mixer
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlFree>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlFree>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlFree>;
using WindowPtr = std::unique_ptr<SDL_Window, SdlFree>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, SdlFree>;

// A software renderer drawing into its own ARGB8888 surface of width × height: the one set-up the
// headless runtime and off-screen engine renderers share. Destroy the renderer before the surface.
struct SoftwareTarget {
    SurfacePtr surface;
    RendererPtr renderer;
};
// Empty (and SDL_GetError set) on failure.
[[nodiscard]] SoftwareTarget createSoftwareTarget(int width, int height);

// Held around SDL_InitSubSystem, SDL_QuitSubSystem and the hints set before them: SDL's subsystem
// counts are not thread-safe, and the audio device opens on a thread of its own while the window opens.
[[nodiscard]] std::unique_lock<std::mutex> lockSdlInit();

} // namespace platform
