#pragma once
#include <memory>
#include <string>

#include "Screens/Screen.h"
#include "engine/EventDispatcher.h"

namespace engine {
class DisplayObject;
class Event;
class Image;
class MovieClip;
class Quad;
class Sprite;
} // namespace engine
class ControlBar;
class LocaleTextField;
class PushupCounter;
class TouchArea;
class TrainerClip;

// The first-run calibration: shows how push-ups may be done and where the device goes, lets the user
// try three push-ups with the nose, then counts as many as they can do. The count becomes the stored
// maximum and the first plan; then the main screen takes over while a small thumbs-up stays above it.
// Seven phases, 0 to 6, strictly forwards; the bar's Next (and the third touch) moves on.
class HowToPushScreen : public Screen {
public:
    static constexpr const char* TRAINER = "Lunet";
    static constexpr double REP_TIME = 1.5;
    static constexpr int LAST_PHASE = 6;
    // Touches before the measurement starts, and the count from which Next is offered.
    static constexpr int TRIAL_PUSHUPS = 3;
    static constexpr int NEXT_FROM_PUSHUPS = 6;

    HowToPushScreen();
    ~HowToPushScreen() override;

    void animateIn() override;
    // One phase on: called by the bar's Next and by the third counted touch.
    void animateOut() override;

    void playClips();
    void showClickNextMsg();
    void loadPushupScene();
    void resetRepTime();
    void fitTrainer(engine::DisplayObject& clip);
    void reportStep(const std::string& step);

    int phase() const { return _phase; }
    int repsCounter() const { return _repsCounter; }
    const std::shared_ptr<TrainerClip>& trainerClip() const { return _trainerClip; }
    const std::shared_ptr<engine::MovieClip>& goodJobTrainer() const { return _goodJobTrainer; }

private:
    void buildTexts();
    std::shared_ptr<LocaleTextField> makeText(const char* key, const char* name, int fontSize, float x, float width);
    void enterBookPhase();
    void enterPhonePhase();
    void enterTrialPhase();
    void enterMaxPhase();
    void enterResultPhase();
    void enterHandOver();
    void onTrainerLoaded();
    void onThumbsLoaded();
    void onNoseTouch(engine::Event& event);
    void onKey(int keyCode);
    // A push-up without a touch (a key, the camera): a touch on the pad's centre.
    void pushWithoutTouch();
    // Counts with the camera too when that is on (offering it first, once, where a camera is).
    void startCameraCounting();
    void countNoseTouch();
    void shrinkThumbs(double seconds);
    void releaseIllustrations();
    // Behind everything but the screen's grounds.
    void addAtBack(const std::shared_ptr<engine::DisplayObject>& object);
    // Below the bar, above what is there.
    void addUnderBar(const std::shared_ptr<engine::DisplayObject>& object);
    void fadeOutAndFree(std::shared_ptr<engine::DisplayObject>& object);
    std::shared_ptr<engine::Image> makePicture(const char* path, const char* name);
    // A callback that does nothing once this screen is gone.
    template <class F> auto guarded(F fn);

    int _phase = 0;
    int _repsCounter = 0;
    std::shared_ptr<ControlBar> _ctrlBar;
    std::shared_ptr<engine::Quad> _background, _trainerBackdrop;
    std::shared_ptr<engine::Sprite> _sprTexts;
    std::shared_ptr<LocaleTextField> _txtOR, _txtEasy, _txtNormal;
    std::shared_ptr<engine::MovieClip> _pushEasy, _pushNormal;
    std::shared_ptr<engine::DisplayObject> _imgFloor, _book2, _imgHand;
    std::shared_ptr<TouchArea> _nosePad;
    std::shared_ptr<PushupCounter> _pushupCounter;
    std::shared_ptr<TrainerClip> _trainerClip;
    std::shared_ptr<engine::MovieClip> _goodJobTrainer;
    engine::ListenerToken _removedToken;
    engine::ListenerToken _keyToken;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};
