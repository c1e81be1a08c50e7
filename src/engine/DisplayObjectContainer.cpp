/*
 * Keeps an ordered list of shared children, each with a plain pointer back, and changes both sides
 * together. Adding and removing run listeners synchronously, and these may change the tree in
 * mid-call, so parents and positions are checked again afterwards. Bounds, hit tests, drawing,
 * disposal and listener collection recurse through the children. Drawing runs from first to last
 * and hit testing from last to first, so the topmost child answers a touch first.
 */
#include "engine/DisplayObjectContainer.h"

#include <algorithm>

#include "platform/Log.h"

namespace engine {

// Children can outlive the container through other shared pointers, so their back pointers are
// cleared here; otherwise they would dangle.
DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& c : _children)
        c->_parent = nullptr;
}

void DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) return;
    // Starts at this container, so adding it to itself is caught too; a cycle would make walks up
    // the parents endless.
    for (const DisplayObject* p = this; p; p = p->_parent) {
        if (p == child.get()) {
            platform::debugLog("addChild: a container cannot hold itself or an ancestor");
            return;
        }
    }
    if (child->_parent == this) {
        // A child already here is only reordered, with no events. It is counted in numChildren(),
        // so addChild on one of three children passes 3, which becomes 2, the top.
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return;
    }
    child->removeFromParent();
    // Listeners of the old parent may have changed this container meanwhile.
    index = std::clamp(index, 0, numChildren());
    _children.insert(_children.begin() + index, child);
    child->_parent = this;
    setRequiresRedraw();
    child->dispatchEventWith(Event::ADDED, true);
    // An ADDED listener may have taken the child away again; it then gets no ADDED_TO_STAGE from
    // here.
    if (stage() && child->_parent == this) child->broadcastEventWith(Event::ADDED_TO_STAGE);
}

void DisplayObjectContainer::removeChild(const DisplayObject* child, bool dispose) {
    const int index = getChildIndex(child);
    if (index >= 0) removeChildAt(index, dispose);
}

void DisplayObjectContainer::removeChildAt(int index, bool dispose) {
    if (index < 0 || index >= numChildren()) return;
    const std::shared_ptr<DisplayObject> child = _children[size_t(index)]; // alive until we are done
    // REMOVED goes out while the child is still attached, so it can bubble through this container.
    child->dispatchEventWith(Event::REMOVED, true);
    if (stage() && child->_parent == this) child->broadcastEventWith(Event::REMOVED_FROM_STAGE);
    // Listeners may have moved it already; only detach it if it is still ours.
    const int now = getChildIndex(child.get());
    if (now >= 0) {
        setRequiresRedraw();
        child->_parent = nullptr;
        _children.erase(_children.begin() + now);
    }
    if (dispose) child->dispose();
}

void DisplayObjectContainer::removeChildren(int begin, int end, bool dispose) {
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    // Each removal shifts the rest down, so i only counts: with five children, 1 to 3 removes
    // index 1 three times. The second test stops early if listeners have shortened the list.
    for (int i = begin; i <= end && begin < numChildren(); ++i)
        removeChildAt(begin, dispose);
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    const int old = getChildIndex(child);
    if (old < 0) return;
    index = std::clamp(index, 0, numChildren() - 1);
    if (old == index) return;
    auto keep = _children[size_t(old)];
    _children.erase(_children.begin() + old);
    // The index is the final position, counted without the child: moving A to 2 in A B C D leaves
    // B C D, then gives B C A D.
    _children.insert(_children.begin() + index, std::move(keep));
    setRequiresRedraw();
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    const int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia >= 0 && ib >= 0 && ia != ib) {
        std::swap(_children[size_t(ia)], _children[size_t(ib)]);
        setRequiresRedraw();
    }
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == child) return int(i);
    return -1;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    return index >= 0 && index < numChildren() ? _children[size_t(index)] : nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (const auto& c : _children)
        if (c->name() == name) return c;
    return nullptr;
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->_parent)
        if (o == this) return true;
    return false;
}

Rect DisplayObjectContainer::boundsUnder(const Matrix& toTarget) const {
    if (_children.empty()) return DisplayObject::boundsUnder(toTarget);
    Rect r;
    bool any = false;
    for (const auto& c : _children) {
        // The child's matrix applies first, then toTarget, so nested content is measured directly
        // in the target space.
        const Rect cb = c->boundsUnder(toTarget * c->transformationMatrix());
        // Empty children still count as points, so a container of empty things has a place.
        if (!any) {
            r = cb;
            any = true;
            continue;
        }
        const float l = std::min(r.x, cb.x), t = std::min(r.y, cb.y);
        // Width and height come from the outermost edges: {0, 0, 10, 10} joined with {5, -5, 20,
        // 10} gives {0, -5, 25, 15}.
        r = {l, t, std::max(r.right(), cb.right()) - l, std::max(r.bottom(), cb.bottom()) - t};
    }
    return r;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::hitTestChildren(Point localPoint) {
    for (int i = numChildren() - 1; i >= 0; --i) {
        DisplayObject* c = _children[size_t(i)].get();
        if (!c->visible() || !c->touchable()) continue;
        const Point p = c->transformationMatrix().inverted().apply(localPoint);
        if (auto hit = c->hitTest(p)) return hit;
    }
    return nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::hitTest(Point localPoint) {
    if (!visible() || !touchable()) return nullptr;
    return hitTestChildren(localPoint);
}

void DisplayObjectContainer::renderChildren(RenderSupport& support, const Matrix& toStage, float alpha) {
    if (support.recordsLeaves) {
        renderChildrenRecorded(support, toStage, alpha);
        return;
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        DisplayObject* c = _children[i].get();
        if (c->visible() && c->alpha() > 0) c->render(support, toStage, alpha);
    }
}

void DisplayObjectContainer::renderChildrenRecorded(RenderSupport& support, const Matrix& toStage, float alpha) {
    for (size_t i = 0; i < _children.size(); ++i) {
        DisplayObject* c = _children[i].get();
        if (!c->visible() || c->alpha() <= 0) continue;
        if (c->_patchable) {
            support.leaf = c;
            support.leafParentToStage = toStage;
            support.leafParentAlpha = alpha;
        }
        c->render(support, toStage, alpha);
        // Cleared so that what the next child draws is not credited to this leaf.
        support.leaf = nullptr;
    }
}

void DisplayObjectContainer::render(RenderSupport& support, const Matrix& parentToStage, float parentAlpha) {
    renderChildren(support, parentToStage * transformationMatrix(), parentAlpha * alpha());
}

void DisplayObjectContainer::dispose() {
    for (auto& c : _children)
        c->dispose();
    DisplayObject::dispose();
}

void DisplayObjectContainer::collectListeners(std::string_view type, std::vector<std::shared_ptr<DisplayObject>>& out) {
    // Parents come before their children, and the shared pointers keep the collected objects alive
    // while out holds them.
    DisplayObject::collectListeners(type, out);
    for (auto& c : _children)
        c->collectListeners(type, out);
}

} // namespace engine
