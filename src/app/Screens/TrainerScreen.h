#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Screens/Screen.h"

namespace engine {
class Animatable;
class MovieClip;
class Quad;
class Sprite;
} // namespace engine
class GUIButton;
class GUIToggleButton;
class LocaleTextField;

// The choice of trainer before every workout: one trainer at a time breathing in its idle loop, two
// arrows stepping through the six trainers with a morph from one to the next, GO to confirm. The
// confirmed trainer cheers, its workout atlas is read and the workout screen takes over. It holds the
// selected trainer's idle loop and the two morphs the arrows lead to from it, read in the background as
// the arrows are used; the rest is released.
class TrainerScreen : public Screen {
public:
    static constexpr float IDLE_FPS = 15;
    static constexpr float MORPH_FPS = 25;
    static constexpr float SELECT_FPS = 25;
    static constexpr double GUI_SLIDE_SECONDS = 0.5;
    static constexpr double BAR_FADE_SECONDS = 0.2;
    TrainerScreen();

    void animateIn() override;
    void animateOut() override {}

    // The bar's GO: accepted once until the workout screen is shown.
    void handleOK();
    // One step along the trainer list, wrapping at both ends; returns the new trainer.
    std::string nextTrainer();
    std::string prevTrainer();
    // Brings the settings model's trainer on screen, through the morph of `prevTrainer` played
    // backwards when given, else through the arriving trainer's morph played forwards.
    void displayTrainer(bool withMorph = true, const std::optional<std::string>& prevTrainer = std::nullopt);
    // Replaces the figure on show by the idle loop (there and back) or the select animation of `trainerID`.
    void showTrainer(const std::string& trainerID, bool select = false);

    const std::string& selectedTrainer() const { return _selectedTrainer; }
    bool okWorking() const { return _okWorking; }
    const std::shared_ptr<engine::MovieClip>& trainerClip() const { return _trainerClip; }
    // The morph playing, if any.
    const std::shared_ptr<engine::MovieClip>& morphClip() const { return _morphClip; }
    const std::shared_ptr<engine::Sprite>& sprGUI() const { return _sprGUI; }
    const std::shared_ptr<LocaleTextField>& txtTrainerName() const { return _txtTrainerName; }
    const std::shared_ptr<GUIButton>& btnArrowLeft() const { return _btnArrowLeft; }
    const std::shared_ptr<GUIButton>& btnArrowRight() const { return _btnArrowRight; }
    // The white backdrop every trainer stands on.
    const std::shared_ptr<engine::Quad>& backdrop() const { return _backdrop; }
    // Camera counting on or off, beside GO; shown only where a camera is.
    const std::shared_ptr<GUIToggleButton>& tglCameraCounting() const { return _tglCamera; }

private:
    std::shared_ptr<GUIButton> makeArrow(const char* picture, const char* name, void (TrainerScreen::*handler)());
    void showCameraToggle();
    void onArrowLeft();
    void onArrowRight();
    void preloadNeighbours();
    void releaseFarTrainers(const std::string& onShow);
    void startMorph(unsigned step, const std::string& morphTrainer, bool backwards);
    void onMorphComplete(unsigned step);
    void showIdleWhenLoaded(unsigned step);
    void onSelectLoaded(unsigned step);
    void onSelectComplete(unsigned step);
    void onWorkoutLoaded(unsigned step, const std::string& trainer);
    void removeFigure();
    void addFigure(const std::shared_ptr<engine::MovieClip>& clip);

    std::string _selectedTrainer = "Ezo";
    std::shared_ptr<engine::Quad> _backdrop;
    std::shared_ptr<engine::Sprite> _sprGUI;
    std::shared_ptr<LocaleTextField> _txtTrainerName;
    std::shared_ptr<GUIButton> _btnArrowLeft, _btnArrowRight;
    std::shared_ptr<GUIToggleButton> _tglCamera;
    std::shared_ptr<engine::MovieClip> _trainerClip, _morphClip;
    bool _okWorking = false;
    // Each step of the figure (showing, arrow, GO) gets a number; a load or clip of an older step
    // that reports late changes nothing.
    unsigned _step = 0;
};
