#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/DisplayObject.h"

namespace engine {

// A display object with children, drawn and hit-tested in order (the last child is on top).
// Adding a child that has another parent moves it; "added"/"removed" bubble from the child, and
// "addedToStage"/"removedFromStage" reach its whole subtree when the container is on stage.
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer() = default;
    ~DisplayObjectContainer() override;

    template <class T> std::shared_ptr<T> addChild(std::shared_ptr<T> child) {
        addChildAt(child, numChildren());
        return child;
    }
    // The index is clamped to 0..numChildren.
    void addChildAt(std::shared_ptr<DisplayObject> child, int index);
    void removeChild(const DisplayObject* child, bool dispose = false);
    template <class T> void removeChild(const std::shared_ptr<T>& child, bool dispose = false) {
        removeChild(static_cast<const DisplayObject*>(child.get()), dispose);
    }
    void removeChildAt(int index, bool dispose = false);
    // Children from `begin` up to and including `end` (-1 = the last).
    void removeChildren(int begin = 0, int end = -1, bool dispose = false);
    void setChildIndex(const DisplayObject* child, int index);
    template <class T> void setChildIndex(const std::shared_ptr<T>& child, int index) {
        setChildIndex(static_cast<const DisplayObject*>(child.get()), index);
    }
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    int getChildIndex(const DisplayObject* child) const; // -1 when not a child
    template <class T> int getChildIndex(const std::shared_ptr<T>& child) const {
        return getChildIndex(static_cast<const DisplayObject*>(child.get()));
    }
    std::shared_ptr<DisplayObject> getChildAt(int index) const; // null when out of range
    std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
    int numChildren() const { return int(_children.size()); }
    // True for this container itself and everything below it.
    bool contains(const DisplayObject* object) const;
    template <class T> bool contains(const std::shared_ptr<T>& object) const {
        return contains(static_cast<const DisplayObject*>(object.get()));
    }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return _children; }

    Rect boundsUnder(const Matrix& toTarget) const override;
    std::shared_ptr<DisplayObject> hitTest(Point localPoint) override;
    void render(RenderSupport& support, const Matrix& parentToStage, float parentAlpha) override;
    void dispose() override;

protected:
    void collectListeners(std::string_view type, std::vector<std::shared_ptr<DisplayObject>>& out) override;
    // The children's part of render, for subclasses that wrap it.
    void renderChildren(RenderSupport& support, const Matrix& toStage, float alpha);
    std::shared_ptr<DisplayObject> hitTestChildren(Point localPoint);

private:
    // The same walk, telling a recording renderer which leaf draws.
    void renderChildrenRecorded(RenderSupport& support, const Matrix& toStage, float alpha);
    std::vector<std::shared_ptr<DisplayObject>> _children;
};

} // namespace engine
