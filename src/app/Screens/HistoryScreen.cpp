/*
 * Lays out a two-page statistics screen once in the constructor and refills it from WorkoutHistory
 * each time animateIn runs. The figures, headings and chart are first built on the screen itself
 * and then handed to page one; the list fills page two, and the phrase and share button stay in a
 * strip below both. The list gets a callback that runs animateIn again, which refreshes every
 * figure. Leaving goes through animateOut, which rewinds the pages and shows the main screen.
 */
#include "Screens/HistoryScreen.h"

#include <algorithm>
#include <cmath>

#include "Exercising/WorkoutHistory.h"
#include "GUI/CommonAssets.h"
#include "GUI/ControlBar.h"
#include "GUI/HistoryChart.h"
#include "GUI/HistoryList.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MarkCircle.h"
#include "GUI/MsgBox.h"
#include "GUI/PictureCache.h"
#include "GUI/SquareButton.h"
#include "GUI/TouchArea.h"
#include "Localization/Localer.h"
#include "Localization/TextKeys.h"
#include "Screens/ScreenManager.h"
#include "Services/Analyticer.h"
#include "Services/Backer.h"
#include "Sharing/ExportHandler.h"
#include "Tapdown.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Utils/Standards.h"
#include "engine/Image.h"
#include "engine/Juggler.h"
#include "engine/PagedList.h"
#include "engine/Quad.h"

namespace {
// Column centres and rows as parts of the screen.
constexpr float kCol30 = 0.31f, kColTotal = 0.52f, kRow1 = 0.25f, kRow2 = 0.565f, kHeadingY = 0.155f;
// The chart stands beside the table, from kChartLeft to the right margin; the figures shrink to fit.
constexpr float kChartLeft = 0.64f, kFigureScale = 0.8f;
} // namespace

// The order of the steps matters: the divider and the strip height must be set before the figures,
// whose lower limits are taken from them.
HistoryScreen::HistoryScreen() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    auto background = addChild(std::make_shared<engine::Quad>(w, h, 0xFFFFFF));
    background->setName("historyBackground");

    txt30Days = makeHeading("txt30Days", kCol30 * w, kHeadingY * h);
    txtTotal = makeHeading("txtTotal", kColTotal * w, kHeadingY * h);

    // Scales a picture to 15% of the height and centres it at 12% of the width, within a band a
    // fifth of the height tall. With h = 1000 and rowY = 250 the picture is 150 high and its y is
    // 250 + (200 - 150) / 2 = 275.
    auto icon = [&](const char* picture, const char* name, float rowY) {
        auto image = addChild(std::make_shared<engine::Image>(PictureCache::get(picture)));
        image->setName(name);
        AuxiliaryFuncs::setHeight(*image, h * 0.15f);
        image->setPosition(std::round(w * 0.12f - image->width() / 2),
                           std::round(rowY + (h / 5 - image->height()) / 2));
        return image;
    };
    _iconWorkouts = icon(CommonAssets::WORKOUTS, "iconWorkouts", kRow1 * h);
    _iconPushups = icon(CommonAssets::PUSHUPS, "iconPushups", kRow2 * h);

    // At least 2 units thick, so the dividers do not vanish on a small stage.
    const float line = std::max(2.0f, std::round(h / 200));
    // The resting places of both lines are kept in members, because animateIn moves the lines off
    // the stage and needs to know where to bring them back.
    horizXTarget = std::round(w * 0.06f);
    // Runs from 0.06 to 0.62 of the width and so ends just short of the chart at 0.64.
    quadHoriz = addChild(std::make_shared<engine::Quad>(std::round(w * 0.56f), line, CommonAssets::MAIN_BLUE));
    quadHoriz->setName("quadHoriz");
    quadHoriz->setPosition(horizXTarget, std::round(h * 0.545f));
    vertiYTarget = std::round(kHeadingY * h);
    quadVerti = addChild(std::make_shared<engine::Quad>(line, std::round(h * 0.69f), CommonAssets::MAIN_BLUE));
    quadVerti->setName("quadVerti");
    quadVerti->setPosition(std::round(w * (kCol30 + kColTotal) / 2), vertiYTarget);

    const float stripH = std::round(h * 0.12f), stripY = h - stripH;
    // Each row ends a little above the line under it (the divider, the bottom strip).
    const float gap = float(Standards::MARGIN()) / 2;
    workouts30 = makeFigure("workouts30", kCol30 * w, kRow1 * h, quadHoriz->y() - gap);
    workoutsTotal = makeFigure("workoutsTotal", kColTotal * w, kRow1 * h, quadHoriz->y() - gap);
    pushups30 = makeFigure("pushups30", kCol30 * w, kRow2 * h, stripY - gap);
    pushupsTotal = makeFigure("pushupsTotal", kColTotal * w, kRow2 * h, stripY - gap);
    phrase = std::make_shared<SquareButton>(std::round(w * 0.7f), stripH, PHRASE_BG, "");
    phrase->setName("phrase");
    phrase->setColors(PHRASE_BG, PHRASE_TEXT);
    phrase->txtField->setName("phraseText");
    phrase->setY(stripY);
    addChild(phrase);
    // The button takes what the rounded phrase width leaves over, so the two fill the strip
    // without a gap.
    _shareButton = CommonAssets::getShareButton(w - phrase->width(), stripH, [this] { shareWorkouts(); });
    _shareButton->setName("btnShare");
    _shareButton->setPosition(phrase->width(), stripY);
    addChild(_shareButton);
    chart =
        std::make_shared<HistoryChart>(std::round(w * (0.97f - kChartLeft)), std::round(stripY - gap - kHeadingY * h));
    chart->setName("historyChart");
    chart->setPosition(std::round(w * kChartLeft), std::round(kHeadingY * h));
    addChild(chart);

    // Two pages above the strip: the figures with the chart, then the last workouts to correct.
    pages = std::make_shared<engine::PagedList>(w, stripY, Tapdown::juggler());
    pages->setName("historyPages");
    auto first = std::make_shared<engine::Sprite>();
    // Added first, so it lies beneath the page's other parts, and it spans the whole page above
    // the strip.
    first->addChild(std::make_shared<TouchArea>(w, stripY));
    // These parts were added to the screen when they were built and now move to the page. Their
    // positions were worked out for the screen and are used unchanged. The order here is the
    // stacking order, with the chart on top.
    for (const auto& part : std::vector<std::shared_ptr<engine::DisplayObject>>{
             txt30Days, txtTotal, _iconWorkouts, _iconPushups, quadHoriz, quadVerti, workouts30, workoutsTotal,
             pushups30, pushupsTotal, chart})
        first->addChild(part);
    auto second = std::make_shared<engine::Sprite>();
    second->addChild(std::make_shared<TouchArea>(w, stripY));
    list = std::make_shared<HistoryList>(std::round(w * 0.9f), std::round(stripY - gap - kHeadingY * h));
    list->setName("historyList");
    list->setPosition(std::round(w * 0.05f), std::round(kHeadingY * h));
    second->addChild(list);
    pages->setItems({first, second});
    // Index 1 is directly above the white background, which was added first, and below the phrase
    // and the share button.
    addChildAt(pages, 1);
}

// Builds one count-up figure whose label must fit between its neighbour in the other column and
// `bottom`, the lowest y the row may reach.
std::shared_ptr<MarkCircle> HistoryScreen::makeFigure(const char* name, float centreX, float y, float bottom) {
    auto figure = std::make_shared<MarkCircle>();
    figure->setName(name);
    // The figures' type grows with the width, the rows with the height: on a stage wider than 16:9 they
    // are drawn as on a 16:9 stage of the same height, so both rows stay between the lines and the strip.
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    // On a 2400 x 1080 stage the first factor is 1080 * 16 / 9 / 2400 = 0.8, so the scale is 0.64;
    // at 16:9 or narrower it stays 0.8.
    figure->setScale(std::min(1.0f, h * 16 / 9 / w) * kFigureScale);
    // The label is measured in the figure's own units, hence the division by the scale. At 1920
    // wide the columns are 403 apart, the label may take 371 of that, and at scale 0.8 this is
    // about 464 units.
    figure->setLabelWidth(w * (kColTotal - kCol30) * 0.92f / figure->scaleX());
    figure->setPosition(std::round(centreX - w / 10 * figure->scaleX()), std::round(y));
    // The label keeps above the row's end, its text shrinking to fit.
    const float labelTop = figure->labelText()->y();
    // Turns the free height on the stage into the figure's units. With y = 250, bottom = 530 and
    // scale 0.8 there are 350 units, and a label starting at 200 has 150 of them.
    const float room = (bottom - figure->y()) / figure->scaleY() - labelTop;
    // The label box is only ever made smaller here; with no room at all it keeps its height.
    if (room > 0 && room < figure->labelText()->boxHeight()) figure->setLabelHeight(room);
    addChild(figure);
    return figure;
}

// The box is as wide as the distance between the columns, so two centred headings meet without
// overlapping. From 0.155 of the height it reaches 0.235, above the first row at 0.25. The text
// stays empty until animateIn sets it.
std::shared_ptr<LocaleTextField> HistoryScreen::makeHeading(const char* name, float centreX, float y) {
    const float w = float(Standards::WIDTH()) * (kColTotal - kCol30), h = float(Standards::HEIGHT()) * 0.08f;
    auto field = std::make_shared<LocaleTextField>(w, h, "", Standards::TXT_FONT_FAMILY(), Standards::FONT_SIZE_LARGE(),
                                                   CommonAssets::MAIN_BLUE);
    field->setName(name);
    field->setHAlign(engine::HAlign::Center);
    field->setVAlign(engine::VAlign::Center);
    field->setAutoScale(true);
    field->setTouchable(false);
    field->setPosition(std::round(centreX - w / 2), std::round(y));
    addChild(field);
    return field;
}

// Runs at each showing and again when the list calls back, so each step here must bear being
// repeated on a screen already in use.
void HistoryScreen::animateIn() {
    // The callbacks below are kept by other objects, so they hold the screen weakly: they do not
    // prolong its life, and they do nothing once it is gone.
    std::weak_ptr<HistoryScreen> weak = sharedAs<HistoryScreen>();
    auto back = [weak] {
        if (auto self = weak.lock()) self->handleBack();
    };
    Backer::getInst().cb([weak] {
        if (auto self = weak.lock()) self->animateOut();
    });

    phrase->setText(getPhraseStr());
    auto& history = WorkoutHistory::getInst();
    // Each label in the plural form its number needs ("1 Workout", "5 Тренировок").
    auto& loc = Localer::getInstance();
    const auto count = [&](MarkCircle& figure, const char* key, int64_t n) {
        figure.setText(loc.getCountLabel(key, n), n);
    };
    count(*workouts30, TextKeys::WORKOUTS, history.getLast30DaysWorkoutsNum());
    count(*pushups30, TextKeys::PUSHUPS, history.getLast30DaysPushups());
    count(*workoutsTotal, TextKeys::WORKOUTS, history.getWorkoutsSum());
    count(*pushupsTotal, TextKeys::PUSHUPS, history.getPushupsSum());

    // One text, so the heading follows a language change as a whole.
    txt30Days->setText(Localer::getInstance().getCountStr(TextKeys::DAYS, 30));
    txtTotal->setText(TextKeys::TOTAL);
    const bool rtl = Localer::getInstance().getLocale() == "he_IL";
    chart->show(history.records(), rtl);
    // Running the whole method again after a change from the list keeps figures, phrase, chart and
    // list in agreement.
    list->show(history.records(), rtl, [weak] {
        if (auto self = weak.lock()) self->animateIn();
    });

    // The bar is a shared instance that other screens title and wire for themselves, so this must
    // be done anew at each showing.
    auto bar = ControlBar::getInst();
    bar->init(TextKeys::GENERAL_STATS_TITLE, TextKeys::BACK);
    bar->nextButton()->setName("btnNext");
    bar->setNextFunction(back);
    addChild(bar);

    auto& juggler = Tapdown::juggler();
    // A tween left from an earlier run would go on moving the lines against the new one, so both
    // are cleared before the start positions are set.
    juggler.removeTweens(quadHoriz.get());
    juggler.removeTweens(quadVerti.get());
    // The lines start just outside the stage, one beyond the left edge and one below the bottom;
    // easeOutBack carries them slightly past their targets before they settle.
    quadHoriz->setX(-quadHoriz->width());
    quadVerti->setY(float(Standards::HEIGHT()));
    juggler.tween(quadHoriz, LINES_TIME, {.x = horizXTarget, .transition = "easeOutBack"});
    juggler.tween(quadVerti, LINES_TIME, {.y = vertiYTarget, .transition = "easeOutBack"});
}

void HistoryScreen::animateOut() {
    pages->scrollToPage(0, 0); // the next showing opens on the figures
    ScreenManager::showScreen(ScreenManager::MAIN_SCREEN);
}

void HistoryScreen::handleBack() {
    animateOut();
}

std::string HistoryScreen::getPhraseStr() {
    auto& history = WorkoutHistory::getInst();
    auto& loc = Localer::getInstance();
    // The all-time total is asked first, so someone with old workouts but none lately gets the
    // poor verdict and not the text for an empty history.
    if (history.getWorkoutsSum() == 0) return loc.getStr(TextKeys::NO_WORKOUTS_YET);
    const int n = history.getLast2WeeksWorkoutsNum();
    if (n <= 1) return loc.getStr(TextKeys::BAD_SUMMARY);
    // Two or three workouts are "not bad", four or five "good", six or more "great". With n = 5
    // the result is the sentence with "5" in it, a space, and the "good" text.
    const char* praise = n >= 6 ? TextKeys::GREAT_SUMMARY : n >= 4 ? TextKeys::GOOD_SUMMARY : TextKeys::NOT_BAD_SUMMARY;
    return loc.getStr(TextKeys::YOU_PERFORMED_2_WEEKS, {std::to_string(n)}) + " " + loc.getStr(praise);
}

void HistoryScreen::shareWorkouts(const std::string&) {
    auto& history = WorkoutHistory::getInst();
    if (history.getWorkoutsSum() == 0) {
        MsgBox::show(TextKeys::NO_WORKOUTS_SHARE, {}, false);
        return;
    }
    const std::string title = ExportHandler::sharedText(TextKeys::SHARE_HISTORY_MSG_TITLE);
    const std::string message =
        ExportHandler::sharedText(TextKeys::SHARE_HISTORY_MSG,
                                  {std::to_string(history.getWorkoutsSum()), std::to_string(history.getPushupsSum())});
    ExportHandler::share(ExportHandler::SHARE_OTHERS, message, title);
    // Sent right after the call without looking at an outcome, so it counts requests to share, not
    // completed shares.
    Analyticer::getInst().trackEvent("Share", "OTHERS_Workout");
}
