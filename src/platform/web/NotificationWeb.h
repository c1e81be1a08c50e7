#pragma once
#include <string>
#include <vector>

#include "platform/NotificationService.h"

namespace platform {

// Reminders while the page is open: each scheduled notification waits in a page timer and shows
// through the Notifications API (the service worker's showNotification where there is one, as
// phones need) when the user has allowed notifications. Leave is asked only by `askPermission`.
// Clicking one focuses the tab and hands its extra to the opened handler, as a launch does.
// On the virtual clock (the browser tests) no page timer runs: `showDue` shows what is due by then.
class NotificationWeb final : public NotificationService {
public:
    explicit NotificationWeb(bool virtualTime = false);
    ~NotificationWeb() override;
    NotificationWeb(const NotificationWeb&) = delete;
    NotificationWeb& operator=(const NotificationWeb&) = delete;

    bool isAvailable() const override;
    bool isRegistered() const override { return _registered; }
    bool registerApp() override;
    void cancelAll() override { _pending.clear(); }
    void schedule(const ScheduledNotification& notification) override;
    void commit() override;
    std::vector<ScheduledNotification> scheduled() const override { return _pending; }
    void setOpenedHandler(OpenedHandler handler) override;
    void askPermission() override;

    // A notification was clicked (called from the page).
    void opened(const std::string& extra);
    // Virtual clock: shows every committed notification due by `epochMillis` not shown yet.
    void showDue(int64_t epochMillis);

private:
    bool _virtualTime;
    bool _registered = false;
    std::vector<ScheduledNotification> _pending;
    std::vector<std::string> _waitingLaunches;
    OpenedHandler _handler;
};

} // namespace platform
