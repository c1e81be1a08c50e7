#pragma once
#include <memory>

#include "engine/DisplayObject.h"

namespace engine {
class GpuTexture;
}
namespace platform {
struct CameraFrame;
}

// The camera's picture full screen, mirrored, covering a width × height screen with its aspect kept.
// The newest frame given waits here and goes up to the renderer when the preview is drawn: one
// upload a drawn frame at most, into the same renderer texture while the frame size stays.
class SelfieCamPreview final : public engine::DisplayObject {
public:
    SelfieCamPreview(float width, float height);

    // Main thread. A frame that cannot be drawn is ignored.
    void showFrame(std::shared_ptr<const platform::CameraFrame> frame);
    // The frame drawn now (uploaded or waiting), or null before the first.
    const std::shared_ptr<const platform::CameraFrame>& currentFrame() const { return _current; }
    uint64_t uploads() const { return _uploads; }

    engine::Rect boundsUnder(const engine::Matrix& toTarget) const override;
    void render(engine::RenderSupport& support, const engine::Matrix& parentToStage, float parentAlpha) override;

private:
    void upload(engine::RenderSupport& support);

    float _width, _height;
    std::shared_ptr<const platform::CameraFrame> _current;
    bool _pending = false;
    std::shared_ptr<engine::GpuTexture> _texture;
    uint64_t _uploads = 0;
};
