#pragma once
#include <array>
#include <memory>
#include <optional>

#include "Screens/Screen.h"
#include "engine/EventDispatcher.h"

namespace engine {
class Event;
class MovieClip;
class Quad;
class Sprite;
} // namespace engine
class CameraIndicator;
class PushupCounter;
class SelfieCam;
class TrainerClip;
class WorkoutOverlayPanel;

// The screen the user trains on. The whole screen is the nose pad: every touch that begins on it (or a
// push key: space, return, enter, page down, right arrow, a pedal, a controller's south button) is a
// nose touch at the bottom of a push-up. It turns them into push-ups on the workout engine, keeps the
// trainer in step, speaks the numbers and cues, and hosts the overlay with its rests.
// Sets mode: a touch counts only once the trainer is back up ("repCompleted"). Freestyle: every touch
// counts and the trainer follows the user's pace. With camera counting on, a push-up the camera sees
// is a key press like the others.
class WorkoutScreen : public Screen {
public:
    static constexpr double WHAT_FROM_SECONDS = 5.0;
    static constexpr double WHAT_TO_SECONDS = 6.0;
    static constexpr float WHAT_FPS = 12;
    static constexpr double FADE_SECONDS = 0.3;
    static constexpr float HELP_ALPHA = 0.8f;

    WorkoutScreen();
    ~WorkoutScreen() override;

    void animateIn() override;
    // The workout is over: camera off, rest and prompt away, then the finish screen.
    void animateOut() override;
    void startWorkout();

    void handleEnough();
    void handlePause();
    void handleResume();
    void handleSelfie();
    void recalculateRepSpeed();
    void resetRepTime();
    void hideWhatClip();

    bool dynamicMode() const { return _dynamicMode; }
    bool validToPush() const { return _validToPush; }
    bool firstRep() const { return _firstRep; }
    bool didEncourage() const { return _didEncourage; }
    bool deactPause() const { return _deactPause; }
    const std::array<double, 3>& lastRepTimes() const { return _lastRepTimes; }
    const std::shared_ptr<engine::Quad>& nosePad() const { return _nosePad; }
    const std::shared_ptr<TrainerClip>& trainerClip() const { return _trainerClip; }
    const std::shared_ptr<PushupCounter>& pushupCounter() const { return _pushupCounter; }
    const std::shared_ptr<engine::MovieClip>& whatClip() const { return _whatClip; }
    const std::shared_ptr<engine::Sprite>& helpLayer() const { return _help; }
    // Shown while the camera counts push-ups.
    const std::shared_ptr<CameraIndicator>& cameraIndicator() const { return _cameraIndicator; }

private:
    double now() const;
    void onAdded();
    void onRemoved();
    void onKey(int keyCode);
    // A push-up without a touch (a key, the camera): a touch on the pad's centre.
    void pushWithoutTouch();
    void startCameraCounting();
    void countTouch();
    void speakFreestyle(int count);
    void onTick();
    void onResting();
    void handleWorkoutExerciseDoneEvent();
    void onFinished();
    void onLoadingFinished();
    void hideRest();
    void showWhatClip();
    void showHelp();
    void removeHelp();
    void onDeactivate();
    void onActivate();
    // A missing push-up animation: say so and go back to the main screen, starting nothing.
    void refuseWorkout();

    std::shared_ptr<engine::Quad> _nosePad;
    std::shared_ptr<TrainerClip> _trainerClip;
    std::shared_ptr<PushupCounter> _pushupCounter;
    std::shared_ptr<engine::MovieClip> _whatClip;
    std::shared_ptr<engine::Sprite> _help;
    std::shared_ptr<CameraIndicator> _cameraIndicator;
    std::shared_ptr<WorkoutOverlayPanel> _overlay;
    SelfieCam& _selfieCam;

    bool _dynamicMode = false;
    bool _validToPush = true;
    bool _firstRep = true;
    bool _didEncourage = false;
    bool _deactPause = false;
    bool _finishing = false;
    std::array<double, 3> _lastRepTimes{};
    std::optional<double> _repStartTime;
    double _lastPushupTime = 0;
    // Counts the workouts, so a late "What" load cannot show its prompt in a later one.
    unsigned _workoutSerial = 0;
    engine::ListenerToken _keyToken, _deactivateToken, _activateToken;
};
