#pragma once
#include "engine/Sprite.h"

// The root every screen is put into. Runs the start-up sequence once, when it first reaches the stage.
class AppDisplayRoot final : public engine::Sprite {
public:
    AppDisplayRoot();
    // Registers the app's screens with the screen registry (tests may register their own instead).
    static void registerScreens();

private:
    void onAddedToStage();
    void continueAfterLocales();
    void continueAfterAssets();

    int _setupDone = 0;
    engine::ListenerToken _addedToken;
};
