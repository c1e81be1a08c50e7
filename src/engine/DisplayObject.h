#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Geometry.h"
#include "engine/RenderSupport.h"

namespace engine {

class DisplayObjectContainer;
class Stage;

// A node of the display tree. Held by std::shared_ptr; the parent holds its children, a child points
// back without owning. Transform order: pivot, then scale, then rotation (radians), then position.
class DisplayObject : public EventDispatcher {
public:
    DisplayObject() = default;
    ~DisplayObject() override = default;

    // Position and size are virtual so widgets can present them differently (whole pixels, top-left).
    virtual float x() const { return _x; }
    virtual void setX(float value);
    virtual float y() const { return _y; }
    virtual void setY(float value);
    void setPosition(float x, float y) { setX(x), setY(y); }
    float pivotX() const { return _pivotX; }
    void setPivotX(float value);
    float pivotY() const { return _pivotY; }
    void setPivotY(float value);
    float scaleX() const { return _scaleX; }
    void setScaleX(float value);
    float scaleY() const { return _scaleY; }
    void setScaleY(float value);
    void setScale(float value) { setScaleX(value), setScaleY(value); }
    float rotation() const { return _rotation; }
    void setRotation(float radians);
    float alpha() const { return _alpha; }
    void setAlpha(float value); // clamped to 0..1
    bool visible() const { return _visible; }
    void setVisible(bool value) {
        if (value != _visible) _visible = value, setRequiresRedraw();
    }
    bool touchable() const { return _touchable; }
    void setTouchable(bool value) { _touchable = value; }
    const std::string& name() const { return _name; }
    void setName(std::string value) { _name = std::move(value); }
    BlendMode blendMode() const { return _blendMode; }
    void setBlendMode(BlendMode value) {
        if (value != _blendMode) _blendMode = value, setRequiresRedraw();
    }

    // Tells the stage this object is on (if any) that what it shows changed and the next frame must
    // be drawn. Every setter of something drawn calls it; so must a subclass that draws other state.
    void setRequiresRedraw() const;

    // Size of the bounds in the parent's space; setting one changes the scale to fit.
    virtual float width() const;
    virtual void setWidth(float value);
    virtual float height() const;
    virtual void setHeight(float value);

    // Axis-aligned bounds in `targetSpace`; nullptr means global space (stage coordinates when on stage).
    Rect getBounds(const DisplayObject* targetSpace) const;
    // The content's bounds when local points are mapped by `toTarget`. Leaves override this; it also
    // serves hitTest (with the identity), so an override gives both.
    virtual Rect boundsUnder(const Matrix& toTarget) const;

    // The topmost visible, touchable object under a point of this object's space, or null. A fully
    // transparent object still takes touches (an invisible touch shield); an invisible one does not.
    virtual std::shared_ptr<DisplayObject> hitTest(Point localPoint);
    Point localToGlobal(Point localPoint) const;
    Point globalToLocal(Point globalPoint) const;
    // Local space to the parent's.
    const Matrix& transformationMatrix() const {
        if (_matrixDirty) rebuildMatrix(); // inline: the render walk asks every child, nearly always clean
        return _matrix;
    }
    // Local space to `targetSpace` (nullptr = global space).
    Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;

    DisplayObjectContainer* parent() const { return _parent; }
    // The stage this object is on, or null.
    Stage* stage() const;
    // The topmost ancestor below the stage, or null when not on stage.
    DisplayObject* root() const;
    // The topmost ancestor (this when it has no parent).
    DisplayObject* base() const;
    void removeFromParent(bool dispose = false);
    // Drops all listeners; containers dispose their children too.
    virtual void dispose();

    // Null when the object is not held by a shared_ptr.
    std::shared_ptr<DisplayObject> sharedFromThis();
    template <class T> std::shared_ptr<T> sharedAs() { return std::dynamic_pointer_cast<T>(sharedFromThis()); }

    // Draws the object. `parentToStage` maps the parent's space to the stage and `parentAlpha` is the
    // product of the ancestors' alpha: the object applies its own transform and alpha on top. The caller
    // has already skipped invisible and fully transparent objects.
    virtual void render(RenderSupport& support, const Matrix& parentToStage, float parentAlpha);
    // The whole tree from here, as the renderer draws the stage.
    void renderTo(RenderSupport& support);

protected:
    // A change to this object's own drawing (its transform, alpha, colour, picture). A leaf that draws
    // only from its own state and what its parent passes down marks itself `_patchable`: its change then
    // rewrites just its vertices in the kept frame; anything else redraws the whole stage.
    void contentChanged() const;
    bool _patchable = false;
    EventDispatcher* bubbleParent() const override;
    // This object and its subtree, each one that listens to `type`.
    virtual void collectListeners(std::string_view type, std::vector<std::shared_ptr<DisplayObject>>& out);
    // Sends a non-bubbling event of `type` to this object and its whole subtree.
    void broadcastEventWith(const std::string& type);
    bool _isStage = false;

private:
    friend class DisplayObjectContainer;
    friend class Renderer;
    friend class Stage;
    void rebuildMatrix() const;

    // What the render walk and a change's way to the stage read comes first and together, the name last.
    DisplayObjectContainer* _parent = nullptr;
    // Where the renderer's kept frame holds this leaf's vertices (valid for that recording only), and
    // the stage's change round it was last queued in.
    mutable uint32_t _slotRecording = 0, _patchRound = 0;
    mutable int _slot = -1;
    float _x = 0, _y = 0, _pivotX = 0, _pivotY = 0, _scaleX = 1, _scaleY = 1, _rotation = 0, _alpha = 1;
    bool _visible = true, _touchable = true;
    mutable bool _matrixDirty = false;
    BlendMode _blendMode = BlendMode::Normal;
    mutable Matrix _matrix;
    std::string _name;
};

} // namespace engine
