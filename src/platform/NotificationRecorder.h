#pragma once
#include <string>
#include <vector>

#include "platform/NotificationService.h"

namespace platform {

// The test double: keeps what was scheduled in memory and counts the calls. `open` plays a launch
// from a notification, delivered at once to the handler (or when one is set).
class NotificationRecorder final : public NotificationService {
public:
    explicit NotificationRecorder(bool available = true) : _available(available) {}

    bool isAvailable() const override { return _available; }
    bool isRegistered() const override { return _registered; }
    bool registerApp() override;
    void cancelAll() override;
    void schedule(const ScheduledNotification& notification) override;
    void commit() override { ++commits; }
    std::vector<ScheduledNotification> scheduled() const override { return _pending; }
    void setOpenedHandler(OpenedHandler handler) override;

    void open(const std::string& extra);

    bool failRegistration = false;
    int registrations = 0;
    int cancels = 0;
    int commits = 0;

private:
    bool _available;
    bool _registered = false;
    std::vector<ScheduledNotification> _pending;
    std::vector<std::string> _waitingLaunches;
    OpenedHandler _handler;
};

} // namespace platform
