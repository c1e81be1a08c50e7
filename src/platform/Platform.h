#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/AnalyticsBackend.h"
#include "platform/AudioPlayer.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/KeyValueStore.h"
#include "platform/NotificationService.h"
#include "platform/NetworkMonitor.h"
#include "platform/Paths.h"
#include "platform/ShareService.h"
#include "platform/TaskQueue.h"
#include "platform/TimerQueue.h"

namespace platform {

// The device services the app and the engine use, owned in one place. The desktop runtime fills it
// with real implementations; tests and headless runs with a virtual clock and test doubles.
// Services not set yet are created with harmless defaults on first use.
class Platform {
public:
    Platform(std::unique_ptr<Clock> clock, Paths paths, bool virtualTime);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    Clock& clock() { return *_clock; }
    const Clock& clock() const { return *_clock; }
    // Non-null only when the clock is virtual.
    VirtualClock* virtualClock();
    bool isVirtualTime() const { return _virtualTime; }
    // A seed for the app's random draws: fixed on virtual time (tests, scripted replays), so a run
    // draws the same every time; random otherwise.
    unsigned randomSeed() const;
    TimerQueue& timers() { return *_timers; }
    TaskQueue& tasks() { return *_tasks; }
    const Paths& paths() const { return _paths; }
    // A named durable key-value store in private storage ("UserPrefs" for the preferences).
    KeyValueStore& store(const std::string& name);
    AudioPlayer& audio();
    AnalyticsBackend& analytics();
    Device& device();
    NotificationService& notifications();
    ShareService& share();
    NetworkMonitor& network();
    // The selfie camera; none until one is set.
    Camera& camera();

    // One object of type T that lives as long as this platform, made by `make` on first use: for the
    // layers above that need per-run state beside the services (the engine's font library).
    template <class T> T& attachment(const std::function<std::shared_ptr<T>()>& make) {
        auto& slot = _attachments[std::type_index(typeid(T))];
        if (!slot) slot = make();
        return *static_cast<T*>(slot.get());
    }

    void setAudio(std::unique_ptr<AudioPlayer> audio);
    void setAnalytics(std::unique_ptr<AnalyticsBackend> analytics);
    void setDevice(std::unique_ptr<Device> device);
    void setShare(std::unique_ptr<ShareService> share);
    void setNetwork(std::unique_ptr<NetworkMonitor> network);
    void setCamera(std::unique_ptr<Camera> camera);
    void setNotifications(std::unique_ptr<NotificationService> notifications);

    // The platform the running app uses (set by whoever created it: the runtime or a test).
    static Platform* current();
    static void setCurrent(Platform* platform);

private:
    std::unique_ptr<Clock> _clock;
    Paths _paths;
    bool _virtualTime;
    std::unique_ptr<TimerQueue> _timers;
    std::unique_ptr<TaskQueue> _tasks;
    std::map<std::string, std::unique_ptr<KeyValueStore>> _stores;
    std::unique_ptr<AudioPlayer> _audio;
    std::unique_ptr<AnalyticsBackend> _analytics;
    std::unique_ptr<Device> _device;
    std::unique_ptr<NotificationService> _notifications;
    std::unique_ptr<ShareService> _share;
    std::unique_ptr<NetworkMonitor> _network;
    std::unique_ptr<Camera> _camera;
    std::map<std::type_index, std::shared_ptr<void>> _attachments;
};

} // namespace platform
