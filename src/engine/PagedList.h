#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"

namespace engine {

class Juggler;
class Tween;

// A horizontal list of pages, each item one page of the list's size, side by side. A swipe drags the
// pages with the finger; on release they snap to a whole page with a short tween. No scroll bar, no
// vertical motion. "pageChange" (data: int page) is dispatched when a release or scrollToPage picks
// another page.
class PagedList : public Sprite {
public:
    static inline const std::string PAGE_CHANGE = "pageChange";

    // Snapping runs on `juggler`, which must outlive the list.
    PagedList(float width, float height, Juggler& juggler);
    ~PagedList() override;

    // The items in page order, each placed at its page and sized to the page.
    void setItems(const std::vector<std::shared_ptr<DisplayObject>>& items);
    void addItem(std::shared_ptr<DisplayObject> item);
    void removeItems();
    int numPages() const { return _content->numChildren(); }
    std::shared_ptr<DisplayObject> itemAt(int page) const { return _content->getChildAt(page); }
    // The page on show (or being snapped to); -1 without items.
    int currentPage() const { return numPages() == 0 ? -1 : _page; }
    // Moves to `page` (clamped), animated over `seconds` (0 jumps).
    void scrollToPage(int page, double seconds = 0.25);

    float pageWidth() const { return _width; }
    float pageHeight() const { return _height; }
    // Share of the page width a swipe must cover to turn the page.
    void setTurnThreshold(float share) { _threshold = share; }

    std::shared_ptr<DisplayObject> hitTest(Point localPoint) override;

private:
    void onTouch(Event& event);
    void layoutItem(DisplayObject& item, int index) const;
    void setPage(int page);

    float _width, _height;
    Juggler& _juggler;
    std::shared_ptr<Sprite> _content;
    std::shared_ptr<Tween> _snap;
    int _page = 0;
    int _touchId = -1;
    float _touchStartX = 0, _contentStartX = 0;
    float _threshold = 0.15f;
};

} // namespace engine
