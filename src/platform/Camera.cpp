#include "platform/Camera.h"

#include "platform/CameraClip.h"
#include "platform/CameraGStreamer.h"
#include "platform/CameraSynthetic.h"
#include "platform/RuntimeOptions.h"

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
    std::lock_guard lock(_tapMutex);
    if (_tap && frame) _tap(frame);
}

std::unique_ptr<Camera> Camera::none() {
    return std::make_unique<NoCamera>();
}

std::unique_ptr<Camera> Camera::fromOptions(const RuntimeOptions& options, Clock& clock, bool virtualTime) {
    if (options.camera == "none") return none();
    if (options.camera.rfind(CameraClip::PREFIX, 0) == 0)
        return std::make_unique<CameraClip>(options.camera.substr(std::string(CameraClip::PREFIX).size()), clock,
                                            virtualTime);
    if (options.camera == "test") {
        if (virtualTime) return std::make_unique<CameraSynthetic>(clock);
        return std::make_unique<CameraGStreamer>(CameraGStreamer::Source::Test);
    }
    if (virtualTime) return none();
    return std::make_unique<CameraGStreamer>(CameraGStreamer::Source::Device);
}

} // namespace platform
