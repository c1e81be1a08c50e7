#pragma once
#include "Screens/IDynamicScreen.h"
#include "engine/Sprite.h"

// The base of the app's screens: a container that is also a dynamic screen.
class Screen : public engine::Sprite, public IDynamicScreen {
public:
    void animateOut() override {}
};
