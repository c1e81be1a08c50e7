#pragma once
#include "engine/DisplayObject.h"

// An area that takes touches and draws nothing: a see-through touch pad over the screen.
class TouchArea : public engine::DisplayObject {
public:
    TouchArea(float width, float height) : _width(width), _height(height) {}

    engine::Rect boundsUnder(const engine::Matrix& toTarget) const override;

private:
    float _width, _height;
};
