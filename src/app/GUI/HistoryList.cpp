/*
 * Lays out the latest done workouts as a table and passes corrections and deletions on to
 * WorkoutHistory. show() copies the chosen records into _rows and builds each row's buttons with
 * its index; correct() and remove() turn that index back into a record. Neither edits _rows or
 * redraws: they run the callback given to show(), and the rows stay as they are until show() is
 * called again.
 */
#include "GUI/HistoryList.h"

#include <cmath>
#include <ctime>
#include <string>

#include "Exercising/WorkoutHistory.h"
#include "GUI/CommonAssets.h"
#include "GUI/CountPicker.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MsgBox.h"
#include "GUI/SquareButton.h"
#include "GUI/TouchArea.h"
#include "Localization/Localer.h"
#include "Localization/TextKeys.h"
#include "Utils/Standards.h"
#include "engine/Quad.h"
#include "engine/TextField.h"

namespace {
// Takes milliseconds since the epoch and drops the part below a second, so 90500 becomes 90 s,
// then formats it in the device's time zone. strftime returns 0 when the text does not fit, which
// gives an empty string.
std::string localDateTime(int64_t ms) {
    const std::time_t t = std::time_t(ms / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    char out[32];
    return std::strftime(out, sizeof out, "%Y-%m-%d %H:%M", &local) ? out : "";
}

} // namespace

HistoryList::HistoryList(float width, float height) : _width(width), _height(height) {}

void HistoryList::show(const std::vector<WorkoutRecord>& records, bool rtl, std::function<void()> onChanged) {
    _onChanged = std::move(onChanged);
    removeChildren();
    // Exactly its page's size, so the page list leaves it unscaled.
    addChild(std::make_shared<TouchArea>(_width, _height));
    _rows.clear();
    // Walks from the back, so `records` must run from oldest to newest. Records not done are
    // skipped without using up a row, and fewer than ROWS done workouts leave the lower part
    // blank.
    for (auto it = records.rbegin(); it != records.rend() && int(_rows.size()) < ROWS; ++it)
        if (it->isDone()) _rows.push_back(*it);
    const float rowH = std::floor(_height / ROWS), font = float(Standards::FONT_SIZE_MEDIUM());
    const std::string family = Standards::TXT_FONT_FAMILY();
    // Columns from the left; a right-to-left reading puts them the other way round.
    const float dateW = _width * 0.3f, kindW = _width * 0.3f, countW = _width * 0.2f, deleteW = _width * 0.2f;
    // Mirrors a column by its far edge: with a width of 100, the kind column at 30 with width 30
    // moves to 40, and the delete column at 80 with width 20 moves to 0.
    auto column = [&](float x, float w) { return rtl ? _width - x - w : x; };
    for (int i = 0; i < int(_rows.size()); ++i) {
        // Each record here is done and must carry a date, which is dereferenced below without a
        // test.
        const WorkoutRecord& r = _rows[size_t(i)];
        const float y = float(i) * rowH;
        if (i % 2 == 0) {
            auto stripe = addChild(std::make_shared<engine::Quad>(_width, rowH, CommonAssets::BG_GREY_COLOR));
            stripe->setY(y);
            stripe->setTouchable(false);
        }
        // Digits read left to right in every language: plain fields, never reversed.
        auto date = addChild(std::make_shared<engine::TextField>(dateW, rowH, localDateTime(*r.date), family, int(font),
                                                                 CommonAssets::TEXT_GREY_COLOR));
        date->setName("listDate");
        date->setAutoScale(true);
        date->setTouchable(false);
        date->setPosition(column(0, dateW), y);
        auto kind = std::make_shared<LocaleTextField>(
            kindW, rowH, r.id == WorkoutRecord::DYNAMIC_FLAG ? TextKeys::FREESTYLE : TextKeys::CHART_PLANNED, family,
            int(font), CommonAssets::TEXT_GREY_COLOR);
        kind->setName("listKind");
        kind->setAutoScale(true);
        kind->setTouchable(false);
        kind->setPosition(column(dateW, kindW), y);
        addChild(kind);
        auto count = std::make_shared<SquareButton>(countW * 0.9f, rowH * 0.8f, CommonAssets::DARK_BLUE,
                                                    std::to_string(r.pushups), [this, i] { correct(i); });
        // White on the dark blue: digits stay well readable (the main blue is too light for white text).
        count->setColors(CommonAssets::DARK_BLUE, 0xFFFFFF);
        count->setName("listCount" + std::to_string(i));
        // The button fills 90% of its column and 80% of the row, so offsets of 5% and 10% centre
        // it.
        count->setPosition(std::round(column(dateW + kindW, countW) + countW * 0.05f), std::round(y + rowH * 0.1f));
        addChild(count);
        auto del = std::make_shared<SquareButton>(deleteW * 0.9f, rowH * 0.8f, CommonAssets::TEXT_LIGHT_GREY_COLOR,
                                                  TextKeys::DELETE_WORKOUT, [this, i] { remove(i); });
        del->setColors(DELETE_COLOR, 0xFFFFFF);
        del->setName("listDelete" + std::to_string(i));
        del->setPosition(std::round(column(dateW + kindW + countW, deleteW) + deleteW * 0.05f),
                         std::round(y + rowH * 0.1f));
        addChild(del);
    }
}

void HistoryList::correct(int row) {
    if (row < 0 || row >= int(_rows.size())) return;
    // The picker answers later, when the rows may have been rebuilt. Its callback therefore holds
    // copies of the record and of _onChanged instead of `this` or the row index.
    const WorkoutRecord record = _rows[size_t(row)];
    auto changed = _onChanged;
    CountPicker::show(CORRECTION_MAX, record.pushups, [record, changed](int count) {
        // `changed` runs only if the history accepted the new count, and it may be empty.
        if (WorkoutHistory::getInst().rewriteDonePushups(record, count) && changed) changed();
    });
}

void HistoryList::remove(int row) {
    if (row < 0 || row >= int(_rows.size())) return;
    // Copied for the same reason as in correct(): the answer must apply to the workout named in
    // the question, whatever the row shows by then.
    const WorkoutRecord record = _rows[size_t(row)];
    auto changed = _onChanged;
    const std::string question = Localer::getInstance().getStr(
        TextKeys::DELETE_WORKOUT_MSG, {localDateTime(*record.date), std::to_string(record.pushups)});
    MsgBox::show(question, [record, changed](bool yes) {
        if (yes && WorkoutHistory::getInst().deleteDone(record) && changed) changed();
    });
}
