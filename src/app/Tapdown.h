#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "engine/EventDispatcher.h"
#include "platform/RuntimeClient.h"

class AppContext;
class AppDisplayRoot;

namespace engine {
class Image;
class Juggler;
class Renderer;
class Sprite;
class Stage;
class TouchProcessor;
} // namespace engine

// The entry component the runtime drives: owns the stage, the renderer over the runtime's SDL
// renderer, the splash picture on the layer above everything, and turns runtime input into stage
// touches and key presses.
class Tapdown final : public platform::RuntimeClient {
public:
    static constexpr const char* SPLASH_PATH = "assets/splash.jpg";
    // Page textures idle frames keep ready for the trainer atlases: one, as each costs 16 MiB while the
    // main screen shows no trainer; screens that release pages trim the pool back to it.
    static constexpr size_t kWarmPages = 1;
    // Events on `appEvents()`.
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* KEY_DOWN = "keyDown";

    explicit Tapdown(AppContext& context);
    ~Tapdown() override;

    void start(platform::Runtime& runtime) override;
    void resize(int width, int height) override;
    void rendererReady(SDL_Renderer* renderer) override;
    void touch(int id, platform::TouchPhase phase, float x, float y) override;
    void key(int keyCode) override;
    void activate() override;
    void deactivate() override;
    void advance(double seconds) override;
    void render(SDL_Renderer* renderer) override;
    void presented() override;
    bool needsRender() const override;
    // Until the first screen is up.
    bool isStartingUp() const override;
    bool saveScreenshot(const std::filesystem::path& file) override;
    // A workout with push-ups done ends as Stop ends it, so closing the window keeps it.
    void quitting() override;

    // Class-wide access for the app (the state lives in the app context).
    static void removeSplash();
    static bool hasSplash();
    static engine::Juggler& juggler();
    static std::shared_ptr<engine::Stage> stage();
    // Application-level events: "activate", "deactivate", and "keyDown" (data: the key code).
    static engine::EventDispatcher& appEvents();
    // The renderer stops on deactivation and starts again on activation from the first call on.
    static void installActivationHandlers();
    static bool isRendering();
    // The renderer textures are uploaded to, for drawing pictures off screen; null before the first resize.
    static engine::Renderer* currentRenderer();
    // True once start-up has shown the first screen.
    static bool isStarted();
    static void markStarted();
    // Start-up work the first screen does not need (the camera, the reminders): held until the frame
    // after the one that showed the first screen, then run one a frame. Without an app on a stage
    // (parts built on their own) or once that frame has passed, it runs at once.
    static void afterFirstScreen(std::function<void()> work);
    static bool firstScreenPending();

    std::shared_ptr<AppDisplayRoot> root() const { return _root; }
    engine::Renderer* renderer() const { return _renderer.get(); }

private:
    struct Shared;
    static Shared& shared();
    static void layoutSplash();
    void loadSplash(const std::filesystem::path& file);
    void runAfterFirstScreen();

    AppContext& _context;
    platform::Runtime* _runtime = nullptr;
    std::shared_ptr<engine::Stage> _stage;
    std::shared_ptr<engine::Sprite> _nativeLayer;
    std::shared_ptr<AppDisplayRoot> _root;
    std::unique_ptr<engine::Renderer> _renderer;
    std::unique_ptr<engine::TouchProcessor> _touches;
    std::set<int> _inertTouches; // begun in a letterbox bar where bars take no touch
    bool _firstScreenLogged = false;
    bool _drewStarted = false; // the last render drew a started app
    int64_t _startedFrame = -1;
};
