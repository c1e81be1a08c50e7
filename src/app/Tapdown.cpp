#include "Tapdown.h"

#include <SDL.h>

#include <algorithm>

#include <cstdio>
#include <ctime>
#include <deque>

#include "AppContext.h"
#include "Exercising/WorkoutManager.h"
#include "AppDisplayRoot.h"
#include "GUI/CommonAssets.h"
#include "Screens/ScreenManager.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Services/AssetHandler.h"
#include "Utils/Standards.h"
#include "engine/AssetManager.h"
#include "engine/FontLibrary.h"
#include "engine/GpuTexture.h"
#include "engine/Image.h"
#include "engine/ImageFile.h"
#include "engine/Juggler.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "engine/Texture.h"
#include "engine/TouchProcessor.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Runtime.h"
#include "platform/TaskQueue.h"

struct Tapdown::Shared {
    std::weak_ptr<engine::Stage> stage;
    std::weak_ptr<engine::Sprite> nativeLayer;
    std::shared_ptr<engine::Image> splash;
    // True from the first resize until the splash is removed; its picture is decoded off the main
    // thread and shown when it arrives, unless start-up was quicker.
    std::shared_ptr<bool> splashWanted = std::make_shared<bool>(false);
    std::shared_ptr<engine::EventDispatcher> events = std::make_shared<engine::EventDispatcher>();
    bool rendererCreated = false;
    engine::Renderer* renderer = nullptr; // the running app's, for off-screen pictures
    bool rendering = false;
    bool handlersInstalled = false;
    bool started = false;
    bool firstScreenShown = false; // the frame that showed the first screen has passed
    std::deque<std::function<void()>> afterFirstScreen;
    ~Shared() { *splashWanted = false; }
};

Tapdown::Shared& Tapdown::shared() { return AppContext::current().instance<Shared>(); }

Tapdown::Tapdown(AppContext& context) : _context(context) {}

Tapdown::~Tapdown() {
    if (AppContext::hasCurrent() && &AppContext::current() == &_context && _renderer &&
        shared().renderer == _renderer.get())
        shared().renderer = nullptr;
    if (_stage) _stage->removeChildren(0, -1, true);
    engine::GpuTexture::setPoolGrowth(true);
    // The runtime's renderer outlives us; our textures (and the pooled pages) must not outlive it.
    if (_runtime && _runtime->renderer()) engine::GpuTexture::releaseAllOn(_runtime->renderer());
}

engine::Juggler& Tapdown::juggler() { return AppContext::current().instance<engine::Juggler>(); }
std::shared_ptr<engine::Stage> Tapdown::stage() { return shared().stage.lock(); }
engine::EventDispatcher& Tapdown::appEvents() { return *shared().events; }
bool Tapdown::hasSplash() { return shared().splash != nullptr || *shared().splashWanted; }
bool Tapdown::isRendering() { return shared().rendering; }
engine::Renderer* Tapdown::currentRenderer() { return shared().renderer; }
bool Tapdown::isStarted() { return shared().started; }
void Tapdown::markStarted() {
    shared().started = true;
    engine::GpuTexture::setPoolGrowth(true); // idle frames fill the pool from now on
}

bool Tapdown::firstScreenPending() {
    const auto& s = shared();
    return !s.firstScreenShown && !s.stage.expired();
}

void Tapdown::afterFirstScreen(std::function<void()> work) {
    if (!firstScreenPending()) {
        work();
        return;
    }
    shared().afterFirstScreen.push_back(std::move(work));
}

void Tapdown::runAfterFirstScreen() {
    auto& s = shared();
    if (!s.started) return;
    if (!s.firstScreenShown) {
        // Start-up may finish in this frame's tasks or advance; this frame then draws the first screen.
        const auto frame = int64_t(_runtime->frameCount());
        if (_startedFrame < 0) _startedFrame = frame;
        if (frame == _startedFrame) return;
        s.firstScreenShown = true;
        // The sound device waited for this (its libraries would have held up the first screen).
        _runtime->platform().audio().openDevice();
    }
    if (s.afterFirstScreen.empty()) return;
    auto work = std::move(s.afterFirstScreen.front());
    s.afterFirstScreen.pop_front();
    work();
}

void Tapdown::installActivationHandlers() {
    auto& s = shared();
    if (s.handlersInstalled) return;
    s.handlersInstalled = true;
    s.events->addEventListener(DEACTIVATE, [](engine::Event&) { shared().rendering = false; });
    s.events->addEventListener(ACTIVATE, [](engine::Event&) {
        if (shared().rendererCreated) shared().rendering = true;
    });
}

void Tapdown::removeSplash() {
    auto& s = shared();
    *s.splashWanted = false;
    if (!s.splash) return;
    s.splash->removeFromParent(true);
    if (auto* base = s.splash->texture() ? s.splash->texture()->base() : nullptr)
        if (auto* gpu = dynamic_cast<engine::GpuTexture*>(base)) gpu->release();
    s.splash = nullptr;
}

void Tapdown::start(platform::Runtime& runtime) {
    _runtime = &runtime;
    // The first text needs fontconfig's configuration, milliseconds to load: a worker loads it meanwhile.
    runtime.platform().tasks().post([] { engine::FontLibrary::warmUp(); }, {});
    // Stay awake and run at the runtime's 60 frames a second; a failure only loses the setting.
    runtime.platform().device().keepAwake(true);
    // The stage colour also fills the bars around a stage shown scaled in a window of another shape.
    _stage = std::make_shared<engine::Stage>(float(runtime.width()), float(runtime.height()),
                                             CommonAssets::BG_GREY_COLOR);
    _nativeLayer = std::make_shared<engine::Sprite>();
    _nativeLayer->setName("nativeLayer");
    _touches = std::make_unique<engine::TouchProcessor>(_stage, &runtime.platform().clock());
    auto& s = shared();
    s.stage = _stage;
    s.nativeLayer = _nativeLayer;
}

void Tapdown::loadSplash(const std::filesystem::path& file) {
    platform::ImageCodec::init();
    auto& s = shared();
    *s.splashWanted = true;
    struct Decoded {
        platform::SurfacePtr rgba;
        std::string error;
    };
    auto decoded = std::make_shared<Decoded>();
    std::weak_ptr<bool> wanted = s.splashWanted;
    Shared* state = &s;
    auto show = [decoded, wanted, state] {
        const auto still = wanted.lock();
        if (!still || !*still) return; // start-up already done
        if (!decoded->rgba) {
            platform::debugLog("splash picture missing: " + decoded->error);
            return;
        }
        auto image = std::make_shared<engine::Image>(engine::ImageFile::toTexture(*decoded->rgba, "splash"));
        image->setName("splash");
        image->setTouchable(false);
        state->splash = image;
        if (auto layer = state->nativeLayer.lock()) layer->addChild(image);
        layoutSplash();
    };
    // The texture is made at the next hand-over, after the start-up work that finished with the
    // picture: when that work ends start-up, no splash texture is made only to be dropped unseen.
    platform::TaskQueue* tasks = &_runtime->platform().tasks();
    tasks->post([decoded, file] { decoded->rgba = platform::ImageCodec::decodeFile(file, decoded->error); },
                [tasks, show] { tasks->postToMain(show); });
}

void Tapdown::resize(int width, int height) {
    if (!_stage || width <= 0 || height <= 0) return;
    // The screens are laid out once, from the first size; later window sizes only scale the view
    // (the runtime does that), so one screen never mixes two layouts.
    if (_root) {
        platform::debugLog("resize to " + std::to_string(width) + "x" + std::to_string(height) +
                           " ignored: the stage keeps its start-up size");
        return;
    }
    Standards::init(width, height);
    AuxiliaryFuncs::setStage(_nativeLayer);
    auto& s = shared();
    // Our renderer has one profile; the choice is kept for the log and for texture sizes.
    platform::debugLog(std::string("renderer profile: ") +
                       (Standards::WIDTH() >= 2048 ? "extended baseline (large textures)" : "baseline"));
    // The first screen's pages get textures of their own size: a pool-sized one is 16 MiB the
    // driver zeroes before anything shows.
    engine::GpuTexture::setPoolGrowth(false);
    AssetHandler::getInst().manager().setVerbose(_runtime->options().verboseAssets);
    s.rendererCreated = true;
    s.rendering = true;
    _stage->addChild(_nativeLayer);
    loadSplash(_runtime->platform().paths().installDir / SPLASH_PATH);
    _root = std::make_shared<AppDisplayRoot>();
    _root->setName("root");
    _stage->setSize(float(width), float(height));
    // Starts the app; in a window its renderer is still being made, which its first steps do not need.
    _stage->addChildAt(_root, 0);
    layoutSplash();
}

void Tapdown::rendererReady(SDL_Renderer* renderer) {
    if (_renderer || !renderer) return;
    _renderer = std::make_unique<engine::Renderer>(renderer);
    shared().renderer = _renderer.get();
    AssetHandler::getInst().manager().setRenderer(renderer);
}

void Tapdown::layoutSplash() {
    auto& splash = shared().splash;
    if (!splash || !splash->texture()) return;
    // Covers the whole screen keeping its aspect ratio, centred (one axis overflows).
    AuxiliaryFuncs::fitToScreenNative(*splash);
    splash->setPosition((float(Standards::WIDTH()) - splash->width()) / 2,
                        (float(Standards::HEIGHT()) - splash->height()) / 2);
}

void Tapdown::touch(int id, platform::TouchPhase phase, float x, float y) {
    if (!_touches) return;
    // A letterboxed window's bars: where the nose pad is (workout, calibration) the whole window is the
    // pad and a touch there counts at the nearest stage point; elsewhere a touch begun in a bar does nothing.
    const float w = _stage->stageWidth(), h = _stage->stageHeight();
    const bool inBar = x < 0 || y < 0 || x >= w || y >= h;
    if (_inertTouches.count(id)) {
        if (phase == platform::TouchPhase::Ended) _inertTouches.erase(id);
        return;
    }
    if (inBar) {
        const std::string screen = ScreenManager::currScreenName();
        const bool pad = screen == ScreenManager::WORKOUT_SCREEN || screen == ScreenManager::HOW_TO_SCREEN;
        if (!pad && phase == platform::TouchPhase::Began) {
            _inertTouches.insert(id);
            return;
        }
        if (pad) {
            x = std::clamp(x, 0.0f, w - 1);
            y = std::clamp(y, 0.0f, h - 1);
        }
    }
    _stage->setRequiresRedraw(); // whatever the touch changes shows in this frame
    switch (phase) {
    case platform::TouchPhase::Began:
        _touches->beginTouch(id, x, y);
        break;
    case platform::TouchPhase::Moved:
        _touches->moveTouch(id, x, y);
        break;
    case platform::TouchPhase::Ended:
        _touches->endTouch(id, x, y);
        break;
    }
}

void Tapdown::key(int keyCode) { appEvents().dispatchEventWith(KEY_DOWN, false, keyCode); }

void Tapdown::activate() {
    if (shared().rendererCreated) shared().rendering = true;
    appEvents().dispatchEventWith(ACTIVATE);
}

void Tapdown::quitting() {
    if (!_context.hasInstance<WorkoutManager>()) return;
    auto& engine = _context.instance<WorkoutManager>();
    if (!engine.isWorkoutRunning() || engine.getWorkoutPushups() <= 0) return;
    platform::debugLog("Tapdown: closed during a workout; storing its " + std::to_string(engine.getWorkoutPushups()) +
                       " push-ups as Stop would");
    engine.endWorkout();
}

void Tapdown::deactivate() {
    if (_touches) _touches->cancelTouches();
    appEvents().dispatchEventWith(DEACTIVATE);
}

void Tapdown::advance(double seconds) {
    juggler().advanceTime(seconds);
    runAfterFirstScreen();
    // In a window, idle frames after start-up fill the pool of page textures one at a time, so that a
    // trainer's pages later load without paying texture creation (over 10 ms each) in a busy frame.
    if (_renderer && shared().started && !_runtime->headless() && !_stage->requiresRedraw() &&
        engine::GpuTexture::pooledCount() < kWarmPages)
        engine::GpuTexture::warmPool(_runtime->renderer(), engine::GpuTexture::pooledCount() + 1);
}

void Tapdown::render(SDL_Renderer*) {
    if (!_renderer || !_stage || !shared().rendering) return;
    _renderer->renderStage(*_stage);
    _drewStarted = shared().started;
}

void Tapdown::presented() {
    // Logged once the first screen is on the screen, as a trivial program's first present is timed.
    if (_drewStarted && !_firstScreenLogged) {
        _firstScreenLogged = true;
        // The monotonic time lets a tool outside time the start-up from the moment it started us.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        char monotonic[32];
        std::snprintf(monotonic, sizeof monotonic, "%.3f", double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6);
        platform::debugLog("first screen drawn " + std::to_string(SDL_GetTicks64()) +
                           " ms after the display opened (monotonic " + monotonic + " ms), frame " +
                           std::to_string(_runtime->frameCount()));
    }
}

bool Tapdown::needsRender() const {
    return _renderer && _stage && shared().rendering && _stage->requiresRedraw();
}

bool Tapdown::isStartingUp() const {
    return _stage && !shared().started;
}

bool Tapdown::saveScreenshot(const std::filesystem::path& file) {
    if (!_renderer || !_stage) return false;
    // As the window shows it: a stage of another shape than the view is letterboxed.
    const bool ok = _runtime ? _renderer->saveStagePng(*_stage, file, _runtime->viewWidth(), _runtime->viewHeight())
                             : _renderer->saveStagePng(*_stage, file);
    platform::debugLog((ok ? "screenshot saved: " : "screenshot failed: ") + file.string());
    return ok;
}
