#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// One local notification as the app schedules it.
struct ScheduledNotification {
    int id = 0;
    int64_t fireTime = 0; // whole seconds since 1970-01-01 00:00 UTC
    std::string title;
    std::string body;
    std::string action; // the label of the button that opens the app
    std::string extra;  // handed back when the app is opened from the notification
    int number = 1;
    std::string sound;   // a file name among the packaged assets, or empty for the system's sound
    std::string picture; // a file name among the packaged assets, or empty
};

// The device's local notifications. Changes are collected by `cancelAll` and `schedule` and take
// effect together at `commit`, so a rebuild of the whole schedule is one durable write.
class NotificationService {
public:
    using OpenedHandler = std::function<void(const std::string& extra)>;

    virtual ~NotificationService() = default;
    virtual bool isAvailable() const = 0;
    virtual bool isRegistered() const = 0;
    // False when the system refused; the app schedules anyway.
    virtual bool registerApp() = 0;
    virtual void cancelAll() = 0;
    // A notification with the id of an earlier one replaces it.
    virtual void schedule(const ScheduledNotification& notification) = 0;
    virtual void commit() = 0;
    virtual std::vector<ScheduledNotification> scheduled() const = 0;
    // Called on the main thread with the extra text of the notification the app was opened from
    // (a launch that came before the handler was set is handed over once it is set).
    virtual void setOpenedHandler(OpenedHandler handler) = 0;
    // The user has just chosen reminders: a device that asks the user's leave asks now (never at
    // start). Nothing elsewhere.
    virtual void askPermission() {}
};

} // namespace platform
