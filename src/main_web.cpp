// The browser build's entry: the page's arguments, the web platform services, and a frame loop the
// browser's animation frames drive. Storage, the package's first files and the single-instance lock
// are ready before main (tapdown.pre.js); web/HOOKS.md is the contract with the page.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AppContext.h"
#include "BuildSettings.h"
#include "PackageCheck.h"
#include "Tapdown.h"
#include "platform/FakeAudioPlayer.h"
#include "platform/Files.h"
#include "platform/LocalEventLogAnalytics.h"
#include "platform/Log.h"
#include "platform/NotificationRecorder.h"
#include "platform/Platform.h"
#include "platform/Runtime.h"
#include "platform/SdlAudioPlayer.h"
#include "platform/ShareServiceFake.h"
#include "platform/StorageSync.h"
#include "platform/web/CameraWeb.h"
#include "platform/web/NotificationWeb.h"
#include "platform/web/ShareServiceWeb.h"
#include "platform/web/WebDevice.h"

extern "C" void tapdown_audio_deps(); // tapdown.lib.js

namespace {

struct WebArgs {
    std::string storageName = "tapdown";
    bool virtualClock = false;
    std::string analyticsLog;
    std::string lang;
    bool browserShare = false;  // the browser's sharing on the virtual clock too (the share tests)
    bool browserCamera = false; // the browser's camera on the virtual clock too (the camera tests)
    bool browserNotify = false; // the browser's notifications on the virtual clock too (the reminder tests)
};

WebArgs parseArgs(int argc, char** argv) {
    WebArgs a;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--storage-db") a.storageName = value;
        else if (name == "--clock") a.virtualClock = value == "virtual";
        else if (name == "--analytics-log") a.analyticsLog = value;
        else if (name == "--lang") a.lang = value;
        else if (name == "--share") a.browserShare = value == "browser";
        else if (name == "--camera") a.browserCamera = value == "browser";
        else if (name == "--notify") a.browserNotify = value == "browser";
        else platform::debugLog("web: unknown argument " + name);
    }
    return a;
}

// Everything that lives for the page: main returns while the browser keeps calling the loop.
struct App {
    WebArgs args;
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<platform::Runtime> runtime;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<Tapdown> tapdown;
    std::unique_ptr<platform::StorageSync> sync;
    platform::NotificationWeb* notifications = nullptr; // the platform's, where it is the browser's
    bool firstScreen = false;
};
App* g_app = nullptr;

EM_JS(void, tapdown_syncfs, (), {
    FS.syncfs(false, (err) => {
        if (err) console.warn('tapdown: storage sync failed: ' + err);
        Module._tapdown_sync_done(err ? 0 : 1);
    });
});
EM_JS(void, tapdown_storage_idle_js, (), { Module.tapdownStorageIdle(); });
EM_JS(void, tapdown_first_screen_js, (), { Module.tapdownFirstScreen(); });
EM_JS(void, tapdown_failed_js, (const char* why), { Module.tapdownFailed(UTF8ToString(why)); });
EM_JS(int, tapdown_primary_js, (), { return Module.tapdownPrimary ? 1 : 0; });
EM_JS(void, tapdown_second_js, (), {
    const status = document.getElementById('status');
    if (status) status.textContent = 'Tapdown is already open in another tab or window.';
    Module.tapdownFirstScreen();
});
// The window's size asked for; the canvas's own size (the page's CSS) is what SDL takes.
EM_JS(int, tapdown_view_width, (), { return Math.max(window.innerWidth, window.innerHeight) | 0; });
EM_JS(int, tapdown_view_height, (), { return Math.min(window.innerWidth, window.innerHeight) | 0; });
EM_JS(char*, tapdown_storage_dir_js, (const char* name), {
    const dir = TAPDOWN_STORAGE;
    Module.tapdownStorageDir = dir;
    return stringToNewUTF8(dir);
});

std::function<void(bool)> g_syncDone;

void frameLoop(void*) {
    App& app = *g_app;
    app.runtime->tick();
    // On the virtual clock start-up itself waits for time (the runner's first advance), as a
    // headless replay's does: the page is ready to be driven at once.
    const bool shown = app.args.virtualClock || (app.runtime->presentCount() > 0 && !app.tapdown->isStartingUp());
    if (!app.firstScreen && shown) {
        app.firstScreen = true;
        tapdown_first_screen_js();
    }
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tapdown_sync_done(int ok) {
    if (auto done = std::exchange(g_syncDone, nullptr)) done(ok != 0);
}

EMSCRIPTEN_KEEPALIVE int tapdown_storage_idle() { return !g_app || !g_app->sync || g_app->sync->idle(); }

// Virtual clock: the frames of `seconds` at 60 Hz, as a headless wait runs them; the next animation
// frame draws the result.
EMSCRIPTEN_KEEPALIVE void tapdown_advance(double seconds) {
    if (!g_app || !g_app->runtime) return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        g_app->runtime->handle(e);
    g_app->runtime->advance(seconds);
    if (g_app->notifications) g_app->notifications->showDue(g_app->platform->clock().epochMillis());
}

// Virtual clock: draws what the frames changed now, so the page shows it when advance resolves.
EMSCRIPTEN_KEEPALIVE void tapdown_draw() {
    if (g_app && g_app->runtime && g_app->args.virtualClock) g_app->runtime->tick();
}

EMSCRIPTEN_KEEPALIVE int tapdown_stage_width() { return g_app && g_app->runtime ? g_app->runtime->width() : 0; }
EMSCRIPTEN_KEEPALIVE int tapdown_stage_height() { return g_app && g_app->runtime ? g_app->runtime->height() : 0; }

// A hidden page is a deactivation (a running workout pauses), handled at once: a hidden page gets
// no animation frames, so its queued events would wait until it is visible again.
EMSCRIPTEN_KEEPALIVE void tapdown_visible(int visible) {
    if (!g_app || !g_app->runtime) return;
    SDL_Event e{};
    e.type = visible ? SDL_APP_DIDENTERFOREGROUND : SDL_APP_WILLENTERBACKGROUND;
    g_app->runtime->handle(e);
    if (!visible && g_app->sync) g_app->sync->request();
}

} // extern "C"

int main(int argc, char** argv) {
    tapdown_audio_deps();
    auto* app = new App; // lives as long as the page
    g_app = app;
    app->args = parseArgs(argc, argv);
    if (!tapdown_primary_js()) {
        platform::debugLog("web: another tab holds this storage; this one stays inert");
        tapdown_second_js();
        return 0;
    }
    std::unique_ptr<char, decltype(&std::free)> storageDir(tapdown_storage_dir_js(app->args.storageName.c_str()),
                                                           &std::free);
    const platform::Paths paths = [&] {
        platform::Paths p;
        p.installDir = "/tapdown";
        p.storageDir = platform::Paths::openStorageDir(storageDir.get());
        return p;
    }();
    if (paths.hasStorage()) platform::setLogFile(paths.storageDir / "debug.log");
    if (const std::string problem = PackageCheck::problem(paths.installDir); !problem.empty()) {
        platform::debugLog("tapdown: " + problem);
        tapdown_failed_js(problem.c_str());
        return 1;
    }

    // Every durable write reaches IndexedDB; writes during a copy ask for one more after it.
    app->sync = std::make_unique<platform::StorageSync>([](std::function<void(bool)> done) {
        g_syncDone = std::move(done);
        tapdown_syncfs();
    });
    app->sync->setOnIdle([] { tapdown_storage_idle_js(); });
    platform::files::setAfterDurableWrite([](const std::filesystem::path&) {
        if (g_app && g_app->sync) g_app->sync->request();
    });

    std::unique_ptr<platform::Clock> clock;
    if (app->args.virtualClock) clock = std::make_unique<platform::VirtualClock>();
    else clock = std::make_unique<platform::SystemClock>();
    app->platform = std::make_unique<platform::Platform>(std::move(clock), paths, app->args.virtualClock);
    auto& p = *app->platform;
    p.setDevice(std::make_unique<platform::WebDevice>(app->args.lang));
    p.setNetwork(std::make_unique<platform::WebNetworkMonitor>());
    // A replay on the virtual clock records what it shares, as a headless run does, unless it
    // tests the browser's sharing; the pictures it keeps lie outside the storage folder (the
    // journeys look at them, IndexedDB keeps none).
    if (app->args.virtualClock && !app->args.browserShare) {
        auto share = std::make_unique<platform::ShareServiceFake>();
        share->pictureDir = "/shared";
        p.setShare(std::move(share));
    } else {
        p.setShare(std::make_unique<platform::ShareServiceWeb>(p.clock()));
    }
    // Reminders show while the tab is open; a replay keeps them in memory, as a headless run does,
    // unless it tests the browser's.
    if (app->args.virtualClock && !app->args.browserNotify) {
        p.setNotifications(std::make_unique<platform::NotificationRecorder>(false));
    } else {
        auto notifications = std::make_unique<platform::NotificationWeb>(app->args.virtualClock);
        app->notifications = notifications.get();
        p.setNotifications(std::move(notifications));
    }
    // A replay has no camera, as a headless run has none, unless it tests the browser's.
    if (!app->args.virtualClock || app->args.browserCamera)
        p.setCamera(std::make_unique<platform::CameraWeb>(app->args.virtualClock));
    std::filesystem::path analytics;
    if (!app->args.analyticsLog.empty()) analytics = app->args.analyticsLog;
    p.setAnalytics(std::make_unique<platform::LocalEventLogAnalytics>(p.clock(), analytics));
    // The virtual clock replays like a headless run: sounds end on it, nothing is heard.
    if (app->args.virtualClock) p.setAudio(std::make_unique<platform::FakeAudioPlayer>(p.clock(), paths.installDir));
    else
        p.setAudio(std::make_unique<platform::SdlAudioPlayer>(paths.installDir, std::function<void()>{},
                                                              platform::SdlAudioPlayer::Opening::WhenAsked));
    platform::Platform::setCurrent(&p);
    platform::debugLog(std::string("tapdown ") + TAPDOWN_VERSION + " (web) package " + paths.installDir.string());

    platform::RuntimeOptions options;
    options.fullscreen = false;
    options.width = std::max(1, tapdown_view_width());
    options.height = std::max(1, tapdown_view_height());
    app->runtime = std::make_unique<platform::Runtime>(options, p);
    std::string error;
    if (!app->runtime->open(error)) {
        platform::debugLog("tapdown: " + error);
        tapdown_failed_js(error.c_str());
        return 1;
    }
    app->context = std::make_unique<AppContext>(p);
    app->tapdown = std::make_unique<Tapdown>(*app->context);
    if (!app->runtime->attach(*app->tapdown)) {
        tapdown_failed_js("no renderer could be created");
        return 1;
    }
    p.device().keepAwake(true);
    emscripten_set_main_loop_arg(frameLoop, nullptr, 0, false);
    return 0;
}
