#pragma once
#include <memory>

#include "Screens/Screen.h"

namespace platform {
class Timer;
}
class GUICalendarDisplay;

// Lets the user choose no reminders or a reminder every N days at a time of day. Leaving always
// saves what the panel shows, half a second after the panel has moved out under a "Saving..." box,
// and goes to the main screen, or to the settings screen once that screen has opened this one.
class RemindersScreen : public Screen {
public:
    static constexpr const char* SAVING = "Saving...";
    static constexpr double SAVE_DELAY_MS = 500;

    struct State {
        bool initial = true;
    };
    // True until the settings screen opens this screen; never true again in the same run.
    static bool initial();
    static void setInitial(bool value);

    RemindersScreen();
    ~RemindersScreen() override;

    void animateIn() override;
    void animateOut() override;
    void handleNext();
    // Saves the interval and time on show as a calendar file and hands it to the default calendar.
    void addToCalendar();

    const std::shared_ptr<GUICalendarDisplay>& calendarDisp() const { return _calendarDisp; }

private:
    static State& state();
    void save();

    std::shared_ptr<GUICalendarDisplay> _calendarDisp;
    std::unique_ptr<platform::Timer> _saveTimer;
    float _restX = 0, _restY = 0;
};
