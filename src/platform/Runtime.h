#pragma once
#include <SDL.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/RuntimeClient.h"
#include "platform/RuntimeOptions.h"

namespace platform {

// The window (or, headless, an off-screen software target), the frame loop and input.
// A frame: input → background completions → timers → sound completions → advance → render.
class Runtime {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;
    static constexpr int MAX_HEADLESS_SIZE = 4096;

    Runtime(RuntimeOptions options, Platform& platform);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Creates the window and renderer. On failure `error` says why (no display → name --headless).
    bool open(std::string& error);
    // Starts the client and runs until the app exits: the real loop, or the script when one was given.
    int run(RuntimeClient& client);

    // Headless stepping, used by scripts and tests.
    void attach(RuntimeClient& client);
    void step();
    void advance(double seconds);
    void resizeStage(int width, int height);
    void injectTouch(int id, TouchPhase phase, float x, float y);
    void injectKey(int keyCode);
    bool screenshot(const std::filesystem::path& file);
    // One window-system event, handled as the real loop handles it.
    void handle(const SDL_Event& e);

    SDL_Renderer* renderer() const { return _renderer; }
    int width() const { return _width; }
    int height() const { return _height; }
    bool headless() const { return _options.headless; }
    Platform& platform() { return _platform; }
    const RuntimeOptions& options() const { return _options; }
    uint64_t frameCount() const { return _frames; }

private:
    bool openWindow(std::string& error);
    bool openHeadless(std::string& error);
    void frame(double seconds, bool draw);
    void setActive(bool active);
    void updateOutputSize();
    void setHeadlessSize(int width, int height);
    void toggleFullscreen();
    int touchIdFor(SDL_FingerID finger);

    RuntimeOptions _options;
    Platform& _platform;
    RuntimeClient* _client = nullptr;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr; // headless target
    int _width = 0, _height = 0;
    bool _active = true;
    bool _mouseDown = false;
    bool _quit = false;
    uint64_t _frames = 0;
    std::map<SDL_FingerID, int> _fingers;
    int _nextTouchId = 1;
    bool _sdlStarted = false;
    bool _controllersStarted = false;
    std::vector<SDL_GameController*> _controllers;
};

} // namespace platform
