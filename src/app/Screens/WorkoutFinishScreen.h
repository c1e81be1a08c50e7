#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Screens/Screen.h"
#include "engine/EventDispatcher.h"

namespace engine {
class Image;
class MovieClip;
class Quad;
class Sprite;
class Texture;
class Tween;
} // namespace engine
class GUIButton;
class LocaleTextField;
class MarkCircle;
class SelfieSprite;

// After every workout: the trainer's finish animation shrinking aside, the push selfies on the share
// card or the result in count-up circles with a bouncing share button, the other apps growing in, a
// closing line; Next goes back to the main screen and, once, offers reminders or asks for a rating.
class WorkoutFinishScreen : public Screen {
public:
    static constexpr float FINISH_FPS = 12;
    static constexpr const char* HAND = "assets/swipeHand.png";

    WorkoutFinishScreen();

    void animateIn() override;
    // Releases the trainer's finish animation atlas.
    void animateOut() override;
    void finishClick();
    // The result without a selfie, through the share sheet.
    void shareWorkouts();

    // The analytics bucket of a completion percentage.
    static int completionBucket(int workoutPercent);

    const std::shared_ptr<SelfieSprite>& sprSelfie() const { return _sprSelfie; }
    float selfieTargetY() const { return _selfieTargetY; }
    const std::shared_ptr<MarkCircle>& compCirc() const { return _compCirc; }
    const std::shared_ptr<MarkCircle>& pushCirc() const { return _pushCirc; }
    const std::shared_ptr<engine::Image>& compIcon() const { return _compIcon; }
    const std::shared_ptr<engine::Image>& pushIcon() const { return _pushIcon; }
    const std::shared_ptr<engine::Sprite>& btnShare() const { return _btnShare; }
    const std::shared_ptr<engine::MovieClip>& finishClip() const { return _finishClip; }
    const std::shared_ptr<engine::Sprite>& swipeHelp() const { return _help; }
    const std::shared_ptr<engine::Sprite>& swipeHelpTop() const { return _helpTop; }
    const std::vector<std::shared_ptr<GUIButton>>& otherAppButtons() const { return _otherApps; }
    int workoutPercent() const { return _workoutPercent; }
    bool isBouncing() const { return _bounce != nullptr; }

private:
    bool checkSelfies() const;
    std::string title(bool selfies) const;
    // False when there was nothing to play.
    bool playFinishAnimation();
    void onShrunk(unsigned showing);
    void onCardIn(unsigned showing);
    void showSelfies();
    void showCircles(bool setsMode);
    void makeCircles();
    // The push-up circle's touch: a picker corrects the count just recorded.
    void correctCount();
    void startBounce();
    void stopBounce();
    void growOtherApps();
    void speak(bool setsMode);
    void showSwipeHelp();
    void removeSwipeHelp();
    void releaseFinish();
    void releaseTrainer();

    std::shared_ptr<engine::Quad> _background, _column;
    std::shared_ptr<LocaleTextField> _txtOtherApps;
    std::vector<std::shared_ptr<GUIButton>> _otherApps;
    std::vector<float> _otherAppScales;
    std::shared_ptr<engine::MovieClip> _finishClip;
    std::shared_ptr<engine::Texture> _finishPose; // the animation's last frame, for the result card
    std::string _finishTrainer;
    std::shared_ptr<SelfieSprite> _sprSelfie;
    float _selfieTargetY = 0;
    std::shared_ptr<MarkCircle> _compCirc, _pushCirc;
    std::shared_ptr<engine::Image> _compIcon, _pushIcon;
    std::shared_ptr<engine::Sprite> _btnShare;
    float _shareY = 0;
    std::shared_ptr<engine::Tween> _bounce;
    std::shared_ptr<engine::Sprite> _help, _helpTop;
    std::shared_ptr<engine::Tween> _handTween;
    engine::ListenerToken _helpTouch;
    int _workoutPercent = 0;
    bool _withSelfies = false;
    // Counts the showings, so a tween of an earlier showing cannot act on this one.
    unsigned _showing = 0;
};
