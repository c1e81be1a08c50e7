#pragma once
#include <cstdint>

#include "engine/DisplayObjectContainer.h"

namespace engine {

// The root of what is shown. Its own transform stays the identity, so its space is stage pixels.
// A touch on no child inside the stage area hits the stage itself.
class Stage : public DisplayObjectContainer {
public:
    Stage(float width, float height, uint32_t color = 0x000000);

    float stageWidth() const { return _stageWidth; }
    float stageHeight() const { return _stageHeight; }
    // Dispatches "resize" with the new size as a Point when it changes.
    void setSize(float width, float height);
    uint32_t color() const { return _color; }
    void setColor(uint32_t rgb) { _color = rgb; }

    std::shared_ptr<DisplayObject> hitTest(Point stagePoint) override;

private:
    float _stageWidth, _stageHeight;
    uint32_t _color;
};

} // namespace engine
