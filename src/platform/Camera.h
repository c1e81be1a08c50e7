#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class Clock;
class TaskQueue;
struct RuntimeOptions;

// One picture from the camera: tightly described RGBA rows (bytes R, G, B, A), numbered 1, 2, 3 …
// in the order the camera delivered them.
struct CameraFrame {
    int width = 0, height = 0;
    int pitch = 0; // bytes per row
    uint64_t number = 0;
    std::vector<uint8_t> rgba;

    // A frame whose rows do not fit its bytes cannot be drawn.
    bool drawable() const {
        return width > 0 && height > 0 && pitch >= width * 4 && rgba.size() >= size_t(pitch) * size_t(height);
    }
};

// What the app would like; the camera takes its nearest mode and never fails for want of this one.
struct CameraRequest {
    int width = 0, height = 0;
    int fps = 10;
};

// The selfie camera. Frames may arrive on any thread; `takeFrame` hands the newest one to the main
// thread without waiting. Stopped cameras deliver nothing and release the device.
class Camera {
public:
    virtual ~Camera() = default;
    // Chooses and prepares the device. False (one debug-log line) when there is none or it cannot be opened.
    [[nodiscard]] virtual bool open(const CameraRequest& request) = 0;
    virtual bool isOpen() const = 0;
    virtual void setRunning(bool running) = 0;
    virtual bool isRunning() const = 0;
    // Main thread: the newest frame delivered since the last call, or null. Never blocks.
    virtual std::shared_ptr<const CameraFrame> takeFrame() = 0;
    virtual std::string name() const = 0;

    // Every frame the camera delivers is also handed to the tap, whether or not anyone takes it, on
    // the thread that delivers it: the camera's own, or the main thread for cameras without one
    // (the synthetic camera inside `pollFrames`, a clip when its frame's decoding is handed back). An empty tap removes it; once this returns the old one is not called.
    using FrameTap = std::function<void(const std::shared_ptr<const CameraFrame>&)>;
    void setFrameTap(FrameTap tap);
    // Main thread, once a frame: a camera without a thread of its own delivers its due frame here.
    virtual void pollFrames() {}

    // A camera that is never there.
    static std::unique_ptr<Camera> none();
    // The camera the command line asks for: "none"; "test" (a generated moving picture; on virtual
    // time the synthetic camera, so replays are identical); "" the device's own, except on virtual
    // time, where a real device would make replays differ, so there is none.
    // "clip:DIR" plays the numbered PNG pictures of DIR (see CameraClip).
    // A clip's frames are decoded on `tasks`.
    static std::unique_ptr<Camera> fromOptions(const RuntimeOptions& options, Clock& clock, TaskQueue& tasks,
                                               bool virtualTime);

protected:
    void tapFrame(const std::shared_ptr<const CameraFrame>& frame);

private:
    std::mutex _tapMutex;
    FrameTap _tap;
};

} // namespace platform
