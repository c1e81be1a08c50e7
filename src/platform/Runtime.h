#pragma once
#include <SDL.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/SdlHandles.h"
#include "platform/RuntimeClient.h"
#include "platform/RuntimeOptions.h"

namespace platform {

// The window (or, headless, an off-screen software target), the frame loop and input.
// A frame: input → background completions → timers → sound completions → advance → render.
// The stage is laid out once, at the size the window has at start-up; afterwards the window shows it
// scaled to fit, keeping its aspect ratio, with bars in the stage colour, and mouse and touch
// positions arrive in stage coordinates through the same transform. Frames are paced at 60 a second;
// one whose client has nothing new to show is neither drawn nor presented.
class Runtime {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;
    static constexpr int MAX_HEADLESS_SIZE = 4096;

    Runtime(RuntimeOptions options, Platform& platform);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Creates the window (headless: the off-screen target and its renderer). On failure `error`
    // says why (no display → name --headless).
    bool open(std::string& error);
    // Starts the client and runs until the app exits: the real loop, or the script when one was given.
    int run(RuntimeClient& client);

    // Stepping, used by scripts and tests. Headless, advance runs whole 60 Hz frames on the virtual
    // clock at once; in a window it runs the real loop for that much wall-clock time.
    // Starts the client and, in a window, then makes the renderer; false (logged) when none can be made.
    bool attach(RuntimeClient& client);
    void step();
    void advance(double seconds);
    // One turn of the window's loop, for a host that owns the loop (the browser's animation frames):
    // input, then a frame of the time that passed. On a virtual clock time moves only through
    // advance, and a turn only draws what changed.
    void tick();
    // A new window (or, headless, view) size; the stage keeps its size and is shown scaled to fit,
    // with bars of the stage's colour on the other sides (letterboxed).
    void resizeStage(int width, int height);
    // A touch at a stage point (outside the stage: in a bar).
    void injectTouch(int id, TouchPhase phase, float x, float y);
    // A touch at a point of the view (the window), mapped to the stage as the letterbox places it.
    void injectViewTouch(int id, TouchPhase phase, float x, float y);
    void injectKey(int keyCode);
    bool screenshot(const std::filesystem::path& file);
    // Brings the window to the front (restored if minimised), for a second start that handed over.
    void raiseWindow();
    // One window-system event, handled as the real loop handles it.
    void handle(const SDL_Event& e);
    // The window was closed or a termination signal came: the loop and a script end.
    bool quitRequested() const { return _quit; }

    SDL_Renderer* renderer() const { return _renderer; }
    // The stage: always landscape (see landscapeStage), whatever the window's shape.
    int width() const { return _width; }
    int height() const { return _height; }
    // The window's (headless: the view's) size the stage is letterboxed into.
    int viewWidth() const { return _viewWidth; }
    int viewHeight() const { return _viewHeight; }
    // The stage laid out for a window of that size: the window's own size when it is landscape enough
    // (4:3 or wider), else 16:9 at the window's width, shown with bars above and below.
    static void landscapeStage(int viewWidth, int viewHeight, int& width, int& height);
    bool headless() const { return _options.headless; }
    Platform& platform() { return _platform; }
    const RuntimeOptions& options() const { return _options; }
    uint64_t frameCount() const { return _frames; }
    uint64_t presentCount() const { return _presents; }

    // Starts SDL's video for a window run ahead of the runtime, which then takes it over. Meant for
    // the very start of the program, before any other thread exists: it sets an environment variable
    // around SDL's start. False (with the reason) when no display opens.
    static bool startVideo(std::string& error);

private:
    bool openWindow(std::string& error);
    // SDL's video, events and game-controller subsystems, with the hints they read.
    bool startSdl(std::string& error);
    bool openHeadless(std::string& error);
    // The end of run: the client stores what must survive a quit, then a headless run ended by a
    // signal ends as that signal ends a process.
    int finish(int code);
    void frame(double seconds, bool draw);
    void draw();
    // The window's frame loop for `seconds` of wall-clock time (negative: until the app ends).
    void loop(double seconds);
    // Handles input until `deadline` on the clock, without spinning; `exact` returns no earlier.
    void waitUntil(double deadline, bool exact);
    void setActive(bool active);
    bool createWindowRenderer(std::string& error);
    void toggleFullscreen();
    int touchIdFor(SDL_FingerID finger);

    RuntimeOptions _options;
    Platform& _platform;
    RuntimeClient* _client = nullptr;
    // Members go in reverse: the renderer before the window or the headless surface.
    WindowPtr _windowOwner;
    SoftwareTarget _headless;
    RendererPtr _rendererOwner;
    SDL_Window* _window = nullptr;     // _windowOwner's
    SDL_Renderer* _renderer = nullptr; // _rendererOwner's or _headless's
    int _width = 0, _height = 0;
    int _viewWidth = 0, _viewHeight = 0;
    bool _active = true;
    bool _mouseDown = false;
    bool _quit = false;
    uint64_t _frames = 0;
    uint64_t _presents = 0;
    uint32_t _wakeEvent = 0; // pushed by finished background work while the client starts up
    double _lastTick = -1.0; // tick's previous turn on the clock
    bool _redraw = true; // the window lost its picture (exposed, resized): draw even if nothing changed
    std::map<SDL_FingerID, int> _fingers;
    int _nextTouchId = 1;
    bool _sdlStarted = false;
    bool _controllersStarted = false;
    std::vector<SDL_GameController*> _controllers;
};

} // namespace platform
