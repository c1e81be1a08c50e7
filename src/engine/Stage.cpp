#include "engine/Stage.h"

namespace engine {

Stage::Stage(float width, float height, uint32_t color) : _stageWidth(width), _stageHeight(height), _color(color) {
    _isStage = true;
}

void Stage::setSize(float width, float height) {
    if (width == _stageWidth && height == _stageHeight) return;
    _stageWidth = width;
    _stageHeight = height;
    dispatchEventWith(Event::RESIZE, false, Point{width, height});
}

std::shared_ptr<DisplayObject> Stage::hitTest(Point stagePoint) {
    if (!Rect{0, 0, _stageWidth, _stageHeight}.contains(stagePoint)) return nullptr;
    if (auto hit = hitTestChildren(stagePoint)) return hit;
    return sharedFromThis();
}

} // namespace engine
