/*
 * Lays items side by side in one content sprite and shows a page by moving that sprite to minus
 * the page number times the width, clipped to a single page. A touch first records where finger
 * and content started, then drags the content, and its release goes through scrollToPage, which
 * clamps, snaps and reports the new page.
 */
#include "engine/PagedList.h"

#include <algorithm>
#include <cmath>

#include "engine/Juggler.h"
#include "engine/Touch.h"
#include "engine/Tween.h"

namespace engine {

PagedList::PagedList(float width, float height, Juggler& juggler)
    : _width(width), _height(height), _juggler(juggler), _content(std::make_shared<Sprite>()) {
    addChild(_content);
    setClipRect(Rect{0, 0, width, height});
    addEventListener(
        Event::TOUCH, [this](Event& e) { onTouch(e); }, this);
}

PagedList::~PagedList() {
    if (_snap) _juggler.remove(_snap);
}

void PagedList::layoutItem(DisplayObject& item, int index) const {
    item.setWidth(_width);
    item.setHeight(_height);
    item.setPosition(float(index) * _width, 0);
}

void PagedList::setItems(const std::vector<std::shared_ptr<DisplayObject>>& items) {
    removeItems();
    for (const auto& item : items)
        addItem(item);
}

void PagedList::addItem(std::shared_ptr<DisplayObject> item) {
    if (!item) return;
    // numPages() is read before the child is added, so it is the new item's own index.
    layoutItem(*item, numPages());
    _content->addChild(std::move(item));
}

void PagedList::removeItems() {
    _content->removeChildren();
    _page = 0;
    if (_snap) _juggler.remove(_snap);
    _content->setX(0);
}

void PagedList::setPage(int page) {
    if (page == _page) return;
    _page = page;
    // Goes out as soon as the page is picked, while the snap may still be running.
    dispatchEventWith(PAGE_CHANGE, false, page);
}

void PagedList::scrollToPage(int page, double seconds) {
    // The inner max keeps the range valid for an empty list, where the page becomes 0.
    page = std::clamp(page, 0, std::max(numPages() - 1, 0));
    if (_snap) _juggler.remove(_snap);
    _snap.reset();
    const float target = -float(page) * _width;
    if (seconds <= 0 || _content->x() == target) {
        _content->setX(target);
    } else {
        _snap = Tween::create(_content, seconds, "easeOut");
        _snap->animate(&DisplayObject::setX, &DisplayObject::x, target);
        _juggler.add(_snap);
    }
    setPage(page);
}

void PagedList::onTouch(Event& event) {
    const TouchEvent* te = event.asTouchEvent();
    if (!te || numPages() == 0) return;
    // One finger drives the list: until it ends, touches with other ids are ignored.
    if (_touchId < 0) {
        const Touch* began = te->getTouch(this, TouchPhase::BEGAN);
        if (!began) return;
        _touchId = began->id();
        _touchStartX = began->getLocation(*this).x;
        _contentStartX = _content->x();
        if (_snap) _juggler.remove(_snap); // catch the pages where they are
        _snap.reset();
        return;
    }
    const Touch* touch = te->getTouch(this, std::nullopt, _touchId);
    if (!touch) return;
    const float dx = touch->getLocation(*this).x - _touchStartX;
    if (touch->phase() == TouchPhase::MOVED) {
        // Beyond the first and last page the pages follow at a third of the finger's pace.
        const float minX = -float(numPages() - 1) * _width;
        float x = _contentStartX + dx;
        if (x > 0) x /= 3;
        // With three pages of 320, minX is -640, so a drag to -700 shows at -660.
        if (x < minX) x = minX + (x - minX) / 3;
        _content->setX(x);
    } else if (touch->phase() == TouchPhase::ENDED) {
        _touchId = -1;
        // Counts from the page nearest to where the content was caught: at -200 with width 320
        // that is page 1.
        const int from = int(std::lround(-_contentStartX / _width));
        int page = from;
        // At width 320 and a threshold of 0.15, a swipe turns the page from 48 units on;
        // scrollToPage clamps a step past either end.
        if (dx <= -_threshold * _width)
            page = from + 1;
        else if (dx >= _threshold * _width)
            page = from - 1;
        scrollToPage(page);
    }
}

std::shared_ptr<DisplayObject> PagedList::hitTest(Point localPoint) {
    if (!visible() || !touchable() || !Rect{0, 0, _width, _height}.contains(localPoint)) return nullptr;
    // The whole page area takes touches, also where an item leaves it empty.
    if (auto hit = Sprite::hitTest(localPoint)) return hit;
    return sharedFromThis();
}

} // namespace engine
