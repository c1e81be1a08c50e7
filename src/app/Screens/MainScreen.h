#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "Exercising/WorkoutRecord.h"
#include "GUI/CommonAssets.h"
#include "Screens/Screen.h"

namespace engine {
class Quad;
}
class GUIButton;
class LocaleTextField;
class WorkoutsPanel;

// The home screen: the plan row, Start Workout and Freestyle, the way to history and settings, the
// greeting of a returning user, the one-time reminders offer and the quit question on the back key.
// While shown it holds one trainer animation: the idle loop the trainer screen opens with.
class MainScreen : public Screen {
public:
    struct State {
        bool trainerReady = false;
    };

    static constexpr const char* BTN_HISTORY = "assets/btnHistory.png";
    static constexpr const char* BTN_SETTINGS = "assets/btnSettings.png";
    // Every picture the screen is built from.
    static constexpr const char* PICTURES[] = {CommonAssets::BTN_MAIN, BTN_HISTORY, BTN_SETTINGS};

    MainScreen();

    void animateIn() override;
    void animateOut() override {}

    void handleWorkout();
    void handleFreestyle();
    void handleHistory();
    void handleSettings();
    // On to the trainer screen once its first trainer's idle loop is in; the spinner waits for it.
    void handleNext();
    // Reads the history again and refills the plan row.
    void initWorkouts();
    // The back key: the quit question.
    void onKeyDown();

    // Whether the idle loop the trainer screen opens with is loaded (reset on every showing).
    static bool trainerReady();

    const std::shared_ptr<GUIButton>& btnWorkout() const { return _btnWorkout; }
    const std::shared_ptr<GUIButton>& btnFreestyle() const { return _btnFreestyle; }
    const std::shared_ptr<LocaleTextField>& txtNextWorkout() const { return _txtNextWorkout; }
    const std::shared_ptr<WorkoutsPanel>& workoutsPanel() const { return _workoutsPanel; }
    const std::vector<WorkoutRecord>& workouts() const { return *_workouts; }

private:
    static State& state();
    std::shared_ptr<GUIButton> makeButton(const char* picture, const char* key, const char* name,
                                          void (MainScreen::*handler)());
    void layout();
    void fadeInAndPreload();
    void onTrainerReady(unsigned showing);
    void welcome();

    std::shared_ptr<engine::Quad> _background, _line;
    std::shared_ptr<GUIButton> _btnFreestyle, _btnWorkout, _btnHistory, _btnSettings;
    std::shared_ptr<LocaleTextField> _txtNextWorkout;
    std::shared_ptr<WorkoutsPanel> _workoutsPanel;
    // The history's own list, read once at start and kept current by its writes: a showing reads
    // and copies nothing.
    const std::vector<WorkoutRecord>* _workouts = &_noWorkouts;
    std::vector<WorkoutRecord> _noWorkouts;
    bool _welcomed = false;
    std::function<void()> _trainerReadyCB;
    // Counts the showings, so a preload started by an earlier one cannot report for this one.
    unsigned _showing = 0;
};
