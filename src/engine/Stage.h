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
    void setColor(uint32_t rgb);

    // True when something drawn changed since the last markDrawn: an object on stage was changed,
    // added or removed, or a picture became drawable or went away. A frame that finds it false need
    // not be drawn or presented.
    bool requiresRedraw() const;
    void markDrawn();

    std::shared_ptr<DisplayObject> hitTest(Point stagePoint) override;

private:
    friend class DisplayObject;
    float _stageWidth, _stageHeight;
    uint32_t _color;
    mutable bool _redraw = true;
    uint64_t _drawnTextures = 0; // the texture generation of the last frame drawn
};

} // namespace engine
