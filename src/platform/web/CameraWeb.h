#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/CameraFrameBuffer.h"

namespace platform {

// The front camera in the browser: getUserMedia (facing the user, 640 px wide, at most the asked
// rate up to 15 a second). A worker turns each picture into RGBA rows off the page's thread where
// the browser can (a canvas read-back on the page where it cannot); the app's frame copies the
// newest into a frame here, where it waits in a one-frame buffer and goes to the frame tap. Nothing
// is asked at start: `open` only looks whether the browser has a camera and has not been refused
// it; the user's leave is asked when frames are first wanted (the selfie's preview, camera
// counting). Refused, the camera is gone (`isOpen` false, one debug line).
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
    // Main thread, once a frame: the newest picture waiting on the page (if any) is copied in and
    // delivered.
    void pollFrames() override;

    // From the page: room for the next picture.
    uint8_t* frameBuffer(int width, int height);
    void refused(const std::string& why);

private:
    // Frames kept for filling again once nobody holds them.
    static constexpr size_t MAX_KEPT_FRAMES = 4;
    void want();
    // The picture is in the frame `frameBuffer` gave (`copyMs`: what that cost the page's thread).
    void frameReady(double copyMs);

    bool _virtualTime;
    bool _open = false;
    bool _running = false;
    bool _refused = false;
    int _fps = 10;
    uint64_t _number = 0;
    std::shared_ptr<CameraFrame> _filling;
    std::vector<std::shared_ptr<CameraFrame>> _frames;
    CameraFrameBuffer _buffer;
    // What a frame costs the main thread, summed until the next report in the debug log.
    int _measured = 0;
    double _copyMs = 0, _tapMs = 0, _cellsMs = 0;
    int _cellsMeasured = 0;
};

} // namespace platform
