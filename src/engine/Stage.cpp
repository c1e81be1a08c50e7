/*
 * Tracks what changed since the stage was last drawn, so a frame can be skipped, patched leaf by
 * leaf or walked in full. Changes gather in the redraw flag and the leaf list; markDrawn clears
 * both, opens a new round and notes the texture generation that later queries compare against.
 */
#include "engine/Stage.h"

#include "engine/GpuTexture.h"

namespace engine {

Stage::Stage(float width, float height, uint32_t color) : _stageWidth(width), _stageHeight(height), _color(color) {
    _isStage = true;
}

void Stage::setSize(float width, float height) {
    if (width == _stageWidth && height == _stageHeight) return;
    _stageWidth = width;
    _stageHeight = height;
    _redraw = true;
    dispatchEventWith(Event::RESIZE, false, Point{width, height});
}

void Stage::setColor(uint32_t rgb) {
    if (rgb != _color) _color = rgb, _redraw = true;
}

namespace {
// Rounds are unique across stages, so a leaf moved from one stage to another is never taken as listed.
uint32_t nextRound() {
    static uint32_t round = 1;
    return ++round;
}
} // namespace

bool Stage::requiresRedraw() const {
    return _redraw || _leavesChanged || _drawnTextures != TextureMemory::generation();
}

bool Stage::onlyLeavesChanged() const {
    return !_redraw && _drawnTextures == TextureMemory::generation();
}

void Stage::queuePatch(const DisplayObject* leaf) const {
    _leavesChanged = true;
    // A pending full redraw makes the list pointless, and a leaf stamped with this round is on it
    // already, however often it changes.
    if (_redraw || leaf->_patchRound == _round) return;
    if (_changedLeaves.size() >= MAX_CHANGED_LEAVES) {
        _redraw = true;
        return;
    }
    leaf->_patchRound = _round;
    _changedLeaves.push_back(leaf);
}

void Stage::markDrawn() {
    _redraw = false;
    _leavesChanged = false;
    _changedLeaves.clear();
    // A new number outdates the stamps on all leaves at once, without visiting them.
    _round = nextRound();
    ++_drawnCount;
    _drawnTextures = TextureMemory::generation();
}

std::shared_ptr<DisplayObject> Stage::hitTest(Point stagePoint) {
    if (!Rect{0, 0, _stageWidth, _stageHeight}.contains(stagePoint)) return nullptr;
    if (auto hit = hitTestChildren(stagePoint)) return hit;
    return sharedFromThis();
}

} // namespace engine
