/*
 * Lets the user choose between no reminders and a reminder every few days at a set time. The
 * choice lives in currSelection and two indices, _selectedDayIdx for the gap and _timeIdx for the
 * time, which the buttons display and the pickers change. initDisplay fills them from
 * UserPrefsInfo through changeDisplay and loadStored. Nothing here writes the preferences: whoever
 * saves them reads the choice back with getDays and getTime.
 */
#include "GUI/GUICalendarDisplay.h"

#include <algorithm>

#include "GUI/CommonAssets.h"
#include "GUI/GUICheckBox.h"
#include "GUI/LocaleTextField.h"
#include "GUI/PictureCache.h"
#include "GUI/SquareButton.h"
#include "Localization/Localer.h"
#include "Localization/TextKeys.h"
#include "Preferences/UserPrefsInfo.h"
#include "Tapdown.h"
#include "Utils/Standards.h"
#include "engine/Event.h"
#include "engine/Image.h"
#include "engine/ListPicker.h"
#include "engine/Stage.h"
#include "platform/Log.h"

namespace {
// Dims the interval controls while reminders are off. They are not disabled by it, and a choice
// made in their pickers turns the interval on.
constexpr float kOffAlpha = 0.5f;
}

const std::vector<std::string>& GUICalendarDisplay::vecTime() {
    static const std::vector<std::string> times = [] { // a constant table, not app state
        std::vector<std::string> out;
        // 96 quarter hours make a day, so entry i stands for i * 15 minutes: entry 34 is 510
        // minutes, "8:30". _timeIdx relies on this order.
        for (int i = 0; i < 96; ++i)
            out.push_back(reminderTimeToStr(i * 15));
        return out;
    }();
    return times;
}

std::string GUICalendarDisplay::reminderTimeToStr(int value) {
    const int minutes = value % 60;
    // Only the full hour needs padding on the 15-minute grid, where the other minutes are 15, 30
    // and 45.
    return std::to_string(value / 60) + ":" + (minutes == 0 ? "00" : std::to_string(minutes));
}

// Turns "8:30" back into 510. Text without a colon or without numbers gives 0, which is also the
// value of midnight.
int GUICalendarDisplay::strToReminderTime(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) return 0;
    try {
        return std::stoi(text.substr(0, colon)) * 60 + std::stoi(text.substr(colon + 1));
    } catch (...) {
        return 0;
    }
}

GUICalendarDisplay::GUICalendarDisplay() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT()), m = float(Standards::MARGIN());
    const float rowH = std::round(h / 9), gap = std::round(h / 7);

    chkDontRemind = std::make_shared<GUICheckBox>(TextKeys::DONT_REMIND);
    chkDontRemind->setName("chkDontRemind");
    chkDontRemind->setHeight(rowH);
    chkDontRemind->setWidth(w * 0.6f);
    addChild(chkDontRemind);

    chkEveryXday = std::make_shared<GUICheckBox>(TextKeys::EVERY);
    chkEveryXday->setName("chkEveryXday");
    chkEveryXday->setHeight(rowH);
    chkEveryXday->setWidth(w * 0.22f);
    chkEveryXday->setY(rowH + gap);
    addChild(chkEveryXday);

    // Read back from the check box, so the controls beside it share the y it reports. The items
    // from here on are placed from left to right, each from the position and width of the ones
    // before, so their order of creation matters.
    const float buttonsY = chkEveryXday->y();
    daysEveryXday =
        std::make_shared<SquareButton>(w * 0.2f, rowH, CommonAssets::MAIN_BLUE, "", [this] { openDaysPicker(); });
    daysEveryXday->setName("daysEveryXday");
    daysEveryXday->txtField->setColor(0xFFFFFF);
    daysEveryXday->setPosition(std::round(w * 0.24f), buttonsY);
    addChild(daysEveryXday);

    imgTime = std::make_shared<engine::Image>(PictureCache::get(CommonAssets::TIME));
    imgTime->setName("imgTime");
    // Without its picture the icon has no height, and the division would fail to give a usable
    // scale.
    if (imgTime->height() > 0) {
        const float scale = rowH / imgTime->height();
        imgTime->setScale(scale);
    }
    imgTime->setPosition(std::round(daysEveryXday->x() + w * 0.2f + 3 * m), buttonsY);
    addChild(imgTime);

    btnTime =
        std::make_shared<SquareButton>(w * 0.16f, rowH, CommonAssets::MAIN_BLUE, "", [this] { openTimePicker(); });
    btnTime->setName("btnTime");
    btnTime->txtField->setColor(0xFFFFFF);
    btnTime->setPosition(std::round(imgTime->x() + imgTime->width() + 2 * m), buttonsY);
    addChild(btnTime);

    // Under the interval and the time, as wide as the two together.
    btnCalendar = std::make_shared<SquareButton>(btnTime->x() + btnTime->width() - daysEveryXday->x(), rowH,
                                                 CommonAssets::MAIN_BLUE, TextKeys::ADD_TO_CALENDAR, [this] {
                                                     // Looked up at the moment of the press, so the
                                                     // handler can be set after construction or left
                                                     // empty.
                                                     if (onAddToCalendar) onAddToCalendar();
                                                 });
    btnCalendar->setName("btnCalendar");
    btnCalendar->txtField->setColor(0xFFFFFF);
    btnCalendar->setPosition(daysEveryXday->x(), std::round(buttonsY + rowH + gap * 0.35f));
    addChild(btnCalendar);

    chkDontRemind->addEventListener(
        GUICheckBox::TOGGLE_CHANGE, [this](engine::Event&) { changeDisplay(UserPrefsInfo::REMINDERS_OFF, false); },
        this);
    // Unlike a choice from a picker, a change of this box loads the stored gap and time again,
    // replacing what was picked since.
    chkEveryXday->addEventListener(
        GUICheckBox::TOGGLE_CHANGE, [this](engine::Event&) { changeDisplay(UserPrefsInfo::REMINDERS_EVERY, true); },
        this);

    showDays();
    // The default time needs its text here: initDisplay loads the stored time only when reminders
    // are on, and otherwise leaves this button as it is.
    btnTime->setText(vecTime()[size_t(_timeIdx)]);
    initDisplay();
}

void GUICalendarDisplay::initDisplay() {
    showDays(); // in the language of this showing
    // Every stored type other than REMINDERS_OFF is shown as the interval.
    if (UserPrefsInfo::getInst().getReminderType() == UserPrefsInfo::REMINDERS_OFF)
        changeDisplay(UserPrefsInfo::REMINDERS_OFF, false);
    else
        changeDisplay(UserPrefsInfo::REMINDERS_EVERY, true);
}

// Brings both boxes, the dimming and currSelection in line with the selection. Pass false for
// loadStoredValues after a picker has set an index, or the stored value would overwrite it.
void GUICalendarDisplay::changeDisplay(int selection, bool loadStoredValues) {
    const bool every = selection == UserPrefsInfo::REMINDERS_EVERY;
    // The two act as a pair: touching the ticked one leaves it ticked.
    chkDontRemind->setToggle(!every);
    chkEveryXday->setToggle(every);
    // The casts give the list a single element type; pointers to different classes would not let
    // the loop deduce one.
    for (engine::DisplayObject* o :
         {static_cast<engine::DisplayObject*>(daysEveryXday.get()), static_cast<engine::DisplayObject*>(imgTime.get()),
          static_cast<engine::DisplayObject*>(btnTime.get())})
        o->setAlpha(every ? 1.0f : kOffAlpha);
    btnCalendar->setVisible(every); // no reminders: nothing to put in a calendar
    currSelection = selection;
    if (every && loadStoredValues) loadStored();
}

void GUICalendarDisplay::loadStored() {
    auto& info = UserPrefsInfo::getInst();
    const auto& days = info.getReminders();
    const bool empty = days.empty() || days.front().empty();
    // The index is one less than the gap, so 3 days is index 2. A stored gap of 0 or less turns
    // negative here and takes the default on the next line.
    _selectedDayIdx = empty ? DEFAULT_DAY_IDX : info.getReminderDay(0) - 1;
    if (_selectedDayIdx < 0) _selectedDayIdx = DEFAULT_DAY_IDX;
    // The picker offers 1 to MAX_EVERY_X_DAYS, so a longer gap is cut to the last entry to keep
    // the index valid.
    if (_selectedDayIdx >= MAX_EVERY_X_DAYS) {
        platform::debugLog("GUICalendarDisplay: a stored gap of " + std::to_string(_selectedDayIdx + 1) +
                           " days shows as " + std::to_string(MAX_EVERY_X_DAYS));
        _selectedDayIdx = MAX_EVERY_X_DAYS - 1;
    }
    showDays();

    // A stored time off the 15-minute grid (or out of the day) takes the grid entry at or before it,
    // so the picker and the saved time always agree.
    const int stored = info.getWorkoutReminderTime();
    const std::string text = reminderTimeToStr(stored);
    const auto& times = vecTime();
    const auto at = std::find(times.begin(), times.end(), text);
    if (at != times.end()) {
        _timeIdx = int(at - times.begin());
    } else {
        // The clamp comes before the division so that the index stays within 0 to 95. 500 minutes
        // gives 33, shown as "8:15"; a negative time gives 0, and anything past the day gives 1439
        // / 15 = 95, "23:45".
        _timeIdx = std::clamp(stored, 0, 24 * 60 - 1) / 15;
        platform::debugLog("GUICalendarDisplay: the stored reminder time " + std::to_string(stored) + " shows as " +
                           times[size_t(_timeIdx)]);
    }
    btnTime->setText(times[size_t(_timeIdx)]);
}

void GUICalendarDisplay::showDays() {
    daysEveryXday->setText(Localer::getInstance().getCountStr(TextKeys::DAYS, _selectedDayIdx + 1));
}

std::vector<std::string> GUICalendarDisplay::getDays() const {
    // Only the first of the seven entries is ever filled: index 2 gives "3". While the interval is
    // off all seven stay empty, which loadStored reads as no gap and answers with the default.
    std::vector<std::string> days(7);
    if (chkEveryXday->toggle()) days[0] = std::to_string(_selectedDayIdx + 1);
    return days;
}

int GUICalendarDisplay::getTime() const {
    return strToReminderTime(vecTime()[size_t(_timeIdx)]);
}

void GUICalendarDisplay::openPicker(std::vector<std::string> entries, int selected, std::function<void(int)> chosen) {
    // One picker at a time: while the last one still exists, another press does nothing. The
    // pointer is weak, so it does not keep a closed picker alive.
    if (_picker.lock()) return;
    auto stage = Tapdown::stage();
    if (!stage) return;
    // The picker belongs to the stage and may outlast this panel. chosen holds a bare this, so it
    // may run only once the weak pointer has shown that the panel still exists.
    std::weak_ptr<GUICalendarDisplay> weak = sharedAs<GUICalendarDisplay>();
    auto picker = std::make_shared<engine::ListPicker>(
        float(Standards::WIDTH()), float(Standards::HEIGHT()), std::move(entries), selected,
        Localer::getInstance().getStr(TextKeys::OK),
        [weak, chosen](int index) {
            // A negative index means that nothing was picked, and the present choice stays.
            if (weak.lock() && index >= 0) chosen(index);
        },
        CommonAssets::pickerStyle());
    picker->setName("listPicker");
    stage->addChild(picker);
    _picker = picker;
}

void GUICalendarDisplay::openDaysPicker() {
    std::vector<std::string> entries;
    // The entries start at 1, so the picker's index is _selectedDayIdx itself, without conversion.
    for (int i = 1; i <= MAX_EVERY_X_DAYS; ++i)
        entries.push_back(std::to_string(i));
    openPicker(entries, _selectedDayIdx, [this](int index) {
        _selectedDayIdx = index;
        showDays();
        // Picking a gap also ticks the interval box, even if reminders were off; false keeps the
        // gap just picked.
        changeDisplay(UserPrefsInfo::REMINDERS_EVERY, false);
    });
}

void GUICalendarDisplay::openTimePicker() {
    openPicker(vecTime(), _timeIdx, [this](int index) {
        // The entries are vecTime itself, so the picked index can be stored as it is.
        _timeIdx = index;
        btnTime->setText(vecTime()[size_t(index)]);
        changeDisplay(UserPrefsInfo::REMINDERS_EVERY, false);
    });
}
