/*
 * Ties each screen name to a lambda that builds its class. No screen is built here: a lambda runs
 * when ScreenManager first needs that name. Registering a name again drops the screen kept for it,
 * so a second registerAll makes the next showings start from new objects.
 */
#include "Screens/ScreenRegistry.h"

#include "AppContext.h"
#include "Screens/HistoryScreen.h"
#include "Screens/HowToPushScreen.h"
#include "Screens/MainScreen.h"
#include "Screens/RemindersScreen.h"
#include "Screens/SettingsScreen.h"
#include "Screens/ScreenManager.h"
#include "Screens/WorkoutFinishScreen.h"
#include "Screens/TrainerScreen.h"
#include "Screens/WorkoutScreen.h"

namespace {
// Kept as an app context instance and not as a static variable, so the mark belongs to one context
// and a new context starts with false.
struct Registered {
    bool any = false;
};
} // namespace

bool ScreenRegistry::hasRegistrations() { return AppContext::current().instance<Registered>().any; }

void ScreenRegistry::registerAll() {
    AppContext::current().instance<Registered>().any = true;
    // Screens join here as they are built.
    ScreenManager::registerScreen(ScreenManager::HOW_TO_SCREEN, [] { return std::make_shared<HowToPushScreen>(); });
    ScreenManager::registerScreen(ScreenManager::MAIN_SCREEN, [] { return std::make_shared<MainScreen>(); });
    ScreenManager::registerScreen(ScreenManager::TRAINER_SCREEN, [] { return std::make_shared<TrainerScreen>(); });
    ScreenManager::registerScreen(ScreenManager::WORKOUT_SCREEN, [] { return std::make_shared<WorkoutScreen>(); });
    ScreenManager::registerScreen(ScreenManager::WORKOUT_FINISHED_SCREEN, [] { return std::make_shared<WorkoutFinishScreen>(); });
    ScreenManager::registerScreen(ScreenManager::STATS_SCREEN, [] { return std::make_shared<HistoryScreen>(); });
    ScreenManager::registerScreen(ScreenManager::REMINDER_SCREEN, [] { return std::make_shared<RemindersScreen>(); });
    ScreenManager::registerScreen(ScreenManager::SETTINGS_SCREEN, [] { return std::make_shared<SettingsScreen>(); });
}
