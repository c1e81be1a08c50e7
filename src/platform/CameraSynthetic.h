#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Camera.h"

namespace platform {

class Clock;

// A camera on the given clock that draws its frames: a colour band that moves with the frame
// number, the number itself in large digits, and a red block on the left edge so that mirroring
// shows. One fixed mode (like many webcams), at the requested rate. Frames are drawn when taken, so
// a camera nobody looks at costs nothing. Headless replays and tests use it; tests can also make it
// fail to open or deliver a frame that cannot be drawn.
class CameraSynthetic final : public Camera {
public:
    struct Options {
        int width = 640, height = 360;
        bool opens = true;
    };
    explicit CameraSynthetic(Clock& clock);
    CameraSynthetic(Clock& clock, Options options);

    bool open(const CameraRequest& request) override;
    bool isOpen() const override { return _open; }
    void setRunning(bool running) override;
    bool isRunning() const override { return _running; }
    std::shared_ptr<const CameraFrame> takeFrame() override;
    void pollFrames() override;
    std::string name() const override { return "synthetic"; }

    // While broken, frames have rows that do not fit their bytes.
    void setBroken(bool broken) { _broken = broken; }
    uint64_t framesDelivered() const { return _delivered; }
    const CameraRequest& request() const { return _request; }

    // The drawing, for tests that compare pixels: the frame numbered `number`.
    static std::shared_ptr<CameraFrame> draw(int width, int height, uint64_t number);

private:
    Clock& _clock;
    Options _options;
    CameraRequest _request;
    bool _open = false;
    bool _running = false;
    bool _broken = false;
    double _startedAt = 0;
    uint64_t _lastSlot = 0;
    uint64_t _delivered = 0;
    std::shared_ptr<const CameraFrame> _pending; // delivered, not taken yet
};

} // namespace platform
