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
    // The window and renderer exist; the one resize follows at once. The stage keeps that size for the
    // whole run: a window that changes size shows it scaled, keeping its aspect ratio.
    virtual void start(Runtime& runtime) = 0;
    virtual void resize(int width, int height) = 0;
    virtual void touch(int id, TouchPhase phase, float x, float y) = 0;
    virtual void key(int keyCode) = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual void advance(double seconds) = 0;
    virtual void render(SDL_Renderer* renderer) = 0;
    // False when nothing drawn changed since the last render: the runtime then neither draws nor presents.
    virtual bool needsRender() const { return true; }
    // False while start-up has nothing worth a first picture yet: the window waits for it (a while
    // at most) instead of presenting an empty stage.
    virtual bool readyToShow() const { return true; }
    virtual bool saveScreenshot(const std::filesystem::path& file) = 0;
};

} // namespace platform
