/*
 * Keeps an object's position, pivot, scale, rotation and alpha, and derives its matrix, bounds and
 * hit area from them. Transform setters only mark the matrix dirty and report the change; the
 * matrix is rebuilt from the fields later. Reports climb the parent chain and have an effect only
 * if it ends at a stage. Bounds, size and coordinate conversion all go through
 * getTransformationMatrix, where a null target means global space.
 */
#include "engine/DisplayObject.h"

#include <cmath>

#include "engine/DisplayObjectContainer.h"
#include "engine/Stage.h"

namespace engine {

namespace {
// Sets a transform field; a real change dirties the matrix and asks for a redraw.
inline bool assign(float& field, float value) {
    if (field == value) return false;
    field = value;
    return true;
}
} // namespace

void DisplayObject::setRequiresRedraw() const {
    const DisplayObject* o = this;
    while (o->_parent)
        o = o->_parent;
    if (o->_isStage) static_cast<const Stage*>(o)->_redraw = true;
}

// A patchable object is queued on the stage by itself; for others the whole stage is flagged for
// redraw. Detached objects do neither.
void DisplayObject::contentChanged() const {
    if (!_patchable) {
        setRequiresRedraw();
        return;
    }
    const DisplayObject* o = this;
    while (o->_parent)
        o = o->_parent;
    if (o->_isStage) static_cast<const Stage*>(o)->queuePatch(this);
}

void DisplayObject::setX(float value) {
    if (assign(_x, value)) _matrixDirty = true, contentChanged();
}

void DisplayObject::setY(float value) {
    if (assign(_y, value)) _matrixDirty = true, contentChanged();
}

void DisplayObject::setPivotX(float value) {
    if (assign(_pivotX, value)) _matrixDirty = true, contentChanged();
}

void DisplayObject::setPivotY(float value) {
    if (assign(_pivotY, value)) _matrixDirty = true, contentChanged();
}

void DisplayObject::setScaleX(float value) {
    if (assign(_scaleX, value)) _matrixDirty = true, contentChanged();
}

void DisplayObject::setScaleY(float value) {
    if (assign(_scaleY, value)) _matrixDirty = true, contentChanged();
}

void DisplayObject::setRotation(float radians) {
    if (assign(_rotation, radians)) _matrixDirty = true, contentChanged();
}

void DisplayObject::setAlpha(float value) {
    // Clamping comes before the comparison, so setting 1.5 on an opaque object changes nothing.
    // Alpha is not part of the matrix, which stays clean.
    if (assign(_alpha, value < 0 ? 0 : (value > 1 ? 1 : value))) contentChanged();
}

float DisplayObject::width() const {
    // Measured in the parent's space, so the object's own scale and rotation count. Without a
    // parent the space is global, which still includes them.
    return getBounds(_parent).width;
}

float DisplayObject::height() const {
    return getBounds(_parent).height;
}

void DisplayObject::setWidth(float value) {
    // A zero scale hides the natural size; measure at scale 1 first.
    if (_scaleX == 0) setScaleX(1);
    const float actual = DisplayObject::width();
    // Scales in proportion: at scale 2 and width 100, asking for 50 gives 2 * 50 / 100 = 1. An
    // object with no extent keeps its scale, as the division would be by zero.
    if (actual != 0) setScaleX(_scaleX * value / actual);
}

void DisplayObject::setHeight(float value) {
    if (_scaleY == 0) setScaleY(1);
    const float actual = DisplayObject::height();
    if (actual != 0) setScaleY(_scaleY * value / actual);
}

void DisplayObject::rebuildMatrix() const {
    const float cs = std::cos(_rotation), sn = std::sin(_rotation);
    _matrix.a = cs * _scaleX;
    _matrix.b = sn * _scaleX;
    _matrix.c = -sn * _scaleY;
    _matrix.d = cs * _scaleY;
    // The translation puts the pivot at (x, y). With x 100, pivotX 10, scale 2 and no rotation, tx
    // is 80, and local 10 maps to 10 * 2 + 80 = 100.
    _matrix.tx = _x - (_matrix.a * _pivotX + _matrix.c * _pivotY);
    _matrix.ty = _y - (_matrix.b * _pivotX + _matrix.d * _pivotY);
    _matrixDirty = false;
}

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return {};
    if (targetSpace == _parent && _parent) return transformationMatrix();
    Matrix toGlobal;
    // Each ancestor multiplies from the left, so the object's own matrix applies first and the
    // topmost one last.
    for (const DisplayObject* o = this; o; o = o->_parent)
        toGlobal = o->transformationMatrix() * toGlobal;
    if (!targetSpace) return toGlobal;
    Matrix targetToGlobal;
    for (const DisplayObject* o = targetSpace; o; o = o->_parent)
        targetToGlobal = o->transformationMatrix() * targetToGlobal;
    // Up to global space, then down into the target through its inverse; this also serves objects
    // in different branches of one tree.
    return targetToGlobal.inverted() * toGlobal;
}

Rect DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    return boundsUnder(getTransformationMatrix(targetSpace));
}

Rect DisplayObject::boundsUnder(const Matrix& toTarget) const {
    // The base class has no content, so its bounds are an empty rectangle at its transformed
    // origin.
    const Point o = toTarget.apply({0, 0});
    return {o.x, o.y, 0, 0};
}

std::shared_ptr<DisplayObject> DisplayObject::hitTest(Point localPoint) {
    if (!_visible || !_touchable) return nullptr;
    // The point is already in local space, hence the identity matrix.
    return boundsUnder(Matrix{}).contains(localPoint) ? sharedFromThis() : nullptr;
}

Point DisplayObject::localToGlobal(Point localPoint) const {
    return getTransformationMatrix(nullptr).apply(localPoint);
}

Point DisplayObject::globalToLocal(Point globalPoint) const {
    return getTransformationMatrix(nullptr).inverted().apply(globalPoint);
}

DisplayObject* DisplayObject::base() const {
    const DisplayObject* o = this;
    while (o->_parent)
        o = o->_parent;
    return const_cast<DisplayObject*>(o);
}

Stage* DisplayObject::stage() const {
    DisplayObject* b = base();
    return b->_isStage ? static_cast<Stage*>(b) : nullptr;
}

// Finds the ancestor directly below the stage, which may be the object itself. The stage and
// objects in a detached tree give null.
DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->_parent) {
        if (o->_parent->_isStage) return const_cast<DisplayObject*>(o);
        o = o->_parent;
    }
    return nullptr;
}

void DisplayObject::removeFromParent(bool dispose) {
    if (_parent)
        _parent->removeChild(this, dispose);
    else if (dispose)
        this->dispose();
}

void DisplayObject::dispose() {
    removeEventListeners();
}

std::shared_ptr<DisplayObject> DisplayObject::sharedFromThis() {
    return std::static_pointer_cast<DisplayObject>(weak_from_this().lock());
}

void DisplayObject::render(RenderSupport&, const Matrix&, float) {}

void DisplayObject::renderTo(RenderSupport& support) {
    // Starts from the identity and full opacity: neither the ancestors' transforms nor the
    // object's own is applied here.
    if (_visible && _alpha > 0) render(support, Matrix{}, 1.0f);
}

EventDispatcher* DisplayObject::bubbleParent() const {
    return _parent;
}

void DisplayObject::collectListeners(std::string_view type, std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (hasEventListener(type))
        if (auto self = sharedFromThis()) out.push_back(std::move(self));
}

void DisplayObject::broadcastEventWith(const std::string& type) {
    // Listeners may rearrange the tree, so the receivers are fixed first.
    std::vector<std::shared_ptr<DisplayObject>> receivers;
    collectListeners(type, receivers);
    // The list shares ownership, so a receiver that an earlier listener removed from the tree is
    // still alive and still gets its call.
    for (auto& r : receivers)
        r->dispatchEventWith(type);
}

} // namespace engine
