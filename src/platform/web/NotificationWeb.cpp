/*
 * Keeps the reminders in a C++ list and hands them to the page as one JSON text, where browser
 * timers or the virtual clock decide when each is shown. `schedule` and `cancelAll` touch only the
 * C++ list, so the page keeps its old schedule until `commit` replaces it. Clicks travel the other
 * way: the page calls the exported C function, which finds the object through a global pointer and
 * passes on the extra. With no handler set yet, extras wait in a second list.
 */
#include "platform/web/NotificationWeb.h"

#include <emscripten.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace {

// The exported C function has no object of its own to call, so the latest constructed one is kept
// here.
platform::NotificationWeb* g_notifications = nullptr;

EM_JS(int, tapdown_notify_available, (), { return typeof Notification !== 'undefined' ? 1 : 0; });
EM_JS(int, tapdown_notify_denied, (), {
    return typeof Notification !== 'undefined' && Notification.permission === 'denied' ? 1 : 0;
});

// Only the undecided state ('default') leads to a prompt; after a grant or a denial this does
// nothing.
EM_JS(void, tapdown_notify_ask, (), {
    if (typeof Notification === 'undefined' || Notification.permission !== 'default') return;
    try {
        const asked = Notification.requestPermission();
        // Older browsers take a callback and return no promise, hence the test for `then`.
        if (asked && asked.then) asked.then((p) => console.log('tapdown: notifications ' + p));
    } catch (e) {
        console.warn('tapdown: could not ask for notifications: ' + e);
    }
});

// A click, in the page or in the service worker, comes back as the extra of the notification.
EM_JS(void, tapdown_notify_listen, (), {
    const opened = (extra) => {
        try { window.focus(); } catch (e) {}
        const s = stringToNewUTF8(extra || "");
        Module._tapdown_notification_opened(s);
        _free(s);
    };
    Module.tapdownNotificationOpened = opened;
    if (navigator.serviceWorker) {
        navigator.serviceWorker.addEventListener('message', (event) => {
            const d = event.data;
            if (d && d.type === 'tapdown-notification') opened(d.extra);
        });
    }
});

// The whole schedule at once: earlier timers go. A timer longer than the browser's limit (24 days)
// waits for the next start, which schedules again. On the virtual clock the list waits for
// tapdown_notify_due instead of timers.
EM_JS(void, tapdown_notify_set, (const char* json, int virtualTime), {
    const list = JSON.parse(UTF8ToString(json));
    (Module.tapdownNotifyTimers || []).forEach((t) => clearTimeout(t));
    Module.tapdownNotifyTimers = [];
    const show = (n) => {
        if (typeof Notification === 'undefined' || Notification.permission !== 'granted') return;
        const options = {body: n.body, tag: 'tapdown-' + n.id, data: {extra: n.extra}};
        if (n.picture) options.icon = options.image = 'package/assets/' + n.picture;
        const direct = () => {
            try {
                // The constructor throws in browsers that leave notifications to a service worker;
                // the reminder then ends as a console warning.
                const shown = new Notification(n.title, options);
                shown.onclick = () => { shown.close(); Module.tapdownNotificationOpened(n.extra); };
            } catch (e) {
                console.warn('tapdown: notification not shown: ' + e);
            }
        };
        // Phones show notifications only through a service worker; it hands clicks back as messages.
        if (navigator.serviceWorker && navigator.serviceWorker.controller) {
            // The action button is added only on this route, because the Notification constructor
            // refuses actions. If the worker fails, the notification is tried directly.
            navigator.serviceWorker.ready
                .then((r) => r.showNotification(n.title, Object.assign({actions: n.action ? [{action: 'open', title: n.action}] : []}, options)))
                .catch(direct);
        } else {
            direct();
        }
    };
    Module.tapdownNotifyShow = show;
    if (virtualTime) {
        // Entries already past are kept here and shown at the next tapdown_notify_due, while the
        // timer route below drops them.
        Module.tapdownNotifyWaiting = list;
        return;
    }
    const now = Date.now();
    for (const n of list) {
        const wait = n.at - now;
        // setTimeout holds its delay as a signed 32-bit number, and a larger one would fire at
        // once. 30 days are 2592000000 ms, above 2147483647, so such a reminder is skipped.
        if (wait < 0 || wait > 2147483647) continue;
        Module.tapdownNotifyTimers.push(setTimeout(() => show(n), wait));
    }
});

// The list is cut down before anything is shown, so a reminder appears once. With entries at 1000
// and 2000, a call with 1000 shows the first and keeps the second.
EM_JS(void, tapdown_notify_due, (double now), {
    const waiting = Module.tapdownNotifyWaiting || [];
    Module.tapdownNotifyWaiting = waiting.filter((n) => n.at > now);
    waiting.filter((n) => n.at <= now).forEach((n) => Module.tapdownNotifyShow(n));
});

} // namespace

// The page frees `extra` as soon as this returns; `opened` gets a string copy.
extern "C" EMSCRIPTEN_KEEPALIVE void tapdown_notification_opened(const char* extra) {
    if (g_notifications) g_notifications->opened(extra ? extra : "");
}

namespace platform {

NotificationWeb::NotificationWeb(bool virtualTime) : _virtualTime(virtualTime) {
    g_notifications = this;
    tapdown_notify_listen();
}

// Clears the pointer only if it is still this object's, so the end of an older object does not cut
// off a newer one.
NotificationWeb::~NotificationWeb() {
    if (g_notifications == this) g_notifications = nullptr;
}

bool NotificationWeb::isAvailable() const { return tapdown_notify_available() != 0; }

bool NotificationWeb::registerApp() {
    // Nothing is asked here: the app registers at start, and the browser's leave waits for the
    // user's choice of reminders.
    _registered = true;
    // An undecided permission counts as success; only a denial gives false.
    return !tapdown_notify_denied();
}

void NotificationWeb::askPermission() { tapdown_notify_ask(); }

// A notification with a known id takes the old one's place, so an id is listed once.
void NotificationWeb::schedule(const ScheduledNotification& notification) {
    auto same = std::find_if(_pending.begin(), _pending.end(),
                             [&](const ScheduledNotification& n) { return n.id == notification.id; });
    if (same != _pending.end()) *same = notification;
    else _pending.push_back(notification);
}

void NotificationWeb::commit() {
    nlohmann::json list = nlohmann::json::array();
    // `fireTime` is in seconds and the page compares with Date.now(), hence the factor 1000: 5
    // becomes 5000.
    for (const auto& n : _pending)
        list.push_back({{"id", n.id}, {"at", double(n.fireTime) * 1000}, {"title", n.title}, {"body", n.body},
                        {"action", n.action}, {"extra", n.extra}, {"picture", n.picture}});
    // With `replace`, broken UTF-8 in a text becomes a replacement character instead of making
    // dump throw.
    tapdown_notify_set(list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str(), _virtualTime ? 1 : 0);
}

void NotificationWeb::showDue(int64_t epochMillis) {
    if (_virtualTime) tapdown_notify_due(double(epochMillis));
}

void NotificationWeb::setOpenedHandler(OpenedHandler handler) {
    _handler = std::move(handler);
    if (!_handler) return;
    // The list is emptied before the handler runs, so a handler that sets another one does not get
    // the same launches again.
    for (auto& extra : std::exchange(_waitingLaunches, {}))
        _handler(extra);
}

void NotificationWeb::opened(const std::string& extra) {
    debugLog("notifications: opened from a notification (" + extra + ")");
    if (_handler) _handler(extra);
    else _waitingLaunches.push_back(extra);
}

} // namespace platform
