/*
 * Records calls in memory and replays launches: a text opened before there is a handler waits in a
 * queue that setOpenedHandler delivers in order.
 */
#include "platform/NotificationRecorder.h"

#include <algorithm>

namespace platform {

bool NotificationRecorder::registerApp() {
    ++registrations;
    _registered = !failRegistration;
    return _registered;
}

void NotificationRecorder::cancelAll() {
    ++cancels;
    _pending.clear();
}

void NotificationRecorder::schedule(const ScheduledNotification& notification) {
    auto same = std::find_if(_pending.begin(), _pending.end(), [&](const auto& n) { return n.id == notification.id; });
    if (same != _pending.end())
        *same = notification;
    else
        _pending.push_back(notification);
}

void NotificationRecorder::setOpenedHandler(OpenedHandler handler) {
    _handler = std::move(handler);
    // Moved out first: with an empty handler, open puts each text back in the queue, which must
    // not be the vector being looped over.
    auto waiting = std::move(_waitingLaunches);
    _waitingLaunches.clear();
    for (const auto& extra : waiting)
        open(extra);
}

void NotificationRecorder::open(const std::string& extra) {
    if (_handler)
        _handler(extra);
    else
        _waitingLaunches.push_back(extra);
}

} // namespace platform
