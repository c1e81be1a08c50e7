/*
 * Turns screen names into screens and swaps them in one container, with everything it knows kept
 * in the app context's State. getScreen makes a screen through its registered factory and keeps
 * it, so a screen comes back with the fields it left with. showScreen takes the old screen off,
 * adds the new one and only then lets it animate in; unsaved changes are tried again before that
 * and reported after it. The container is held weakly: until init has run, or once the container
 * is gone, showScreen swaps nothing.
 */
#include "Screens/ScreenManager.h"

#include "AppContext.h"
#include "Exercising/WorkoutHistory.h"
#include "GUI/MsgBox.h"
#include "Preferences/UserPrefs.h"
#include "Services/Analyticer.h"
#include "engine/DisplayObjectContainer.h"
#include "platform/Log.h"

ScreenManager::State& ScreenManager::state() { return AppContext::current().instance<State>(); }

void ScreenManager::registerScreen(const std::string& name, Factory factory) {
    auto& s = state();
    s.factories[name] = std::move(factory);
    // The next showing comes from the new factory; one on stage now stays until it is hidden.
    s.screens.erase(name);
}

// The result is kept even when the factory gives null, so that name then counts as created and its
// factory is not asked again until registerScreen clears the entry.
std::shared_ptr<Screen> ScreenManager::getScreen(const std::string& screenName) {
    auto& s = state();
    auto it = s.screens.find(screenName);
    if (it != s.screens.end()) return it->second;
    auto f = s.factories.find(screenName);
    if (f == s.factories.end() || !f->second) {
        platform::debugLog("ScreenManager: no screen named " + screenName);
        return nullptr;
    }
    auto screen = f->second();
    if (screen) screen->setName(screenName);
    s.screens[screenName] = screen;
    return screen;
}

bool ScreenManager::isCreated(const std::string& screenName) { return state().screens.count(screenName) > 0; }

void ScreenManager::init(std::shared_ptr<engine::DisplayObjectContainer> container) {
    state().container = container;
    getScreen(MAIN_SCREEN);
    getScreen(WORKOUT_SCREEN);
    if (UserPrefs::getInst().getInt(UserPrefs::PROPERTY_SETUP_DONE) == 0) getScreen(HOW_TO_SCREEN);
}

void ScreenManager::hideScreen(const std::shared_ptr<Screen>& screen) {
    auto container = state().container.lock();
    if (!screen || !container || !container->contains(screen) || screen->parent() != container.get()) return;
    container->removeChild(screen);
}

void ScreenManager::showScreen(const std::string& screenName, bool withoutHide) {
    auto& s = state();
    auto container = s.container.lock();
    auto screen = getScreen(screenName);
    if (!screen || !container) return;
    // A screen that an earlier call left on stage with withoutHide goes now; one already hidden
    // has no parent here, and hideScreen passes over it.
    if (s.prevScreen) {
        hideScreen(s.prevScreen);
        s.prevScreen = nullptr;
    }
    s.prevScreen = s.currScreen;
    if (s.currScreen && !withoutHide) hideScreen(s.currScreen);
    s.currScreen = screen;
    s.currName = screenName;
    container->addChild(screen);
    retryUnsaved();
    screen->animateIn();
    // animateIn may itself show another screen, so the old one is added back only if this screen
    // is still the current one.
    if (withoutHide && s.currScreen == screen && s.prevScreen) container->addChild(s.prevScreen);
    tellUnsaved();
    Analyticer::getInst().trackScreen(screenName);
}

void ScreenManager::retryUnsaved() {
    // Changes a full or read-only disk refused are written as soon as it takes them again.
    UserPrefs::getInst().retrySave();
    if (AppContext::current().hasInstance<WorkoutHistory>()) WorkoutHistory::getInst().retrySave();
}

void ScreenManager::tellUnsaved() {
    if (!AppContext::current().hasInstance<WorkoutHistory>()) return;
    auto& history = WorkoutHistory::getInst();
    const std::string notice = history.pendingNotice();
    // A question the screen asks has the box: the notice waits for the next change of screen.
    if (notice.empty() || MsgBox::visible()) return;
    history.noticeShown();
    MsgBox::show(notice, {}, false);
}

std::shared_ptr<Screen> ScreenManager::currScreen() { return state().currScreen; }
std::shared_ptr<Screen> ScreenManager::prevScreen() { return state().prevScreen; }
std::string ScreenManager::currScreenName() { return state().currName; }
