#include "RenderProfiles.h"

#include <SDL.h>

#include "engine/GpuTexture.h"

RenderProfile::RenderProfile(const std::string& name, int width, int height) {
    if (name == SOFTWARE) {
        _renderer = engine::Renderer::createSoftware(width, height);
        if (!_renderer) _whyNot = SDL_GetError();
        return;
    }
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's GL driver leaves allocations the leak checker reports; the release run covers this profile.
    _whyNot = "the accelerated profile runs in the release suite only";
    return;
#endif
    static const bool video = SDL_VideoInit("offscreen") == 0; // up for the rest of the run
    if (!video) {
        _whyNot = std::string("no off-screen video driver: ") + SDL_GetError();
        return;
    }
    _window = SDL_CreateWindow("render test", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    SDL_Renderer* sdl = _window ? SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!sdl) {
        _whyNot = std::string("no accelerated renderer: ") + SDL_GetError();
        return;
    }
    _renderer = std::make_unique<engine::Renderer>(platform::RendererPtr(sdl));
}

RenderProfile::~RenderProfile() {
    _renderer.reset(); // drops its textures, then the SDL renderer
    if (_window) SDL_DestroyWindow(_window);
}
