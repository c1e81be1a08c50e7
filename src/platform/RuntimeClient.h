#pragma once
#include <filesystem>

struct SDL_Renderer;

namespace platform {

class Runtime;

enum class TouchPhase { Began, Moved, Ended };

// The key code the app sees for the back key (Escape on the desktop, AC_BACK on Android).
constexpr int KEY_BACK = 0x1000016;

// What the runtime drives: the app's entry component. Calls arrive on the main thread in the
// frame's order: input, then (after timers and sound completions) advance, then render.
class RuntimeClient {
public:
    virtual ~RuntimeClient() = default;
    // The window and renderer exist; the first resize follows at once.
    virtual void start(Runtime& runtime) = 0;
    virtual void resize(int width, int height) = 0;
    virtual void touch(int id, TouchPhase phase, float x, float y) = 0;
    virtual void key(int keyCode) = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual void advance(double seconds) = 0;
    virtual void render(SDL_Renderer* renderer) = 0;
    virtual bool saveScreenshot(const std::filesystem::path& file) = 0;
};

} // namespace platform
