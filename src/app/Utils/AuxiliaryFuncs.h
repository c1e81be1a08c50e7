#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/AudioPlayer.h"

namespace engine {
class DisplayObject;
class Sprite;
} // namespace engine

// Utility functions shared by the whole app. Its class-wide state lives in the current AppContext.
class AuxiliaryFuncs {
public:
    static constexpr int APP_STORE_PLAY = 0;
    static constexpr int APP_STORE_AMAZON = 1;
    static constexpr int APP_STORE_IOS = 2;
    static constexpr int APP_STORE_SAM = 3;

    // The store links a build is given; an empty one is not configured, and what it would open is
    // not offered. Starts as the build's settings; a test may set its own.
    struct Links {
        std::string playReview, amazonReview, iosReview;
        std::array<std::string, 4> otherApps; // the maker's other apps, index 1 to 4
        static Links fromBuild();
    };
    // The analytics action naming each other app (index 1 to 4).
    static const char* const OTHER_APP_ACTIONS[4];

    // The class-wide state: the native stage, the channel of the voice line playing last, the links.
    struct State {
        std::weak_ptr<engine::Sprite> nativeStage;
        platform::SoundHandle voiceChannel;
        Links links = Links::fromBuild();
    };

    static Links& links() { return state().links; }
    // The review page of the build's store; empty when none is configured.
    static std::string reviewLink();
    static bool hasOtherApp(int index);
    static bool hasOtherApps();

    // The layer drawn above everything (splash, camera preview), given once by the entry component.
    static void setStage(const std::shared_ptr<engine::Sprite>& stage);
    static std::shared_ptr<engine::Sprite> getStage();

    // Width (height) first, then the other scale follows, so the aspect ratio stays.
    static void setWidth(engine::DisplayObject& obj, double width);
    static void setHeight(engine::DisplayObject& obj, double height);
    // Horizontally in the middle of the screen.
    static void centerX(engine::DisplayObject& obj);
    // Scales `obj`, aspect kept, to cover the whole screen; the caller centres it.
    static void fitToScreenNative(engine::DisplayObject& obj);

    struct Size {
        double width = 0, height = 0;
    };
    // The largest size with the aspect ratio w / h that fits in the box.
    static Size getFitCustomSize(double w, double h, double maxWidth, double maxHeight);
    static double getRadiansByDegrees(double degrees) { return degrees * 0.0174532925; }
    // With `realTimeMode` the time is minutes after midnight, shown as "16:30"; else the number itself.
    static std::string getWorkoutTimeStr(int time, bool realTimeMode);

    // Plays a packaged sound (path relative to the install directory) once. A voice line first stops the
    // voice line still playing, whose completion then never runs; effects (`voice` false) stop nothing.
    // Returns the play's handle, invalid when the file could not be played (one "caught error" line).
    static platform::SoundHandle PlaySound(const std::string& path, const platform::SoundOptions& options = {},
                                           std::function<void()> onComplete = {}, bool voice = true);

    static void goToLink(const std::string& link);
    // Opens the store page of the maker's other app `index` (1 to 4) and reports it ("OTHER_APPS", action).
    static void goToOtherApp(int index);
    static void goToSitups() { goToOtherApp(1); }
    static void goToSquats() { goToOtherApp(2); }
    static void goToPlank() { goToOtherApp(3); }
    static void goToPullups() { goToOtherApp(4); }
    // The store this build is made for.
    static int getStoreID() { return APP_STORE_PLAY; }
    static void goToReview();
    // Reports the reminder and language settings, when the user leaves the settings screen.
    static void ReportSettings();

private:
    static State& state();
};
