#include "platform/web/WebDevice.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "platform/LanguageTag.h"
#include "platform/Log.h"

namespace {

EM_JS(char*, tapdown_browser_language, (), {
    const lang = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    return stringToNewUTF8(lang);
});

EM_JS(int, tapdown_open_link, (const char* url), {
    const w = window.open(UTF8ToString(url), "_blank", "noopener");
    // With noopener the browser hands back null even when the tab opened.
    return 1;
});

// The wake lock is dropped by the browser whenever the page is hidden: it is asked for again when
// the page is visible again, for as long as the app wants it.
EM_JS(void, tapdown_keep_awake, (int on), {
    const w = Module.tapdownWake || (Module.tapdownWake = {want: false, lock: null, hooked: false});
    w.want = !!on;
    const take = () => {
        if (!w.want || w.lock || document.visibilityState !== "visible" || !("wakeLock" in navigator)) return;
        navigator.wakeLock.request("screen").then(lock => {
            w.lock = lock;
            lock.addEventListener("release", () => { w.lock = null; });
            if (!w.want) lock.release();
        }).catch(() => {});
    };
    if (!w.hooked) {
        w.hooked = true;
        document.addEventListener("visibilitychange", take);
    }
    if (w.want) take();
    else if (w.lock) w.lock.release();
});

EM_JS(int, tapdown_online, (), { return navigator.onLine ? 1 : 0; });

} // namespace

namespace platform {

std::string WebDevice::language() const {
    if (!_language.empty()) return languageFromTag(_language);
    std::unique_ptr<char, decltype(&std::free)> raw(tapdown_browser_language(), &std::free);
    return languageFromTag(raw ? raw.get() : "");
}

bool WebDevice::openLink(const std::string& url) {
    debugLog("opening link " + url);
    return tapdown_open_link(url.c_str()) != 0;
}

void WebDevice::keepAwake(bool on) { tapdown_keep_awake(on ? 1 : 0); }

bool WebNetworkMonitor::isReachable() const { return tapdown_online() != 0; }

} // namespace platform
