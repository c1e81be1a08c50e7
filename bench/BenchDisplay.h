#pragma once
#include <SDL.h>

// Video for the benchmarks: the dummy driver when there is no display, and whether an accelerated
// renderer (a GPU, or Mesa's llvmpipe under Xvfb) can be had for the "gpu" runs.
inline bool initBenchVideo() {
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY")) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    const bool accelerated = r != nullptr;
    if (r) SDL_DestroyRenderer(r);
    if (w) SDL_DestroyWindow(w);
    return accelerated;
}
