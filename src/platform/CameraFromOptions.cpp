// The camera the command line asks for; apart from the camera base so that code without GStreamer
// (the fuzz targets) can link the base.
#include "platform/Camera.h"
#include "platform/CameraClip.h"
#include "platform/CameraGStreamer.h"
#include "platform/CameraSynthetic.h"
#include "platform/RuntimeOptions.h"

namespace platform {

std::unique_ptr<Camera> Camera::fromOptions(const RuntimeOptions& options, Clock& clock, TaskQueue& tasks,
                                            bool virtualTime) {
    if (options.camera == "none") return none();
    if (options.camera.rfind(CameraClip::PREFIX, 0) == 0)
        return std::make_unique<CameraClip>(options.camera.substr(std::string(CameraClip::PREFIX).size()), clock,
                                            tasks);
    if (options.camera == "test") {
        if (virtualTime) return std::make_unique<CameraSynthetic>(clock);
        return std::make_unique<CameraGStreamer>(CameraGStreamer::Source::Test);
    }
    if (virtualTime) return none();
    return std::make_unique<CameraGStreamer>(CameraGStreamer::Source::Device);
}

} // namespace platform
