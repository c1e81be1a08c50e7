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
    // The window exists; the one resize follows at once. The stage keeps that size for the whole run:
    // a window that changes size shows it scaled, keeping its aspect ratio.
    virtual void start(Runtime& runtime) = 0;
    virtual void resize(int width, int height) = 0;
    // After the first resize: the renderer frames are drawn with. A window makes it only then, so
    // start-up work begun in the resize that needs no renderer overlaps its creation. No frame runs before.
    virtual void rendererReady(SDL_Renderer* renderer) = 0;
    virtual void touch(int id, TouchPhase phase, float x, float y) = 0;
    virtual void key(int keyCode) = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual void advance(double seconds) = 0;
    virtual void render(SDL_Renderer* renderer) = 0;
    // The rendered frame is on the screen (windows only).
    virtual void presented() {}
    // False when nothing drawn changed since the last render: the runtime then neither draws nor presents.
    virtual bool needsRender() const { return true; }
    // True while start-up is underway: a window then takes finished background work as it comes
    // rather than at the next frame, so the first screen waits for no frame tick.
    virtual bool isStartingUp() const { return false; }
    virtual bool saveScreenshot(const std::filesystem::path& file) = 0;
    // The user closed the window or the session asked the app to end (SIGTERM, SIGINT, SIGHUP): the
    // last call before the process leaves, for what must be stored first.
    virtual void quitting() {}
};

} // namespace platform
