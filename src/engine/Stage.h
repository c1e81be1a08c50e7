#pragma once
#include <cstdint>
#include <vector>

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
    // Counts markDrawn calls: a renderer that kept this stage's last frame can tell whether anyone
    // else has marked it drawn since.
    uint64_t drawnCount() const { return _drawnCount; }
    // True when since the last markDrawn only leaves changed their own drawing (listed in
    // `changedLeaves`), so a kept frame can be patched instead of walked again.
    bool onlyLeavesChanged() const;
    const std::vector<const DisplayObject*>& changedLeaves() const { return _changedLeaves; }

    std::shared_ptr<DisplayObject> hitTest(Point stagePoint) override;

private:
    friend class DisplayObject;
    // More changed leaves than this in one frame: walking the tree again is as cheap.
    static constexpr size_t MAX_CHANGED_LEAVES = 64;
    void queuePatch(const DisplayObject* leaf) const;
    float _stageWidth, _stageHeight;
    uint32_t _color;
    mutable bool _redraw = true;
    mutable bool _leavesChanged = false;
    uint64_t _drawnTextures = 0; // the texture generation of the last frame drawn
    uint64_t _drawnCount = 0;
    uint32_t _round = 1; // a leaf whose _patchRound equals this is listed already
    // Only read while _redraw is false; any change of the tree sets _redraw, so a listed leaf that
    // has since left the stage (or died) is never followed.
    mutable std::vector<const DisplayObject*> _changedLeaves;
};

} // namespace engine
