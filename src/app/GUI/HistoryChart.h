#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Exercising/WorkoutRecord.h"
#include "engine/Sprite.h"

namespace engine {
class PagedList;
class Quad;
} // namespace engine
class LocaleTextField;

// Push-ups per done workout, one bar each, planned and freestyle in two colours, pages of PER_PAGE
// workouts (the newest first; a swipe to the left shows older ones), and the next planned total as a
// dashed line. Without done workouts it shows the "no workouts yet" line instead.
class HistoryChart : public engine::Sprite {
public:
    static constexpr int PER_PAGE = 30;
    static constexpr uint32_t PLANNED_COLOR = 0x1FABCC;
    static constexpr uint32_t FREESTYLE_COLOR = 0xE67E22;
    static constexpr uint32_t MARKER_COLOR = 0x334858;
    static constexpr double GROW_TIME = 1.0;

    struct Bar {
        int pushups = 0;
        bool planned = false;
        bool operator==(const Bar&) const = default;
    };
    // The done workouts in pages, page 0 the newest PER_PAGE; each page from its oldest to its newest.
    static std::vector<std::vector<Bar>> pagesOf(const std::vector<WorkoutRecord>& records);
    // The first planned workout's total, if a plan is ahead.
    static std::optional<int> nextPlanned(const std::vector<WorkoutRecord>& records);

    HistoryChart(float width, float height);

    // Rebuilds from `records` and grows the bars in; `rtl` puts the newest on the left.
    void show(const std::vector<WorkoutRecord>& records, bool rtl);

    const std::vector<std::vector<Bar>>& pages() const { return _pages; }
    const std::shared_ptr<engine::PagedList>& list() const { return _list; }
    // The bar quads of a page in slot order from the left.
    std::vector<std::shared_ptr<engine::Quad>> barsOn(int page) const;
    const std::shared_ptr<LocaleTextField>& emptyLine() const { return _empty; }

private:
    std::shared_ptr<engine::Sprite> makePage(const std::vector<Bar>& bars, std::optional<int> marker, bool rtl);
    void makeLegend(bool rtl);

    float _width, _height, _plotTop, _plotHeight;
    std::vector<std::vector<Bar>> _pages;
    std::shared_ptr<engine::PagedList> _list;
    std::shared_ptr<engine::Sprite> _legend;
    std::shared_ptr<LocaleTextField> _empty;
    std::vector<std::shared_ptr<engine::Sprite>> _barLayers; // per page, grown by scaleY
    std::vector<std::vector<std::shared_ptr<engine::Quad>>> _bars;
};
