#include "AppDisplayRoot.h"

#include <iterator>

#include "GUI/Loader.h"
#include "GUI/PictureCache.h"

#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "Screens/MainScreen.h"
#include "Screens/ScreenManager.h"
#include "Screens/ScreenRegistry.h"
#include "Tapdown.h"
#include "Services/Analyticer.h"
#include "Services/AssetHandler.h"
#include "Services/Backer.h"
#include "Localization/Localer.h"
#include "Services/Notificationer.h"
#include "engine/Event.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "AppContext.h"

AppDisplayRoot::AppDisplayRoot() {
    _addedToken = addEventListener(engine::Event::ADDED_TO_STAGE, [this](engine::Event&) {
        removeEventListener(_addedToken); // once
        onAddedToStage();
    });
}

void AppDisplayRoot::registerScreens() { ScreenRegistry::registerAll(); }

void AppDisplayRoot::onAddedToStage() {
    // The pictures the start-up screens are built from decode on the workers while the locales load
    // (and, in a window, while the renderer is made).
    PictureCache::prefetch({std::begin(MainScreen::PICTURES), std::end(MainScreen::PICTURES)});
    PictureCache::prefetch({Loader::RING, Loader::SEGMENT});
    // The first screen does not wait for durable writes (a first run's defaults, the run count):
    // they go to the file in one write once it is up (below).
    AppContext::current().platform().store(UserPrefs::STORE).holdWrites();
    // The controls library's theme is our own kit; pop-ups have no modal overlay.
    auto& prefs = UserPrefs::getInst();
    _setupDone = prefs.getInt(UserPrefs::PROPERTY_SETUP_DONE);
    const long long runCount = prefs.getInt(UserPrefs::PROPERTY_RUN_COUNT) + 1LL;
    prefs.setInt(UserPrefs::PROPERTY_RUN_COUNT, runCount);
    Analyticer::getInst().trackEvent("General", "Activated", double(runCount));
    UserPrefsInfo::getInst().setReminderScheduler([] { Notificationer::setNotifications(); });
    Backer::getInst(); // listens to every key from now on
    if (!ScreenRegistry::hasRegistrations()) registerScreens();
    Localer::Init([this] { continueAfterLocales(); });
}

void AppDisplayRoot::continueAfterLocales() {
    AssetHandler::getInst().load([this] { continueAfterAssets(); });
}

void AppDisplayRoot::continueAfterAssets() {
    ScreenManager::init(sharedAs<engine::DisplayObjectContainer>());
    if (_setupDone == 0) {
        Localer::getInstance().setLocaleByDeviceLanguage();
        ScreenManager::showScreen(ScreenManager::HOW_TO_SCREEN);
    } else {
        ScreenManager::showScreen(ScreenManager::MAIN_SCREEN);
    }
    // Registering with the notification service, rebuilding the schedule and writing the preferences
    // changed so far (durable writes) wait until the first screen is up.
    Tapdown::afterFirstScreen([] {
        if (!AppContext::current().platform().store(UserPrefs::STORE).releaseWrites())
            platform::debugLog("UserPrefs: could not save the preferences");
        Notificationer::setNotifications();
    });
    Tapdown::removeSplash();
    Tapdown::markStarted();
}
