#include "platform/Runtime.h"

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/Keys.h"
#include "platform/Log.h"
#include "platform/ScriptRunner.h"

namespace platform {

Runtime::Runtime(RuntimeOptions options, Platform& platform) : _options(std::move(options)), _platform(platform) {}

Runtime::~Runtime() {
    if (_wakeEvent) _platform.tasks().setOnReady({});
    _rendererOwner.reset();
    _headless = {};
    _windowOwner.reset();
    for (SDL_GameController* pad : _controllers) SDL_GameControllerClose(pad);
    const auto lock = lockSdlInit();
    if (_controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Runtime::open(std::string& error) { return _options.headless ? openHeadless(error) : openWindow(error); }

bool Runtime::openWindow(std::string& error) {
    if (!startSdl(error)) return false;
    // With no X or Wayland, SDL falls back to drivers that show nothing; that is no display for a person.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((!asked || !*asked) && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        error = "no display found (no X11 or Wayland session). Run with --headless to use Tapdown without a window.";
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (_options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _windowOwner.reset(SDL_CreateWindow("Tapdown", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _options.width,
                                        _options.height, flags));
    _window = _windowOwner.get();
    if (!_window) {
        error = std::string("the window could not be created (") + SDL_GetError() +
                "). Run with --headless to use Tapdown without a window.";
        return false;
    }
    // The stage is laid out in landscape for the window's pixel size; the renderer comes after the
    // client's start (attach).
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(_window, &w, &h);
    _viewWidth = w > 0 ? w : _options.width;
    _viewHeight = h > 0 ? h : _options.height;
    landscapeStage(_viewWidth, _viewHeight, _width, _height);
    // While the client starts up, finished background work wakes the loop instead of waiting for a frame.
    _wakeEvent = SDL_RegisterEvents(1);
    if (_wakeEvent == uint32_t(-1)) {
        _wakeEvent = 0;
    } else {
        const uint32_t type = _wakeEvent;
        _platform.tasks().setOnReady([type] {
            SDL_Event wake{};
            wake.type = type;
            SDL_PushEvent(&wake);
        });
    }
    return true;
}

bool Runtime::createWindowRenderer(std::string& error) {
    _rendererOwner.reset(SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!_rendererOwner) {
        debugLog(std::string("accelerated renderer unavailable (") + SDL_GetError() + "); using software");
        _rendererOwner.reset(SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE));
    }
    _renderer = _rendererOwner.get();
    if (!_renderer) {
        error = std::string("no renderer could be created: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_renderer, &info) == 0)
        debugLog(std::string("renderer: ") + info.name + " on " + SDL_GetCurrentVideoDriver());
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    // The stage keeps the size it started with; SDL letterboxes it into the window and maps mouse and
    // touch back (a point in a bar maps to outside the stage).
    SDL_RenderSetLogicalSize(_renderer, _width, _height);
    return true;
}

namespace {
// SDL's video as started by Runtime::startVideo, waiting for the runtime that takes it over.
struct EarlyVideo {
    bool started = false, controllers = false;
};
EarlyVideo& earlyVideo() {
    static EarlyVideo v;
    return v;
}

bool initVideo(std::string& error, bool& controllers, bool withoutCompose) {
    const auto lock = lockSdlInit();
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0"); // a touch is never also a mouse press
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    int started = 0;
#if defined(__linux__)
    // The app takes no text input, so the X input method SDL opens needs no compose table; libX11
    // would otherwise parse the locale's (half a megabyte, a character at a time) here. Only for
    // this call: the user's setting is back before anything the app starts could inherit it.
    const bool composeSet = !withoutCompose || std::getenv("XCOMPOSEFILE") != nullptr;
    if (!composeSet) setenv("XCOMPOSEFILE", "/dev/null", 1);
    started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!composeSet) unsetenv("XCOMPOSEFILE");
#else
    (void)withoutCompose;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
#endif
    if (started != 0) {
        error = std::string("no display could be opened (") + SDL_GetError() +
                "). Run with --headless to use Tapdown without a window.";
        return false;
    }
    // Game controllers count too (the south button); without the subsystem the app simply has none.
    controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return true;
}
} // namespace

bool Runtime::startVideo(std::string& error) {
    EarlyVideo& v = earlyVideo();
    if (v.started) return true;
    v.started = initVideo(error, v.controllers, true);
    return v.started;
}

bool Runtime::startSdl(std::string& error) {
    EarlyVideo& v = earlyVideo();
    if (v.started) {
        _sdlStarted = true;
        _controllersStarted = v.controllers;
        v = {};
        return true;
    }
    // Threads may run by now, and the environment is not theirs to see change: SDL starts as it is.
    _sdlStarted = initVideo(error, _controllersStarted, false);
    return _sdlStarted;
}

void Runtime::landscapeStage(int viewWidth, int viewHeight, int& width, int& height) {
    width = std::max(viewWidth, 1);
    height = std::max(viewHeight, 1);
    if (width * 3 >= height * 4) return;
    height = std::max(1, int(std::lround(width * 9.0 / 16.0)));
}

bool Runtime::openHeadless(std::string& error) {
    // One target of the stage's size for the whole run: the stage keeps its start-up size, laid out
    // in landscape for the start-up view as in a window.
    _viewWidth = std::clamp(_options.width, 1, MAX_HEADLESS_SIZE);
    _viewHeight = std::clamp(_options.height, 1, MAX_HEADLESS_SIZE);
    landscapeStage(_viewWidth, _viewHeight, _width, _height);
    _headless = createSoftwareTarget(_width, _height);
    _renderer = _headless.renderer.get();
    if (!_renderer) {
        error = std::string("the off-screen renderer could not be created: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool Runtime::attach(RuntimeClient& client) {
    _client = &client;
    _client->start(*this);
    _client->resize(_width, _height);
    // Made only now in a window: its 50 ms or so of driver set-up overlap the start-up work the
    // client has begun (timers due meanwhile run in the first frame, background work goes on).
    if (!_renderer) {
        std::string error;
        if (!createWindowRenderer(error)) {
            debugLog("tapdown: " + error);
            return false;
        }
    }
    _client->rendererReady(_renderer);
    return true;
}

namespace {
// Set by a termination signal in a headless run (a window gets SDL's handler, which sends SDL_QUIT).
volatile std::sig_atomic_t g_terminationSignal = 0;
void onTermination(int signal) { g_terminationSignal = signal; }

void catchTermination() {
    struct sigaction catcher{};
    catcher.sa_handler = onTermination;
    sigemptyset(&catcher.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &catcher, nullptr);
}
} // namespace

int Runtime::run(RuntimeClient& client) {
    if (_options.headless) catchTermination();
    if (!attach(client)) return 1;
    if (!_options.headless) _platform.device().keepAwake(true);
    if (!_options.script.empty()) {
        ScriptRunner runner(*this);
        return finish(runner.run(_options.script));
    }
    if (_options.headless) {
        // Nothing to replay: start up, show one frame and leave.
        advance(1.0);
        return finish(0);
    }
    loop(-1);
    return finish(0);
}

int Runtime::finish(int code) {
    if (g_terminationSignal) _quit = true;
    if (_quit && _client) _client->quitting();
    if (const int signal = g_terminationSignal) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    return code;
}

void Runtime::loop(double seconds) {
    Clock& clock = _platform.clock();
    const double start = clock.now();
    double last = start;
    while (!_quit && !_platform.device().exitRequested()) {
        const double now = clock.now();
        if (seconds >= 0 && now - start >= seconds) break;
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handle(e);
        if (_quit) break;
        frame(std::clamp(now - last, 0.0, 0.25), _active);
        last = now;
        // A stopped renderer idles at 20 frames a second; a vsync present may already have waited.
        const double next = now + (_active ? FRAME_SECONDS : 0.05);
        // While the client starts up, a timer due sooner (the locale loader's 1 ms steps) is taken
        // when it falls due, not at the next frame tick.
        const double due = _client && _client->isStartingUp() ? _platform.timers().nextDue() : -1.0;
        if (due >= 0 && due < next) waitUntil(due, true);
        else waitUntil(next, false);
    }
}

void Runtime::waitUntil(double deadline, bool exact) {
    Clock& clock = _platform.clock();
    for (;;) {
        const double left = deadline - clock.now();
        // A frame may start up to a millisecond early; a timer is not taken before it is due.
        if (left < (exact ? 0.0 : 0.001) || _quit) return;
        const int ms = std::max(1, exact ? int(std::ceil(left * 1000)) : int(left * 1000));
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, ms)) continue;
        if (_wakeEvent && e.type == _wakeEvent) {
            if (_client && _client->isStartingUp()) return; // start-up work is ready: take it now
            continue;
        }
        handle(e);
    }
}

void Runtime::frame(double seconds, bool draw) {
    auto& tasks = _platform.tasks();
    if (_platform.isVirtualTime()) {
        tasks.drain();
        _platform.virtualClock()->advanceBy(seconds);
    } else {
        tasks.pump();
    }
    if (_wakeEvent && _client && !_client->isStartingUp()) {
        _platform.tasks().setOnReady({}); // started: frames come at their pace again
        _wakeEvent = 0;
    }
    _platform.timers().deliverDue();
    _platform.audio().update();
    if (_client) _client->advance(seconds);
    ++_frames;
    if (draw) this->draw();
}

void Runtime::draw() {
    if (_client && _renderer && (_redraw || _client->needsRender())) {
        _client->render(_renderer);
        if (_window) {
            SDL_RenderPresent(_renderer);
            _client->presented();
        }
        _redraw = false;
        ++_presents;
    }
}

void Runtime::step() { frame(FRAME_SECONDS, false); }

void Runtime::tick() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e);
    if (_platform.isVirtualTime()) {
        if (_active) draw();
        return;
    }
    Clock& clock = _platform.clock();
    const double now = clock.now();
    frame(_lastTick < 0 ? FRAME_SECONDS : std::clamp(now - _lastTick, 0.0, 0.25), _active);
    _lastTick = now;
    // While the client starts up, its short timers (the locale loader's 1 ms steps) and finished
    // work are taken within this turn rather than one animation frame each.
    const double until = now + 0.010;
    while (_client && _client->isStartingUp() && clock.now() < until) {
        const double due = _platform.timers().nextDue();
        if (_platform.tasks().pending() == 0 && (due < 0 || due > until)) break;
        frame(0.0, false);
    }
}

void Runtime::advance(double seconds) {
    if (_window && !_platform.isVirtualTime()) {
        loop(seconds);
        // As headless: background loading finishes before the next step, so a replay in a window
        // does the same on a slow or busy machine.
        while (_platform.tasks().pending() > 0 && !_quit && !_platform.device().exitRequested())
            loop(0.05);
        return;
    }
    // Whole frames at 60 Hz; a remainder below half a frame is dropped so scripts stay on the grid.
    const auto frames = int64_t(seconds / FRAME_SECONDS + 0.5);
    for (int64_t i = 0; i < frames && !_platform.device().exitRequested(); ++i) {
        if (g_terminationSignal) {
            _quit = true;
            break;
        }
        step();
    }
    _platform.tasks().drain();
}

void Runtime::resizeStage(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (_window) {
        SDL_SetWindowSize(_window, width, height);
    } else {
        // As a window does: the stage keeps its layout and is letterboxed into the new view, which
        // screenshots show and script touches are given in.
        _viewWidth = std::min(width, MAX_HEADLESS_SIZE);
        _viewHeight = std::min(height, MAX_HEADLESS_SIZE);
        debugLog("view " + std::to_string(_viewWidth) + "x" + std::to_string(_viewHeight) + "; the " +
                 std::to_string(_width) + "x" + std::to_string(_height) + " stage is letterboxed into it");
    }
    _redraw = true;
}

void Runtime::injectTouch(int id, TouchPhase phase, float x, float y) {
    if (_client) _client->touch(id, phase, x, y);
}

void Runtime::injectViewTouch(int id, TouchPhase phase, float x, float y) {
    int vw = _viewWidth, vh = _viewHeight;
    if (_window) SDL_GetWindowSizeInPixels(_window, &vw, &vh);
    if (vw <= 0 || vh <= 0 || _width <= 0 || _height <= 0) return injectTouch(id, phase, x, y);
    const float scale = std::min(float(vw) / float(_width), float(vh) / float(_height));
    const float left = (float(vw) - float(_width) * scale) / 2, top = (float(vh) - float(_height) * scale) / 2;
    injectTouch(id, phase, (x - left) / scale, (y - top) / scale);
}

void Runtime::injectKey(int keyCode) {
    if (_client) _client->key(keyCode);
}

bool Runtime::screenshot(const std::filesystem::path& file) {
    if (!_client || !_renderer) return false;
    _client->render(_renderer);
    return _client->saveScreenshot(file);
}

int Runtime::touchIdFor(SDL_FingerID finger) {
    auto it = _fingers.find(finger);
    if (it != _fingers.end()) return it->second;
    const int id = _nextTouchId++;
    _fingers[finger] = id;
    return id;
}

void Runtime::setActive(bool active) {
    if (active == _active) return;
    _active = active;
    _redraw = _redraw || active; // back from the background: show the current picture at once
    if (!_client) return;
    if (active) _client->activate();
    else _client->deactivate();
}

void Runtime::raiseWindow() {
    if (!_window) return;
    if (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(_window);
    SDL_RaiseWindow(_window);
    _redraw = true;
}

void Runtime::toggleFullscreen() {
    if (!_window) return;
    const bool full = SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        debugLog(std::string("full screen cannot be toggled: ") + SDL_GetError());
    else
        debugLog(full ? "windowed" : "full screen");
    _redraw = true;
}

void Runtime::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        _quit = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        setActive(false);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        setActive(true);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Screenshots show the window as it now is.
            if (_window) SDL_GetWindowSizeInPixels(_window, &_viewWidth, &_viewHeight);
            [[fallthrough]];
        case SDL_WINDOWEVENT_EXPOSED:
            // SDL fits the stage into the new size itself; the picture only has to be drawn again.
            _redraw = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            setActive(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            setActive(true);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        // A held key or pedal counts once.
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F11) toggleFullscreen();
        else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) injectKey(KEY_BACK);
        else injectKey(int(e.key.keysym.sym));
        break;
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) _controllers.push_back(pad);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) injectKey(keys::GAMEPAD_SOUTH);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
        if (e.type == SDL_MOUSEMOTION ? e.motion.which == SDL_TOUCH_MOUSEID : e.button.which == SDL_TOUCH_MOUSEID) break;
        // With the renderer's logical size set, SDL delivers mouse positions in stage coordinates.
        if (e.type == SDL_MOUSEMOTION) {
            if (_mouseDown) injectTouch(0, TouchPhase::Moved, float(e.motion.x), float(e.motion.y));
        } else if (e.button.button == SDL_BUTTON_LEFT) {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down == _mouseDown) break;
            _mouseDown = down;
            injectTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, float(e.button.x), float(e.button.y));
        }
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const int id = touchIdFor(e.tfinger.fingerId);
        // Normalised over the stage (SDL maps them through the logical size too).
        const float x = e.tfinger.x * float(_width), y = e.tfinger.y * float(_height);
        const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        injectTouch(id, phase, x, y);
        if (phase == TouchPhase::Ended) _fingers.erase(e.tfinger.fingerId);
        break;
    }
    default:
        break;
    }
}

} // namespace platform
