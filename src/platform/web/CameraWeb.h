#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Camera.h"
#include "platform/CameraFrameBuffer.h"

namespace platform {

// The front camera in the browser: getUserMedia (facing the user, 640 px wide, at most the asked
// rate up to 15 a second) into a hidden <video>; each new picture is read back through a canvas and
// copied into a frame here, between the app's frames, where the newest waits in a one-frame buffer
// and goes to the frame tap. Nothing is asked at start: `open` only looks whether the browser has a
// camera and has not been refused it; the user's leave is asked when frames are first wanted (the
// selfie's preview, camera counting). Refused, the camera is gone (`isOpen` false, one debug line).
// The stream stops whenever the camera does not run and while the tab is hidden.
class CameraWeb final : public Camera {
public:
    static constexpr int WIDTH = 640;
    static constexpr int MAX_FPS = 15;

    // On virtual time (the browser tests) pictures are taken as fast as the camera gives them: the
    // test paces the app's clock by them.
    explicit CameraWeb(bool virtualTime = false);
    ~CameraWeb() override;
    CameraWeb(const CameraWeb&) = delete;
    CameraWeb& operator=(const CameraWeb&) = delete;

    bool open(const CameraRequest& request) override;
    bool isOpen() const override;
    void setRunning(bool running) override;
    bool isRunning() const override { return _running; }
    std::shared_ptr<const CameraFrame> takeFrame() override;
    std::string name() const override { return "browser camera"; }
    void pollFrames() override { want(); }

    // From the page: room for the next picture, then the picture is there (`copyMs`: its read-back
    // and copy on the page's side).
    uint8_t* frameBuffer(int width, int height);
    void frameReady(double copyMs);
    void refused(const std::string& why);

private:
    void want();

    bool _virtualTime;
    bool _open = false;
    bool _running = false;
    bool _refused = false;
    int _fps = 10;
    uint64_t _number = 0;
    std::shared_ptr<CameraFrame> _filling;
    CameraFrameBuffer _buffer;
    // What a frame costs the main thread, summed until the next report in the debug log.
    int _measured = 0;
    double _copyMs = 0, _tapMs = 0, _cellsMs = 0;
    int _cellsMeasured = 0;
};

} // namespace platform
