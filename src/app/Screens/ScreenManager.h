#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Screens/Screen.h"

namespace engine {
class DisplayObjectContainer;
}

// The screen registry: creates screens by name on first use, keeps them for the run and swaps them
// in one container. Class-wide operations; the state lives in the app context.
class ScreenManager {
public:
    static inline const std::string HOW_TO_SCREEN = "howTo";
    static inline const std::string MAIN_SCREEN = "main";
    static inline const std::string TRAINER_SCREEN = "trainer";
    static inline const std::string WORKOUT_SCREEN = "workout";
    static inline const std::string WORKOUT_FINISHED_SCREEN = "workoutFinished";
    static inline const std::string STATS_SCREEN = "history";
    static inline const std::string REMINDER_SCREEN = "reminders";
    static inline const std::string SETTINGS_SCREEN = "settings";

    using Factory = std::function<std::shared_ptr<Screen>()>;

    // How a name becomes a screen. The app registers its screens at start-up; tests may register their own.
    static void registerScreen(const std::string& name, Factory factory);

    static void init(std::shared_ptr<engine::DisplayObjectContainer> container);
    static void showScreen(const std::string& screenName, bool withoutHide = false);
    static void hideScreen(const std::shared_ptr<Screen>& screen);

    // The screen for a name, made on first use (null when the name has no factory).
    static std::shared_ptr<Screen> getScreen(const std::string& screenName);
    static bool isCreated(const std::string& screenName);
    static std::shared_ptr<Screen> currScreen();
    static std::shared_ptr<Screen> prevScreen();
    static std::string currScreenName();

    struct State {
        std::weak_ptr<engine::DisplayObjectContainer> container;
        std::map<std::string, Factory> factories;
        std::map<std::string, std::shared_ptr<Screen>> screens;
        std::shared_ptr<Screen> currScreen, prevScreen;
        std::string currName;
    };

private:
    static State& state();
    static void retryUnsaved();
    // Once per failed save, the message box says the workout is not saved and why.
    static void tellUnsaved();
};
