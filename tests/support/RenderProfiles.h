#pragma once
#include <memory>
#include <string>

#include "engine/Renderer.h"

struct SDL_Window;

// The renderers a picture must look the same on: SDL's software renderer, and an accelerated one
// (OpenGL through the off-screen video driver, which needs no display). The accelerated one is
// null, with a reason, where the machine has none.
class RenderProfile {
public:
    static constexpr const char* SOFTWARE = "software";
    static constexpr const char* ACCELERATED = "accelerated";

    RenderProfile(const std::string& name, int width, int height);
    ~RenderProfile();
    RenderProfile(const RenderProfile&) = delete;
    RenderProfile& operator=(const RenderProfile&) = delete;

    engine::Renderer* renderer() const { return _renderer.get(); }
    const std::string& whyNot() const { return _whyNot; }

private:
    SDL_Window* _window = nullptr;
    std::unique_ptr<engine::Renderer> _renderer;
    std::string _whyNot;
};
