#pragma once
#include <string>

#include "GUI/DisplayHub.h"
#include "Services/AssetHandler.h"
#include "engine/Juggler.h"
#include "support/TestPlatform.h"

// Reads one trainer animation ("Pushup" reads the workout set) and runs the clock until it is in, for
// at most ten seconds of virtual time. True when it arrived.
inline bool loadTrainerAnimation(TestPlatform& test, const std::string& trainer, const std::string& kind) {
    bool loaded = false;
    if (kind == "Pushup")
        AssetHandler::getInst().loadTrainer(trainer, [&] { loaded = true; });
    else
        AssetHandler::getInst().loadTrainerAtlas(trainer, kind, [&] { loaded = true; });
    for (int i = 0; i < 600 && !loaded; ++i) {
        test.advance(1.0 / 60);
        DisplayHub::juggler().advanceTime(1.0 / 60);
    }
    return loaded && AssetHandler::getInst().isLoaded(trainer + kind);
}
