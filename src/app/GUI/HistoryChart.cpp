/*
 * Turns workout records into a paged bar chart with a legend above it. show() drives the work: it
 * cuts the done workouts into pages, rebuilds the legend, and then either puts up the empty line
 * or has makePage() build one sprite per page for the swipe list. makePage() also files each
 * page's bar layer and quads in _barLayers and _bars; show() clears both beforehand and animates
 * the layers, and barsOn() later reads the quads by page number. The constructor adds no children,
 * so nothing is visible until show() runs.
 */
#include "GUI/HistoryChart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "GUI/CommonAssets.h"
#include "GUI/LocaleTextField.h"
#include "GUI/TouchArea.h"
#include "Localization/TextKeys.h"
#include "Tapdown.h"
#include "Utils/Standards.h"
#include "engine/Juggler.h"
#include "engine/PagedList.h"
#include "engine/Quad.h"
#include "engine/TextField.h"

// Expects `records` from oldest to newest, since pages are cut from the back without sorting. With
// 65 done workouts the slices are 35 to 64, 5 to 34 and 0 to 4, so page 0 is full and the leftover
// lands on the oldest page.
std::vector<std::vector<HistoryChart::Bar>> HistoryChart::pagesOf(const std::vector<WorkoutRecord>& records) {
    std::vector<Bar> done;
    for (const auto& r : records)
        if (r.isDone()) done.push_back({r.pushups, r.id != WorkoutRecord::DYNAMIC_FLAG});
    std::vector<std::vector<Bar>> pages;
    // From the newest back: the last page may hold fewer.
    for (size_t end = done.size(); end > 0;) {
        // Compared before subtracting because size_t is unsigned: with 5 left, 5 - 30 would wrap
        // to a huge index. A start of 0 also ends the loop.
        const size_t start = end > PER_PAGE ? end - PER_PAGE : 0;
        pages.emplace_back(done.begin() + long(start), done.begin() + long(end));
        end = start;
    }
    return pages;
}

// Takes the first record not done in the order given, so the nearest planned workout must come
// before later ones.
std::optional<int> HistoryChart::nextPlanned(const std::vector<WorkoutRecord>& records) {
    for (const auto& r : records)
        if (!r.isDone()) return r.pushups;
    return std::nullopt;
}

// The top 30% goes to the legend and the rest to the plot: a height of 400 gives a _plotTop of 120
// and a _plotHeight of 280. The empty line spans the full height because it stands in place of
// both.
HistoryChart::HistoryChart(float width, float height) : _width(width), _height(height) {
    _plotTop = std::round(height * 0.3f);
    _plotHeight = height - _plotTop;
    _empty = std::make_shared<LocaleTextField>(width, height, "", Standards::TXT_FONT_FAMILY(),
                                               Standards::FONT_SIZE_MEDIUM(), CommonAssets::TEXT_GREY_COLOR);
    _empty->setName("chartEmpty");
    _empty->setHAlign(engine::HAlign::Center);
    _empty->setVAlign(engine::VAlign::Center);
    _empty->setAutoScale(true);
    _empty->setTouchable(false);
}

// Takes the old legend off the chart and builds a new one without adding it; show() adds it only
// when there are bars, so the empty state has no legend.
void HistoryChart::makeLegend(bool rtl) {
    if (_legend) _legend->removeFromParent();
    _legend = std::make_shared<engine::Sprite>();
    _legend->setName("chartLegend");
    // One row each: the two kinds of bar, then the marker.
    const float rowH = std::floor(_plotTop / 3), square = std::round(rowH * 0.55f);
    const struct {
        const char* key;
        uint32_t color;
        bool dashed;
        float x, y, w;
    } items[] = {{TextKeys::CHART_PLANNED, PLANNED_COLOR, false, 0, 0, _width},
                 {TextKeys::FREESTYLE, FREESTYLE_COLOR, false, 0, rowH, _width},
                 {TextKeys::CHART_NEXT_PLANNED, MARKER_COLOR, true, 0, 2 * rowH, _width}};
    std::vector<std::shared_ptr<LocaleTextField>> texts;
    for (int i = 0; i < 3; ++i) {
        const auto& item = items[i];
        auto swatch = _legend->addChild(std::make_shared<engine::Quad>(
            square, item.dashed ? std::max(2.0f, std::round(square / 5)) : square, item.color));
        // Right to left: the swatch at the right of its text, the items from the right.
        const float x = rtl ? _width - item.x - square : item.x;
        swatch->setPosition(std::round(x), std::round(item.y + (rowH - swatch->height()) / 2));
        auto text =
            std::make_shared<LocaleTextField>(item.w - square * 1.5f, rowH, item.key, Standards::TXT_FONT_FAMILY(),
                                              Standards::FONT_SIZE_MEDIUM(), CommonAssets::TEXT_GREY_COLOR);
        text->setName(std::string("chartLegend") + std::to_string(i));
        text->setHAlign(rtl ? engine::HAlign::Right : engine::HAlign::Left);
        text->setVAlign(engine::VAlign::Center);
        text->setAutoScale(true);
        text->setTouchable(false);
        // The text box is 1.5 squares narrower than the row and starts 1.3 squares in, which
        // leaves 0.2 of a square at the far edge. With a width of 300 and a square of 20 it spans
        // 26 to 296, or 4 to 274 right to left.
        text->setPosition(std::round(rtl ? x - square * 0.3f - text->boxWidth() : item.x + square * 1.3f),
                          std::round(item.y));
        _legend->addChild(text);
        texts.push_back(text);
    }
    // One size for the three, the one the longest needs.
    int size = Standards::FONT_SIZE_MEDIUM();
    for (const auto& t : texts)
        size = std::min(size, t->layoutResult().fontSize);
    for (const auto& t : texts)
        t->setFontSize(size);
}

// Call it in page order: the layer and the quads are appended, and their index is the page number
// barsOn() looks up.
std::shared_ptr<engine::Sprite> HistoryChart::makePage(const std::vector<Bar>& bars, std::optional<int> marker,
                                                       bool rtl) {
    auto page = std::make_shared<engine::Sprite>();
    // Exactly a page's size, so the list's sizing leaves the page unscaled.
    page->addChild(std::make_shared<TouchArea>(_width, _plotHeight));
    // 1.2 label heights stay free above the bars so the marker's number fits over the highest
    // line. A plot height of 100 gives a labelH of 12, a barsH of 85.6 and a baseline at 100, the
    // bottom.
    const float labelH = std::round(_plotHeight * 0.12f), barsH = _plotHeight - labelH * 1.2f;
    int top = marker.value_or(0);
    for (const auto& b : bars)
        top = std::max(top, b.pushups);
    // The marker counts towards the scale, so a plan above every bar stays inside the plot. A
    // highest value of 45 becomes 49.5 and then 50; the minimum of 1 avoids a division by zero
    // when all totals are 0.
    top = std::max(1, int(std::ceil(top * 1.1)));
    // Grows from the baseline: the layer's origin is the baseline and the bars reach up from it.
    auto layer = page->addChild(std::make_shared<engine::Sprite>());
    layer->setY(std::round(labelH * 1.2f + barsH));
    const float slot = _width / float(PER_PAGE), barW = std::max(1.0f, std::round(slot * 0.7f));
    std::vector<std::shared_ptr<engine::Quad>> quads;
    for (size_t i = 0; i < bars.size(); ++i) {
        // Newest at the right, or at the left when reading right to left; a short page keeps to that side.
        const size_t fromNewest = bars.size() - 1 - i;
        // With 5 bars the newest takes slot 29 and the oldest slot 25; right to left they take
        // slots 0 and 4.
        const float slotIndex = rtl ? float(fromNewest) : float(PER_PAGE - 1 - fromNewest);
        // At least one pixel high, so a workout with 0 push-ups still shows.
        const float hh = std::max(1.0f, std::round(barsH * float(bars[i].pushups) / float(top)));
        auto q = layer->addChild(
            std::make_shared<engine::Quad>(barW, hh, bars[i].planned ? PLANNED_COLOR : FREESTYLE_COLOR));
        q->setName("chartBar");
        q->setPosition(std::round(slotIndex * slot + (slot - barW) / 2), -hh);
        quads.push_back(q);
    }
    // The base line.
    auto base = page->addChild(
        std::make_shared<engine::Quad>(_width, std::max(1.0f, std::round(_height / 150)), CommonAssets::BG_GREY_COLOR));
    // The base line and the marker hang on the page, not on the layer, so they keep their place
    // and thickness while the layer's scaleY grows.
    base->setY(layer->y());
    if (marker) {
        // A dashed line at the next planned total, its number above its end (digits read left to right).
        const float y = layer->y() - std::round(barsH * float(*marker) / float(top));
        const float dash = std::max(4.0f, std::round(_width / 60)), thick = std::max(2.0f, std::round(_height / 120));
        for (float x = 0; x < _width; x += dash * 2) {
            auto d = page->addChild(std::make_shared<engine::Quad>(std::min(dash, _width - x), thick, MARKER_COLOR));
            d->setName("chartMarker");
            d->setPosition(x, y - thick / 2);
        }
        auto label = page->addChild(std::make_shared<engine::TextField>(_width / 4, labelH, std::to_string(*marker),
                                                                        Standards::TXT_FONT_FAMILY(),
                                                                        Standards::FONT_SIZE(), MARKER_COLOR));
        label->setName("chartMarkerValue");
        // At the oldest end, where the bars are fewest.
        label->setHAlign(rtl ? engine::HAlign::Right : engine::HAlign::Left);
        label->setAutoScale(true);
        label->setTouchable(false);
        label->setPosition(rtl ? _width * 0.75f : 0, std::round(y - labelH - thick));
    }
    _barLayers.push_back(layer);
    _bars.push_back(std::move(quads));
    return page;
}

void HistoryChart::show(const std::vector<WorkoutRecord>& records, bool rtl) {
    _pages = pagesOf(records);
    if (_list) _list->removeFromParent();
    _list.reset();
    _barLayers.clear();
    _bars.clear();
    makeLegend(rtl);
    _empty->removeFromParent();
    if (_pages.empty()) {
        _empty->setText(TextKeys::NO_WORKOUTS_YET);
        addChild(_empty);
        return;
    }
    addChild(_legend);
    _list = std::make_shared<engine::PagedList>(_width, _plotHeight, Tapdown::juggler());
    _list->setName("chartPages");
    _list->setY(_plotTop);
    // Its swipes page the bars only, not a list the chart stands in.
    _list->addEventListener(
        engine::Event::TOUCH, [](engine::Event& e) { e.stopPropagation(); }, this);
    const auto marker = nextPlanned(records);
    std::vector<std::shared_ptr<engine::DisplayObject>> items;
    for (const auto& bars : _pages)
        items.push_back(makePage(bars, marker, rtl));
    _list->setItems(items);
    addChild(_list);
    auto& juggler = Tapdown::juggler();
    // A scale of 0 folds the bars onto the baseline. The layers of all pages grow together, not
    // just the one in view.
    for (auto& layer : _barLayers) {
        layer->setScaleY(0);
        juggler.tween(layer, GROW_TIME, {.scaleY = 1.0f, .transition = "easeOut"});
    }
}

// Quads are stored from oldest to newest, which runs from right to left in a right-to-left chart,
// hence the sort by x. It works on a copy, so _bars keeps its order; a page out of range gives an
// empty list.
std::vector<std::shared_ptr<engine::Quad>> HistoryChart::barsOn(int page) const {
    if (page < 0 || page >= int(_bars.size())) return {};
    auto out = _bars[size_t(page)];
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->x() < b->x(); });
    return out;
}
