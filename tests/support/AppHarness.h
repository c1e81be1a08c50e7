#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/TestPlatform.h"

namespace engine {
class DisplayObject;
class TextField;
} // namespace engine
namespace platform {
class Camera;
class Clock;
class FakeAudioPlayer;
class Runtime;
} // namespace platform
class FakeDevice;
class Tapdown;

// The whole app in-process on the test platform: virtual clock, fake audio, a fake device, headless
// software rendering. Drive it like a user (touches, the back key, time) and read what is on stage.
class AppHarness {
public:
    // Makes the camera from the test platform's clock and task queue.
    using CameraFactory = std::function<std::unique_ptr<platform::Camera>(platform::Platform&)>;
    struct Options {
        std::filesystem::path storage; // empty: a fresh temporary folder
        std::filesystem::path installDir; // empty: the build's package
        bool storageReadOnly = false;
        std::string language = "en_US";
        int width = 1280, height = 720;
        CameraFactory camera; // empty: no camera
    };
    AppHarness();
    explicit AppHarness(Options options);
    ~AppHarness();

    // Starts the app and runs frames until the first screen is shown (at most `limitSeconds`).
    bool boot(double limitSeconds = 10);
    void advance(double seconds);
    void touch(float x, float y);
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    // A touch at the centre of the named object (on stage and visible); false when there is none.
    bool touchNamed(const std::string& name);
    void back();
    // A key press as the runtime hands it on (SDL key codes; see platform/Keys.h).
    void key(int keyCode);
    void resize(int width, int height);
    bool screenshot(const std::filesystem::path& file);

    // The first visible object on stage with that name (depth-first, top-most last), or null.
    std::shared_ptr<engine::DisplayObject> find(const std::string& name) const;
    // Every visible text field's text on stage, in drawing order.
    std::vector<std::string> texts() const;
    bool showsText(const std::string& text) const;

    TestPlatform& test() { return _test; }
    platform::FakeAudioPlayer& audio() { return *_audio; }
    RecordingAnalytics& analytics() { return _test.analytics(); }
    FakeDevice& device() { return *_device; }
    AppContext& context() { return *_context; }
    Tapdown& app() { return *_app; }
    platform::Runtime& runtime() { return *_runtime; }
    std::string pref(const std::string& key) const;
    std::string historyFile() const;

private:
    Options _options;
    mutable TestPlatform _test;
    platform::FakeAudioPlayer* _audio = nullptr;
    FakeDevice* _device = nullptr;
    std::unique_ptr<AppContext> _context;
    std::unique_ptr<platform::Runtime> _runtime;
    std::unique_ptr<Tapdown> _app;
};
