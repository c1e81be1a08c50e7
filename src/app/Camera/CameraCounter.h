#pragma once
#include <functional>
#include <memory>

#include "Exercising/PushupDetector.h"

class AppContext;
namespace platform {
class Camera;
}

// Push-ups counted by the camera, for the screens where nose touches count. While a screen watches,
// every camera frame is reduced and measured on a worker thread and the result decided here, on the
// main thread, by a `PushupDetector`; each push-up it sees calls the screen's handler, which treats
// it exactly like a nose touch. On virtual time the worker's results arrive before time moves on, so
// a replay counts the same everywhere.
//
// The user turns it on or off on the trainer screen ("cameraCounting", "1" or "0", default "0"); it
// is offered once, the first time a camera is found. Without a camera it is off whatever is stored.
class CameraCounter {
public:
    static constexpr const char* PROPERTY_CAMERA_COUNTING = "cameraCounting";
    static constexpr const char* PROPERTY_OFFERED = "offeredCameraCounting";
    // At most this many frames wait for the worker in real time; newer ones are skipped meanwhile.
    static constexpr int MAX_WAITING_FRAMES = 2;

    using Pushup = std::function<void()>;
    // After each measured frame: what the detector sees now.
    using Seen = std::function<void(PushupDetector::State, float closeness)>;

    explicit CameraCounter(AppContext& context);
    ~CameraCounter();
    CameraCounter(const CameraCounter&) = delete;
    CameraCounter& operator=(const CameraCounter&) = delete;
    static CameraCounter& getInst();

    // A camera was set up (the selfie camera's).
    static bool hasCamera();
    // The stored choice, and a camera to act on it.
    static bool isOn();
    static void setOn(bool on);
    // The first time a camera is found, asks once whether to count with it; `answered` gets the
    // choice. Nothing happens (and `answered` is not called) without a camera or after the first time.
    static void offerOnce(std::function<void(bool)> answered = {});

    // Starts watching when counting is on: runs the camera if nobody else does, fresh thresholds.
    // Returns whether it watches. Watching again replaces the handlers.
    bool start(Pushup onPushup, Seen onSeen = {});
    // Stops watching; the camera keeps running if someone else had started it.
    void stop();
    bool watching() const { return _watching; }
    const PushupDetector& detector() const { return _detector; }

private:
    struct Link;
    class Poller;
    void deliver(const platform::FrameCells& cells, double time, unsigned serial);

    AppContext& _context;
    platform::Camera& _camera;
    std::shared_ptr<Link> _link;
    std::shared_ptr<Poller> _poller;
    PushupDetector _detector;
    Pushup _onPushup;
    Seen _onSeen;
    bool _watching = false;
    bool _startedCamera = false;
    unsigned _serial = 0;
};
