#include "GUI/HistoryChart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "GUI/CommonAssets.h"
#include "GUI/LocaleTextField.h"
#include "Tapdown.h"
#include "Utils/Standards.h"
#include "Utils/TextKeys.h"
#include "engine/Juggler.h"
#include "engine/PagedList.h"
#include "engine/Quad.h"
#include "engine/TextField.h"

std::vector<std::vector<HistoryChart::Bar>> HistoryChart::pagesOf(const std::vector<WorkoutRecord>& records) {
    std::vector<Bar> done;
    for (const auto& r : records)
        if (r.isDone()) done.push_back({r.pushups, r.id != WorkoutRecord::DYNAMIC_FLAG});
    std::vector<std::vector<Bar>> pages;
    // From the newest back: the last page may hold fewer.
    for (size_t end = done.size(); end > 0;) {
        const size_t start = end > PER_PAGE ? end - PER_PAGE : 0;
        pages.emplace_back(done.begin() + long(start), done.begin() + long(end));
        end = start;
    }
    return pages;
}

std::optional<int> HistoryChart::nextPlanned(const std::vector<WorkoutRecord>& records) {
    for (const auto& r : records)
        if (!r.isDone()) return r.pushups;
    return std::nullopt;
}

HistoryChart::HistoryChart(float width, float height) : _width(width), _height(height) {
    _plotTop = std::round(height * 0.2f);
    _plotHeight = height - _plotTop;
    makeLegend();
    _empty = std::make_shared<LocaleTextField>(width, height, "", Standards::TXT_FONT_FAMILY(), Standards::FONT_SIZE_MEDIUM(),
                                               CommonAssets::TEXT_GREY_COLOR);
    _empty->setName("chartEmpty");
    _empty->setHAlign(engine::HAlign::Center);
    _empty->setVAlign(engine::VAlign::Center);
    _empty->setAutoScale(true);
    _empty->setTouchable(false);
}

void HistoryChart::makeLegend() {
    _legend = std::make_shared<engine::Sprite>();
    _legend->setName("chartLegend");
    const float rowH = _plotTop * 0.8f, square = std::round(rowH * 0.5f), itemW = _width / 3;
    const struct {
        const char* key;
        uint32_t color;
        bool dashed;
    } items[] = {{TextKeys::CHART_PLANNED, PLANNED_COLOR, false},
                 {TextKeys::FREESTYLE, FREESTYLE_COLOR, false},
                 {TextKeys::CHART_NEXT_PLANNED, MARKER_COLOR, true}};
    for (int i = 0; i < 3; ++i) {
        const float x = itemW * float(i);
        auto swatch = _legend->addChild(std::make_shared<engine::Quad>(square, items[i].dashed ? std::max(2.0f, square / 5) : square,
                                                                      items[i].color));
        swatch->setPosition(std::round(x), std::round((rowH - swatch->height()) / 2));
        auto text = std::make_shared<LocaleTextField>(itemW - square * 1.4f, rowH, items[i].key, Standards::TXT_FONT_FAMILY(),
                                                      Standards::FONT_SIZE(), CommonAssets::TEXT_GREY_COLOR);
        text->setName(std::string("chartLegend") + std::to_string(i));
        text->setHAlign(engine::HAlign::Left);
        text->setVAlign(engine::VAlign::Center);
        text->setAutoScale(true);
        text->setTouchable(false);
        text->setX(std::round(x + square * 1.3f));
        _legend->addChild(text);
    }
}

std::shared_ptr<engine::Sprite> HistoryChart::makePage(const std::vector<Bar>& bars, std::optional<int> marker, bool rtl) {
    auto page = std::make_shared<engine::Sprite>();
    const float labelH = std::round(_plotHeight * 0.12f), barsH = _plotHeight - labelH * 1.2f;
    int top = marker.value_or(0);
    for (const auto& b : bars) top = std::max(top, b.pushups);
    top = std::max(1, int(std::ceil(top * 1.1)));
    // Grows from the baseline: the layer's origin is the baseline and the bars reach up from it.
    auto layer = page->addChild(std::make_shared<engine::Sprite>());
    layer->setY(std::round(labelH * 1.2f + barsH));
    const float slot = _width / float(PER_PAGE), barW = std::max(1.0f, std::round(slot * 0.7f));
    std::vector<std::shared_ptr<engine::Quad>> quads;
    for (size_t i = 0; i < bars.size(); ++i) {
        // Newest at the right, or at the left when reading right to left; a short page keeps to that side.
        const size_t fromNewest = bars.size() - 1 - i;
        const float slotIndex = rtl ? float(fromNewest) : float(PER_PAGE - 1 - fromNewest);
        const float hh = std::max(1.0f, std::round(barsH * float(bars[i].pushups) / float(top)));
        auto q = layer->addChild(
            std::make_shared<engine::Quad>(barW, hh, bars[i].planned ? PLANNED_COLOR : FREESTYLE_COLOR));
        q->setName("chartBar");
        q->setPosition(std::round(slotIndex * slot + (slot - barW) / 2), -hh);
        quads.push_back(q);
    }
    // The base line.
    auto base = page->addChild(std::make_shared<engine::Quad>(_width, std::max(1.0f, std::round(_height / 150)),
                                                              CommonAssets::BG_GREY_COLOR));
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
                                                                         Standards::TXT_FONT_FAMILY(), Standards::FONT_SIZE(),
                                                                         MARKER_COLOR));
        label->setName("chartMarkerValue");
        label->setHAlign(rtl ? engine::HAlign::Left : engine::HAlign::Right);
        label->setAutoScale(true);
        label->setTouchable(false);
        label->setPosition(rtl ? 0 : _width * 0.75f, std::round(y - labelH - thick));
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
    _legend->removeFromParent();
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
    const auto marker = nextPlanned(records);
    std::vector<std::shared_ptr<engine::DisplayObject>> items;
    for (const auto& bars : _pages) items.push_back(makePage(bars, marker, rtl));
    _list->setItems(items);
    addChild(_list);
    auto& juggler = Tapdown::juggler();
    for (auto& layer : _barLayers) {
        layer->setScaleY(0);
        juggler.tween(layer, GROW_TIME, {.scaleY = 1.0f, .transition = "easeOut"});
    }
}

std::vector<std::shared_ptr<engine::Quad>> HistoryChart::barsOn(int page) const {
    if (page < 0 || page >= int(_bars.size())) return {};
    auto out = _bars[size_t(page)];
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->x() < b->x(); });
    return out;
}
