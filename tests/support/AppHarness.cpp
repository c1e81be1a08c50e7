/*
 * Hosts the app inside a test process and turns simulated input, virtual time and queries into
 * calls on it. The constructor installs the fakes in the platform, then builds the context, the
 * runtime and the app. boot() attaches the app to the runtime and must come before any driving.
 * Input and time go through the runtime, while find() and texts() walk the tree under the static
 * Tapdown::stage().
 */
#include "support/AppHarness.h"

#include "AppContext.h"
#include "Tapdown.h"
#include "engine/DisplayObjectContainer.h"
#include "engine/Stage.h"
#include "engine/TextField.h"
#include "platform/FakeAudioPlayer.h"
#include "platform/Camera.h"
#include "platform/Files.h"
#include "platform/Runtime.h"
#include "support/FakeDevice.h"

AppHarness::AppHarness() : AppHarness(Options{}) {}

AppHarness::AppHarness(Options options)
    : _options(std::move(options)), _test(_options.storage, _options.installDir, _options.storageReadOnly) {
    auto audio = std::make_unique<platform::FakeAudioPlayer>(_test.platform().clock(), _test.platform().paths().installDir);
    // Kept as a raw pointer because the move below empties `audio`; the platform owns the fake, as
    // it does the device.
    _audio = audio.get();
    _test.platform().setAudio(std::move(audio));
    auto device = std::make_unique<FakeDevice>();
    device->lang = _options.language;
    _device = device.get();
    _test.platform().setDevice(std::move(device));
    if (_options.camera) _test.platform().setCamera(_options.camera(_test.platform()));
    _context = std::make_unique<AppContext>(_test.platform());
    platform::RuntimeOptions ro;
    ro.headless = true;
    ro.width = _options.width;
    ro.height = _options.height;
    _runtime = std::make_unique<platform::Runtime>(ro, _test.platform());
    std::string error;
    if (!_runtime->open(error)) throw std::runtime_error(error);
    _app = std::make_unique<Tapdown>(*_context);
}

AppHarness::~AppHarness() {
    // The app goes first because it was built on a reference to the context. Both go before the
    // runtime, which member order alone would destroy between them.
    _app.reset();
    _context.reset();
}

bool AppHarness::boot(double limitSeconds) {
    _runtime->attach(*_app);
    // The limit is counted in frame time, not wall time: a limit of 2.5 frames allows three steps,
    // at 0, 1 and 2 frames.
    for (double t = 0; t < limitSeconds; t += platform::Runtime::FRAME_SECONDS) {
        _runtime->step();
        if (Tapdown::isStarted()) break;
    }
    _test.platform().tasks().drain();
    return Tapdown::isStarted();
}

void AppHarness::advance(double seconds) { _runtime->advance(seconds); }
void AppHarness::touch(float x, float y) {
    down(x, y);
    up(x, y);
}
void AppHarness::down(float x, float y) { _runtime->injectTouch(0, platform::TouchPhase::Began, x, y); }
void AppHarness::move(float x, float y) { _runtime->injectTouch(0, platform::TouchPhase::Moved, x, y); }
void AppHarness::up(float x, float y) { _runtime->injectTouch(0, platform::TouchPhase::Ended, x, y); }
void AppHarness::back() { _runtime->injectKey(platform::KEY_BACK); }
void AppHarness::key(int keyCode) { _runtime->injectKey(keyCode); }
void AppHarness::resize(int width, int height) { _runtime->resizeStage(width, height); }
bool AppHarness::screenshot(const std::filesystem::path& file) {
    // A bare file name has no parent folder to create. If creating the folder fails, no screenshot
    // is tried.
    return (!file.has_parent_path() || platform::files::ensureDir(file.parent_path())) && _runtime->screenshot(file);
}

static bool shown(const engine::DisplayObject& o) {
    // One hidden ancestor hides the object. Alpha is tested level by level, not multiplied, so 0.1
    // inside 0.1 still counts as shown.
    for (const engine::DisplayObject* p = &o; p; p = p->parent())
        if (!p->visible() || p->alpha() <= 0) return false;
    return true;
}

static void walk(const std::shared_ptr<engine::DisplayObject>& o,
                 const std::function<void(const std::shared_ptr<engine::DisplayObject>&)>& fn) {
    fn(o);
    if (auto c = std::dynamic_pointer_cast<engine::DisplayObjectContainer>(o))
        for (const auto& child : c->children()) walk(child, fn);
}

std::shared_ptr<engine::DisplayObject> AppHarness::find(const std::string& name) const {
    std::shared_ptr<engine::DisplayObject> found;
    if (auto stage = Tapdown::stage())
        walk(stage, [&](const auto& o) {
            // walk() can't stop early, so `!found` keeps the first match. A hidden namesake is
            // passed over in favour of a later visible one.
            if (!found && o->name() == name && shown(*o)) found = o;
        });
    return found;
}

bool AppHarness::touchNamed(const std::string& name) {
    auto o = find(name);
    if (!o) return false;
    const auto b = o->getBounds(nullptr);
    touch(b.x + b.width / 2, b.y + b.height / 2);
    return true;
}

std::vector<std::string> AppHarness::texts() const {
    std::vector<std::string> out;
    if (auto stage = Tapdown::stage())
        walk(stage, [&](const auto& o) {
            if (auto t = std::dynamic_pointer_cast<engine::TextField>(o); t && shown(*t)) out.push_back(t->text());
        });
    return out;
}

bool AppHarness::showsText(const std::string& text) const {
    // A case-sensitive substring match: "Go" is found in "Good".
    for (const auto& t : texts())
        if (t.find(text) != std::string::npos) return true;
    return false;
}

std::string AppHarness::pref(const std::string& key) const {
    auto v = _test.platform().store("UserPrefs").get(key);
    // A missing key and a stored empty value both come back as "".
    return v ? *v : std::string();
}

std::string AppHarness::historyFile() const {
    auto text = platform::files::readText(_test.storageDir() / "WorkoutHistory.his");
    return text ? *text : std::string();
}
