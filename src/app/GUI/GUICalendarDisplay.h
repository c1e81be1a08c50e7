#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"

namespace engine {
class Image;
class ListPicker;
} // namespace engine
class GUICheckBox;
class SquareButton;

// The reminders panel: no reminders, or a reminder every N days (1 to 14) at a time of day in steps
// of 15 minutes. "EVERY" reloads the stored choice; the two buttons open list pickers. Nothing is
// saved here: the screen saves what the panel shows when it is left.
class GUICalendarDisplay : public engine::Sprite {
public:
    static constexpr int MAX_EVERY_X_DAYS = 14;
    static constexpr int DEFAULT_DAY_IDX = 1;   // every 2 days
    static constexpr int DEFAULT_TIME_IDX = 66; // 16:30

    GUICalendarDisplay();

    // Off for a stored type of -1, else every N days with the stored values.
    void initDisplay();
    int getSelection() const { return currSelection; }
    std::vector<std::string> getDays() const;
    int getTime() const;

    static std::string reminderTimeToStr(int value);
    static int strToReminderTime(const std::string& text);
    // "0:00", "0:15" … "23:45".
    static const std::vector<std::string>& vecTime();

    // The buttons' actions (touches call them).
    void openDaysPicker();
    void openTimePicker();

    std::shared_ptr<GUICheckBox> chkDontRemind, chkEveryXday;
    std::shared_ptr<SquareButton> daysEveryXday, btnTime;
    // Saves the choice on show as a calendar file; only there while "EVERY" is ticked.
    std::shared_ptr<SquareButton> btnCalendar;
    std::function<void()> onAddToCalendar;
    std::shared_ptr<engine::Image> imgTime;
    int selectedDayIdx() const { return _selectedDayIdx; }
    int timeIdx() const { return _timeIdx; }
    // The picker open now, or null.
    std::shared_ptr<engine::ListPicker> picker() const { return _picker.lock(); }

private:
    void changeDisplay(int selection, bool loadStored);
    void loadStored();
    void showDays();
    void openPicker(std::vector<std::string> entries, int selected, std::function<void(int)> chosen);

    int currSelection = -1;
    int _selectedDayIdx = DEFAULT_DAY_IDX;
    int _timeIdx = DEFAULT_TIME_IDX;
    std::weak_ptr<engine::ListPicker> _picker;
};
