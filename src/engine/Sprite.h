#pragma once
#include <optional>

#include "engine/DisplayObjectContainer.h"

namespace engine {

// The everyday container, with an optional clip rectangle in its own coordinates: content outside it
// is neither drawn nor touchable.
class Sprite : public DisplayObjectContainer {
public:
    Sprite() = default;

    const std::optional<Rect>& clipRect() const { return _clipRect; }
    void setClipRect(std::optional<Rect> rect) {
        _clipRect = rect;
        setRequiresRedraw();
    }

    Rect boundsUnder(const Matrix& toTarget) const override;
    std::shared_ptr<DisplayObject> hitTest(Point localPoint) override;
    void render(RenderSupport& support, const Matrix& parentToStage, float parentAlpha) override;

private:
    std::optional<Rect> _clipRect;
};

} // namespace engine
