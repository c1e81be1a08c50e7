#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/AppHarness.h"
#include "support/TempDir.h"

namespace platform {
class ShareServiceFake;
}
class WorkoutFinishScreen;

// The whole app landed on the main screen, with a finished workout one call away: the engine is run
// as the workout screen runs it, the trainer's finish animation loaded, and the finish screen shown.
// A stand-in "reminders" screen records that it was offered.
class FinishApp {
public:
    struct Setup {
        int runCount = 2; // this run's count, once started
        bool offeredReminders = true;
        bool rated = true;
        bool helpSelfie = true;
        bool doneBefore = true; // a done workout already in the history
        std::string language = "en_US";
        int width = 960, height = 540;
        bool storeLinks = true; // a build with a review page and the other apps' links configured
    };
    explicit FinishApp(Setup setup);
    ~FinishApp();

    // One workout: mode 1 (sets) or 0 (freestyle), the planned and done push-ups, and that many selfies
    // (each a plain picture of its own colour); then the finish screen, `settle` seconds on.
    void finish(int mode, int planned, int done, int selfies = 0, double settle = 3);

    std::shared_ptr<WorkoutFinishScreen> screen() const;
    platform::ShareServiceFake& share() const;
    bool onStage(const std::shared_ptr<engine::DisplayObject>& object) const;
    std::string text(const std::string& name) const;
    // Colour of selfie `index` (0xRRGGBB).
    static uint32_t selfieColor(int index);

    TempDir storage;
    std::unique_ptr<AppHarness> h;
    bool booted = false;
    int remindersShown = 0;
};
