#pragma once
#include <memory>
#include <string>

#include "Screens/Screen.h"

namespace engine {
class Image;
class PagedList;
class Quad;
class Sprite;
} // namespace engine
class HistoryChart;
class HistoryList;
class LocaleTextField;
class MarkCircle;
class SquareButton;

// The user's record: workouts and push-ups of the last 30 days and of all time in four count-up
// figures, a one-line verdict on the last two weeks, and sharing of the totals. Every showing
// recomputes everything from the history; the screen stores nothing.
class HistoryScreen : public Screen {
public:
    static constexpr uint32_t PHRASE_BG = 0xE7E8EA;
    static constexpr uint32_t PHRASE_TEXT = 0x334858;
    static constexpr double LINES_TIME = 1.0;

    HistoryScreen();

    void animateIn() override;
    void animateOut() override;
    void handleBack();
    // The verdict on the last two weeks.
    static std::string getPhraseStr();
    // Every share goes to the general share channel; `type` is not used.
    void shareWorkouts(const std::string& type = {});

    std::shared_ptr<MarkCircle> workouts30, pushups30, workoutsTotal, pushupsTotal;
    std::shared_ptr<LocaleTextField> txt30Days, txtTotal;
    std::shared_ptr<SquareButton> phrase;
    std::shared_ptr<engine::Quad> quadHoriz, quadVerti;
    float horizXTarget = 0, vertiYTarget = 0;
    std::shared_ptr<HistoryChart> chart;
    std::shared_ptr<HistoryList> list;
    // Page 0: the figures and the chart; page 1: the list.
    std::shared_ptr<engine::PagedList> pages;

private:
    std::shared_ptr<MarkCircle> makeFigure(const char* name, float centreX, float y, float bottom);
    std::shared_ptr<LocaleTextField> makeHeading(const char* name, float centreX, float y);

    std::shared_ptr<engine::Image> _iconWorkouts, _iconPushups;
    std::shared_ptr<engine::Sprite> _shareButton;
};
