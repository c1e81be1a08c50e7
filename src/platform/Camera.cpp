#include "platform/Camera.h"


namespace platform {
namespace {

class NoCamera final : public Camera {
public:
    bool open(const CameraRequest&) override { return false; }
    bool isOpen() const override { return false; }
    void setRunning(bool) override {}
    bool isRunning() const override { return false; }
    std::shared_ptr<const CameraFrame> takeFrame() override { return nullptr; }
    std::string name() const override { return "none"; }
};

} // namespace

void Camera::setFrameTap(FrameTap tap) {
    std::lock_guard lock(_tapMutex);
    _tap = std::move(tap);
}

void Camera::tapFrame(const std::shared_ptr<const CameraFrame>& frame) {
    // The tap runs under the lock, so setFrameTap() waits for a call in progress. A tap must not
    // call setFrameTap() itself: the mutex is not recursive.
    std::lock_guard lock(_tapMutex);
    if (_tap && frame) _tap(frame);
}

std::unique_ptr<Camera> Camera::none() {
    return std::make_unique<NoCamera>();
}

} // namespace platform
