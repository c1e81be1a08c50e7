/*
 * Limits a container's bounds, touches and drawing to an optional rectangle held in the sprite's
 * own coordinates; with none set, each call behaves as the plain container does.
 */
#include "engine/Sprite.h"

namespace engine {

Rect Sprite::boundsUnder(const Matrix& toTarget) const {
    const Rect content = DisplayObjectContainer::boundsUnder(toTarget);
    if (!_clipRect) return content;
    return content.intersection(toTarget.transformRect(*_clipRect));
}

std::shared_ptr<DisplayObject> Sprite::hitTest(Point localPoint) {
    if (_clipRect && !_clipRect->contains(localPoint)) return nullptr;
    return DisplayObjectContainer::hitTest(localPoint);
}

void Sprite::render(RenderSupport& support, const Matrix& parentToStage, float parentAlpha) {
    const Matrix toStage = parentToStage * transformationMatrix();
    if (!_clipRect) {
        renderChildren(support, toStage, parentAlpha * alpha());
        return;
    }
    const Rect stageClip = toStage.transformRect(*_clipRect);
    if (stageClip.empty()) return;
    // The empty-clip return comes before the push, so each push meets its pop and later siblings
    // are drawn unclipped.
    support.pushClip(stageClip);
    renderChildren(support, toStage, parentAlpha * alpha());
    support.popClip();
}

} // namespace engine
