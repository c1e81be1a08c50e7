#include "Tapdown.h"

#include <SDL.h>
#include <SDL_image.h>

#include "AppContext.h"
#include "AppDisplayRoot.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Utils/AssetHandler.h"
#include "Utils/Standards.h"
#include "engine/AssetManager.h"
#include "engine/GpuTexture.h"
#include "engine/ImageLimits.h"
#include "engine/Image.h"
#include "engine/Juggler.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "engine/Texture.h"
#include "engine/TouchProcessor.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Runtime.h"

struct Tapdown::Shared {
    std::weak_ptr<engine::Stage> stage;
    std::weak_ptr<engine::Sprite> nativeLayer;
    std::shared_ptr<engine::Image> splash;
    std::shared_ptr<engine::EventDispatcher> events = std::make_shared<engine::EventDispatcher>();
    bool rendererCreated = false;
    engine::Renderer* renderer = nullptr; // the running app's, for off-screen pictures
    bool rendering = false;
    bool handlersInstalled = false;
    bool started = false;
};

Tapdown::Shared& Tapdown::shared() { return AppContext::current().instance<Shared>(); }

Tapdown::Tapdown(AppContext& context) : _context(context) {}

Tapdown::~Tapdown() {
    if (AppContext::hasCurrent() && &AppContext::current() == &_context && _renderer &&
        shared().renderer == _renderer.get())
        shared().renderer = nullptr;
    if (_stage) _stage->removeChildren(0, -1, true);
}

engine::Juggler& Tapdown::juggler() { return AppContext::current().instance<engine::Juggler>(); }
std::shared_ptr<engine::Stage> Tapdown::stage() { return shared().stage.lock(); }
engine::EventDispatcher& Tapdown::appEvents() { return *shared().events; }
bool Tapdown::hasSplash() { return shared().splash != nullptr; }
bool Tapdown::isRendering() { return shared().rendering; }
engine::Renderer* Tapdown::currentRenderer() { return shared().renderer; }
bool Tapdown::isStarted() { return shared().started; }
void Tapdown::markStarted() { shared().started = true; }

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
    if (!s.splash) return;
    s.splash->removeFromParent(true);
    if (auto* base = s.splash->texture() ? s.splash->texture()->base() : nullptr)
        if (auto* gpu = dynamic_cast<engine::GpuTexture*>(base)) gpu->release();
    s.splash = nullptr;
}

void Tapdown::start(platform::Runtime& runtime) {
    _runtime = &runtime;
    // Stay awake and run at the runtime's 60 frames a second; a failure only loses the setting.
    runtime.platform().device().keepAwake(true);
    _stage = std::make_shared<engine::Stage>(float(runtime.width()), float(runtime.height()), 0x000000);
    _nativeLayer = std::make_shared<engine::Sprite>();
    _nativeLayer->setName("nativeLayer");
    _touches = std::make_unique<engine::TouchProcessor>(_stage, &runtime.platform().clock());
    auto& s = shared();
    s.stage = _stage;
    s.nativeLayer = _nativeLayer;
}

static std::shared_ptr<engine::Image> loadSplash(const std::filesystem::path& file) {
    std::string refused;
    SDL_Surface* loaded = engine::ImageLimits::fileFits(file, refused) ? IMG_Load(file.c_str()) : nullptr;
    if (!loaded) {
        platform::debugLog("splash picture missing: " + file.string() + ": " + (refused.empty() ? IMG_GetError() : refused));
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    auto base = engine::GpuTexture::create(nullptr, rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels),
                                           rgba->pitch);
    const float w = float(rgba->w), h = float(rgba->h);
    SDL_FreeSurface(rgba);
    if (!base) return nullptr;
    auto image = std::make_shared<engine::Image>(engine::Texture::fromBase(base, {0, 0, w, h}, std::nullopt, "splash"));
    image->setName("splash");
    image->setTouchable(false);
    return image;
}

void Tapdown::resize(int width, int height) {
    if (!_stage || width <= 0 || height <= 0) return;
    Standards::init(width, height);
    AuxiliaryFuncs::setStage(_nativeLayer);
    auto& s = shared();
    if (!_renderer) {
        // Our renderer has one profile; the choice is kept for the log and for texture sizes.
        platform::debugLog(std::string("renderer profile: ") +
                           (Standards::WIDTH() >= 2048 ? "extended baseline (large textures)" : "baseline"));
        _renderer = std::make_unique<engine::Renderer>(_runtime->renderer(), false);
        AssetHandler::getInst().manager().setRenderer(_runtime->renderer());
        s.rendererCreated = true;
        s.renderer = _renderer.get();
        s.rendering = true;
        s.splash = loadSplash(_runtime->platform().paths().installDir / SPLASH_PATH);
        _stage->addChild(_nativeLayer);
        if (s.splash) _nativeLayer->addChild(s.splash);
        _root = std::make_shared<AppDisplayRoot>();
        _root->setName("root");
        _stage->setSize(float(width), float(height));
        _stage->addChildAt(_root, 0); // starts the app
    }
    _stage->setSize(float(width), float(height));
    layoutSplash();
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

void Tapdown::deactivate() {
    if (_touches) _touches->cancelTouches();
    appEvents().dispatchEventWith(DEACTIVATE);
}

void Tapdown::advance(double seconds) { juggler().advanceTime(seconds); }

void Tapdown::render(SDL_Renderer*) {
    if (_renderer && _stage && shared().rendering) _renderer->renderStage(*_stage);
}

bool Tapdown::saveScreenshot(const std::filesystem::path& file) {
    if (!_renderer || !_stage) return false;
    const bool ok = _renderer->saveStagePng(*_stage, file);
    platform::debugLog((ok ? "screenshot saved: " : "screenshot failed: ") + file.string());
    return ok;
}
