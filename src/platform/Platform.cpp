#include "platform/Platform.h"

#include <random>

#include "platform/Log.h"
#include "platform/NotificationRecorder.h"
#include "platform/ShareServiceFake.h"

namespace platform {
namespace {

Platform* g_current = nullptr;

class SilentAudio final : public AudioPlayer {
public:
    // The completion function is dropped without being called, so nothing may depend on it running
    // when no audio player has been set.
    SoundHandle play(const std::string&, const SoundOptions&, bool, std::function<void()>) override { return {}; }
    void stop(SoundHandle) override {}
    bool isPlaying(SoundHandle) const override { return false; }
    void stopAll() override {}
};

class NoAnalytics final : public AnalyticsBackend {
public:
    bool isAvailable() const override { return false; }
    void start(const std::string&) override {}
    void screenView(const std::string&) override {}
    void event(const std::string&, const std::string&, std::optional<double>) override {}
};

class PlainDevice final : public Device {
public:
    std::string language() const override { return "en_US"; }
    bool openLink(const std::string& url) override {
        debugLog("open link: " + url);
        return false;
    }
    void keepAwake(bool) override {}
    // Only raises a flag; Runtime's loops poll exitRequested and stop at their next check.
    void requestExit() override { _exit = true; }
    bool exitRequested() const override { return _exit; }

private:
    bool _exit = false;
};

} // namespace

// The clock must not be null: it is dereferenced for the timer queue. Being declared before the
// queue, it is initialised first and destroyed after it.
Platform::Platform(std::unique_ptr<Clock> clock, Paths paths, bool virtualTime)
    : _clock(std::move(clock)), _paths(std::move(paths)), _virtualTime(virtualTime),
      _timers(std::make_unique<TimerQueue>(*_clock)), _tasks(std::make_unique<TaskQueue>(2)) {}

Platform::~Platform() {
    // Another platform may have become current since, and its registration must survive this one's
    // destruction.
    if (g_current == this) g_current = nullptr;
}

// The cast is unchecked, so whoever passes virtualTime as true must also pass a VirtualClock.
VirtualClock* Platform::virtualClock() { return _virtualTime ? static_cast<VirtualClock*>(_clock.get()) : nullptr; }

KeyValueStore& Platform::store(const std::string& name) {
    // The map holds pointers, so a returned reference stays valid as further names are added.
    // "UserPrefs" maps to UserPrefs.json in the storage folder; without storage the path stays
    // empty.
    auto& slot = _stores[name];
    if (!slot) {
        std::filesystem::path file;
        if (_paths.hasStorage()) file = _paths.storageDir / (name + ".json");
        slot = std::make_unique<KeyValueStore>(file, _paths.storageReadOnly);
    }
    return *slot;
}

AudioPlayer& Platform::audio() {
    if (!_audio) _audio = std::make_unique<SilentAudio>();
    return *_audio;
}

AnalyticsBackend& Platform::analytics() {
    if (!_analytics) _analytics = std::make_unique<NoAnalytics>();
    return *_analytics;
}

Device& Platform::device() {
    if (!_device) _device = std::make_unique<PlainDevice>();
    return *_device;
}

NotificationService& Platform::notifications() {
    // Unset: a device without notifications.
    if (!_notifications) _notifications = std::make_unique<NotificationRecorder>(false);
    return *_notifications;
}

// Without a sharing service nothing is opened: shares are only recorded.
ShareService& Platform::share() {
    if (!_share) _share = std::make_unique<ShareServiceFake>();
    return *_share;
}

NetworkMonitor& Platform::network() {
    if (!_network) _network = std::make_unique<NetworkMonitorFixed>(true);
    return *_network;
}

Camera& Platform::camera() {
    if (!_camera) _camera = Camera::none();
    return *_camera;
}

// Replacing a service destroys the old one, leaving references from earlier getter calls dangling;
// setting null brings the default back on next use.
void Platform::setAudio(std::unique_ptr<AudioPlayer> audio) { _audio = std::move(audio); }
void Platform::setAnalytics(std::unique_ptr<AnalyticsBackend> analytics) { _analytics = std::move(analytics); }
void Platform::setDevice(std::unique_ptr<Device> device) { _device = std::move(device); }
void Platform::setShare(std::unique_ptr<ShareService> share) { _share = std::move(share); }
void Platform::setNetwork(std::unique_ptr<NetworkMonitor> network) { _network = std::move(network); }
void Platform::setCamera(std::unique_ptr<Camera> camera) { _camera = std::move(camera); }
void Platform::setNotifications(std::unique_ptr<NotificationService> notifications) {
    _notifications = std::move(notifications);
}

unsigned Platform::randomSeed() const { return _virtualTime ? 0u : std::random_device{}(); }

Platform* Platform::current() { return g_current; }
void Platform::setCurrent(Platform* platform) { g_current = platform; }

} // namespace platform
