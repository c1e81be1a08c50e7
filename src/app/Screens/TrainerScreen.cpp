/*
 * Shows one trainer at a time, lets the arrows step round the list and, on GO, plays the select
 * animation and opens the workout. An arrow press runs displayTrainer, startMorph, onMorphComplete
 * and showTrainer; GO runs handleOK, onSelectLoaded, onSelectComplete and onWorkoutLoaded. These
 * stages wait for background loads and clips, so each carries the _step it began with and stops
 * when the screen has moved on to another. One figure is on stage at a time, and frames of
 * trainers out of reach are released as it changes. The choice travels through UserPrefsInfo,
 * which displayTrainer reads back.
 */
#include "Screens/TrainerScreen.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Camera/CameraCounter.h"
#include "Exercising/WorkoutConsts.h"
#include "GUI/CommonAssets.h"
#include "GUI/ControlBar.h"
#include "GUI/GUIButton.h"
#include "GUI/GUIToggleButton.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MsgBox.h"
#include "GUI/SquareButton.h"
#include "Localization/TextKeys.h"
#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "Screens/ScreenManager.h"
#include "Services/Analyticer.h"
#include "Services/AssetHandler.h"
#include "Services/Backer.h"
#include "Services/Sounder.h"
#include "Tapdown.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Utils/Standards.h"
#include "engine/Event.h"
#include "engine/GpuTexture.h"
#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/TextField.h"
#include "engine/Tween.h"
#include "platform/Log.h"

namespace {
constexpr const char* ARROW_LEFT = "assets/iconArrowLeft.png";
constexpr const char* CAMERA_COUNTING_ICON = "assets/iconCameraCount.png";
constexpr const char* ARROW_RIGHT = "assets/iconArrowRight.png";
constexpr const char* TRAINER_SELECT_CATEGORY = "TrainerSelect";
size_t indexOf(const std::string& trainer) {
    const auto& names = WorkoutConsts::TRAINERS_ARR;
    const auto it = std::find(names.begin(), names.end(), trainer);
    // An unknown name counts as the first trainer, so stepping and preloading still get an index
    // within the list.
    return it == names.end() ? 0 : size_t(it - names.begin());
}

engine::Juggler& juggler() {
    return Tapdown::juggler();
}
} // namespace

TrainerScreen::TrainerScreen() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT()), m = float(Standards::MARGIN());
    _backdrop = addChild(std::make_shared<engine::Quad>(w, h, CommonAssets::TRAINER_BACKDROP));
    _backdrop->setName("trainerBackdrop");
    _backdrop->setTouchable(false);

    _sprGUI = addChild(std::make_shared<engine::Sprite>());
    _sprGUI->setName("sprGUI");
    _txtTrainerName = std::make_shared<LocaleTextField>(w / 2, h / 8, _selectedTrainer, Standards::TXT_FONT_FAMILY(),
                                                        Standards::FONT_SIZE_XX_LARGE(), CommonAssets::TITLE_COLOR);
    _txtTrainerName->setName("txtTrainerName");
    _txtTrainerName->setHAlign(engine::HAlign::Left);
    _txtTrainerName->setVAlign(engine::VAlign::Center);
    _txtTrainerName->setAutoScale(true);
    _txtTrainerName->setTouchable(false);
    _txtTrainerName->setPosition(float(Standards::DOUBLE_MARGIN()), h - h / 8 - m);
    _sprGUI->addChild(_txtTrainerName);

    _btnArrowLeft = makeArrow(ARROW_LEFT, "btnArrowLeft", &TrainerScreen::onArrowLeft);
    _btnArrowRight = makeArrow(ARROW_RIGHT, "btnArrowRight", &TrainerScreen::onArrowRight);
    _btnArrowLeft->setPosition(m, std::round((h - _btnArrowLeft->height()) / 2));
    _btnArrowRight->setPosition(w - m - _btnArrowRight->width(), std::round((h - _btnArrowRight->height()) / 2));

    _tglCamera = std::make_shared<GUIToggleButton>(CAMERA_COUNTING_ICON);
    _tglCamera->setName("tglCameraCounting");
    _tglCamera->addEventListener(
        GUIToggleButton::TOGGLE_CHANGE, [this](engine::Event&) { CameraCounter::setOn(_tglCamera->toggle()); }, this);
    // Left of GO, as tall as it.
    const auto& go = ControlBar::getInst()->nextButton();
    AuxiliaryFuncs::setWidth(*_tglCamera, go->height());
    _tglCamera->setPosition(go->x() - m - _tglCamera->width(), go->y());
    _sprGUI->addChild(_tglCamera);

    // Off screen nothing plays, and a load or clip still on its way brings nothing back.
    addEventListener(
        engine::Event::REMOVED_FROM_STAGE,
        [this](engine::Event&) {
            ++_step;
            removeFigure();
        },
        this);
}

std::shared_ptr<GUIButton> TrainerScreen::makeArrow(const char* picture, const char* name,
                                                    void (TrainerScreen::*handler)()) {
    auto button = std::make_shared<GUIButton>(picture);
    button->setName(name);
    AuxiliaryFuncs::setWidth(*button, Standards::WIDTH() / 6);
    // The arrows are this screen's grandchildren, so they never outlive it.
    button->addEventListener(
        GUIButton::CLICK_EVENT, [this, handler](engine::Event&) { (this->*handler)(); }, this);
    _sprGUI->addChild(button);
    return button;
}

void TrainerScreen::animateIn() {
    std::weak_ptr<TrainerScreen> weak = sharedAs<TrainerScreen>();
    Backer::getInst().cb([] { ScreenManager::showScreen(ScreenManager::MAIN_SCREEN); });

    // The screen is kept between showings, and a GO leaves _sprGUI slid down and deaf to touch. A
    // slide still running is stopped first, or it would go on moving the controls after they are
    // put back.
    juggler().removeTweens(_sprGUI.get());
    _sprGUI->setY(0);
    _sprGUI->setAlpha(1);
    _sprGUI->setTouchable(true);
    _okWorking = false;

    const auto stored = UserPrefs::getInst().getProperty(UserPrefs::PROPERTY_LAST_TRAINER);
    _selectedTrainer = AssetHandler::safeTrainerName(stored.value_or(WorkoutConsts::TRAINERS_ARR.front()));
    // Must come before displayTrainer, which takes its trainer from UserPrefsInfo and not from
    // _selectedTrainer.
    UserPrefsInfo::getInst().setSelectedTrainer(_selectedTrainer);
    displayTrainer(false);
    preloadNeighbours();

    auto bar = ControlBar::getInst();
    addChild(bar);
    bar->init(TextKeys::CHOOSE_TRAINER, TextKeys::GO);
    bar->setNextFunction([weak] {
        if (auto self = weak.lock()) self->handleOK();
    });

    showCameraToggle();
    Sounder::playChooseTrainer();
}

void TrainerScreen::showCameraToggle() {
    _tglCamera->setVisible(CameraCounter::hasCamera());
    _tglCamera->setToggle(CameraCounter::isOn());
    std::weak_ptr<GUIToggleButton> weak = _tglCamera;
    CameraCounter::offerOnce([weak](bool yes) {
        if (auto t = weak.lock()) t->setToggle(yes);
    });
}

std::string TrainerScreen::nextTrainer() {
    const auto& names = WorkoutConsts::TRAINERS_ARR;
    _selectedTrainer = names[(indexOf(_selectedTrainer) + 1) % names.size()];
    return _selectedTrainer;
}

std::string TrainerScreen::prevTrainer() {
    const auto& names = WorkoutConsts::TRAINERS_ARR;
    // The size is added first because the index is unsigned: 0 - 1 would wrap round. From the
    // first of four names, (0 + 4 - 1) % 4 gives 3, the last.
    _selectedTrainer = names[(indexOf(_selectedTrainer) + names.size() - 1) % names.size()];
    return _selectedTrainer;
}

void TrainerScreen::onArrowRight() {
    if (_okWorking) return;
    UserPrefsInfo::getInst().setSelectedTrainer(nextTrainer());
    displayTrainer();
    preloadNeighbours();
}

// A trainer's morph leads from the one before to that trainer. Going right plays the new trainer's
// morph forwards; going left, say from the third to the second, plays the third's backwards. The
// name must be copied before prevTrainer, which changes _selectedTrainer.
void TrainerScreen::onArrowLeft() {
    if (_okWorking) return;
    const std::string departing = _selectedTrainer;
    UserPrefsInfo::getInst().setSelectedTrainer(prevTrainer());
    displayTrainer(true, departing);
    preloadNeighbours();
}

// The next arrow press plays the selected trainer's morph backwards (left) or the next trainer's
// forwards (right): both are read in the background, with the selected trainer's idle loop.
void TrainerScreen::preloadNeighbours() {
    auto& assets = AssetHandler::getInst();
    const auto& names = WorkoutConsts::TRAINERS_ARR;
    assets.loadIdle(_selectedTrainer, {});
    assets.loadMorph(_selectedTrainer, {});
    assets.loadMorph(names[(indexOf(_selectedTrainer) + 1) % names.size()], {});
}

// What the screen may still need: the selected trainer's idle loop and both its morphs, and what is on show.
void TrainerScreen::releaseFarTrainers(const std::string& onShow) {
    const auto& names = WorkoutConsts::TRAINERS_ARR;
    // With the second of four trainers selected, this keeps the second's idle loop and morph and
    // the third's morph: left needs the second's morph, right the third's.
    std::set<std::string> keep = {_selectedTrainer + "Idle", _selectedTrainer + "Morph",
                                  std::string(names[(indexOf(_selectedTrainer) + 1) % names.size()]) + "Morph"};
    keep.insert(onShow);
    AssetHandler::getInst().disposeIdlesExcept(keep);
}

// A given prevTrainer means a step to the left: its morph is played backwards. Without it, the
// morph is that of the trainer now selected, forwards. With withMorph false the idle loop is shown
// as soon as it is loaded, and no name is played.
void TrainerScreen::displayTrainer(bool withMorph, const std::optional<std::string>& prevTrainer) {
    _selectedTrainer = AssetHandler::safeTrainerName(UserPrefsInfo::getInst().getSelectedTrainer());
    // A new number makes the stages begun earlier stale: three quick presses start three loads,
    // but only the last one's callback finds its step still current.
    const unsigned step = ++_step;
    if (!withMorph) {
        showIdleWhenLoaded(step);
        return;
    }
    const std::string morphTrainer = AssetHandler::safeTrainerName(prevTrainer.value_or(_selectedTrainer));
    const bool backwards = prevTrainer.has_value();
    std::weak_ptr<TrainerScreen> weak = sharedAs<TrainerScreen>();
    AssetHandler::getInst().loadMorph(morphTrainer, [weak, step, morphTrainer, backwards] {
        if (auto self = weak.lock()) self->startMorph(step, morphTrainer, backwards);
    });
    Sounder::playTrainerName(_selectedTrainer);
}

void TrainerScreen::startMorph(unsigned step, const std::string& morphTrainer, bool backwards) {
    if (step != _step) return;
    auto frames = AssetHandler::getInst().getTextures(morphTrainer + "Morph");
    if (frames.empty()) {
        platform::debugLog("TrainerScreen: no morph frames of " + morphTrainer);
        // Missing frames cost only the morph: the same step goes straight to the idle loop.
        showIdleWhenLoaded(step);
        return;
    }
    // frames is a copy of the list, so turning it round leaves the order held by AssetHandler as
    // it was.
    if (backwards) std::reverse(frames.begin(), frames.end());
    auto clip = CommonAssets::getNewTrainerClip(frames, MORPH_FPS);
    clip->setName("morphClip");
    clip->setLoop(false);
    clip->setTouchable(false);
    // The old figure leaves only now that the new clip is ready, so the screen is not empty while
    // the morph loads.
    removeFigure();
    _morphClip = clip;
    addFigure(clip);
    clip->addEventListener(
        engine::Event::COMPLETE, [this, step](engine::Event&) { onMorphComplete(step); }, this);
    // Comes last: by now the old figure is off the stage and no longer shows the frames that are
    // let go.
    releaseFarTrainers(morphTrainer + "Morph");
}

void TrainerScreen::onMorphComplete(unsigned step) {
    if (step != _step) return;
    showIdleWhenLoaded(step);
}

void TrainerScreen::showIdleWhenLoaded(unsigned step) {
    const std::string trainer = _selectedTrainer;
    std::weak_ptr<TrainerScreen> weak = sharedAs<TrainerScreen>();
    AssetHandler::getInst().loadIdle(trainer, [weak, step, trainer] {
        auto self = weak.lock();
        if (!self || step != self->_step) return;
        self->showTrainer(trainer);
    });
}

// Serves both the idle loop and the select animation. With no frames a clip is still made, and
// _trainerClip is set either way, which onSelectLoaded counts on.
void TrainerScreen::showTrainer(const std::string& trainerID, bool select) {
    const std::string trainer = AssetHandler::safeTrainerName(trainerID);
    _txtTrainerName->setText(trainer);
    removeFigure();
    const auto frames = AssetHandler::getInst().getTextures(trainer + (select ? "Select" : "Idle"));
    if (frames.empty())
        platform::debugLog("TrainerScreen: no " + std::string(select ? "select" : "idle") + " frames of " + trainer);
    // The idle loop runs there and back; the select animation plays once.
    auto clip = CommonAssets::getNewTrainerClip(frames, select ? SELECT_FPS : IDLE_FPS, !select);
    clip->setName("trainerClip");
    clip->setLoop(!select);
    clip->setTouchable(false);
    _trainerClip = clip;
    addFigure(clip);
    if (!select) releaseFarTrainers(trainer + "Idle");
}

void TrainerScreen::addFigure(const std::shared_ptr<engine::MovieClip>& clip) {
    // Behind everything but the backdrop.
    addChildAt(clip, getChildIndex(_backdrop.get()) + 1);
    // A playing clip still needs the juggler to move its time on; removeFigure undoes both steps.
    clip->play();
    juggler().add(clip);
}

void TrainerScreen::removeFigure() {
    for (auto* slot : {&_trainerClip, &_morphClip}) {
        auto& clip = *slot;
        if (!clip) continue;
        // Listeners go first, so that stopping or removing the clip cannot set off a completion
        // handler. clip is a reference to the field itself, so the reset empties _trainerClip or
        // _morphClip.
        clip->removeEventListenersOf(this);
        clip->stop();
        juggler().remove(clip);
        removeChild(clip, true);
        clip.reset();
    }
}

void TrainerScreen::handleOK() {
    if (_okWorking) return;
    // Blocks a second GO and the arrows until the sequence ends. onWorkoutLoaded clears it, and
    // animateIn does so too, for a sequence cut short by leaving the screen.
    _okWorking = true;
    const std::string trainer = _selectedTrainer;
    UserPrefsInfo::getInst().setSelectedTrainer(trainer);
    // From here the back key no longer leads to the main screen.
    Backer::getInst().cb(nullptr);
    // The arrows are done with: a press before they have slid away changes nothing.
    _sprGUI->setTouchable(false);
    // A morph still on its way ends where it is.
    const unsigned step = ++_step;
    std::weak_ptr<TrainerScreen> weak = sharedAs<TrainerScreen>();
    AssetHandler::getInst().loadTrainerSelect(trainer, [weak, step] {
        if (auto self = weak.lock()) self->onSelectLoaded(step);
    });

    auto bar = ControlBar::getInst();
    // An older tween on the shared bar would work against the fade.
    juggler().removeTweens(bar.get());
    juggler().tween(bar, BAR_FADE_SECONDS, {.alpha = 0.0f});
    // Stored now, so the choice holds even if the app ends during the select animation.
    UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_LAST_TRAINER, trainer);
    Sounder::playTrainerSelected();
    Analyticer::getInst().trackEvent(TRAINER_SELECT_CATEGORY, trainer);
}

void TrainerScreen::onSelectLoaded(unsigned step) {
    if (step != _step) return;
    juggler().removeTweens(_sprGUI.get());
    juggler().tween(_sprGUI, GUI_SLIDE_SECONDS, {.y = float(Standards::HEIGHT()), .transition = "easeIn"});
    AssetHandler::getInst().disposeIdles();
    showTrainer(_selectedTrainer, true);
    // A clip without frames has no end to report, so the next stage is called directly; waiting
    // for COMPLETE could leave the screen stuck with GO and the arrows blocked.
    if (_trainerClip->numFrames() == 0) {
        onSelectComplete(step);
        return;
    }
    _trainerClip->addEventListener(
        engine::Event::COMPLETE, [this, step](engine::Event&) { onSelectComplete(step); }, this);
}

void TrainerScreen::onSelectComplete(unsigned step) {
    if (step != _step) return;
    const std::string trainer = _selectedTrainer;
    std::weak_ptr<TrainerScreen> weak = sharedAs<TrainerScreen>();
    // The select clip has run once and its figure stays on stage while the workout animation
    // loads, so there is no gap.
    AssetHandler::getInst().loadTrainer(trainer, [weak, step, trainer] {
        if (auto self = weak.lock()) self->onWorkoutLoaded(step, trainer);
    });
}

void TrainerScreen::onWorkoutLoaded(unsigned step, const std::string& trainer) {
    if (step != _step) return;
    auto& assets = AssetHandler::getInst();
    // The callback alone does not prove success, so the push-up frames are asked for by name;
    // without them the workout screen is not opened.
    const bool ready = assets.isLoaded(trainer + "Pushup");
    if (!ready) {
        platform::debugLog("TrainerScreen: no push-up animation of " + trainer + ", back to the main screen");
        // In both branches, showing another screen takes this one off the stage, and its
        // REMOVED_FROM_STAGE listener raises _step and removes the figure.
        ScreenManager::showScreen(ScreenManager::MAIN_SCREEN);
        MsgBox::show(TextKeys::TRAINER_NOT_AVAILABLE, {}, false);
    } else {
        ScreenManager::showScreen(ScreenManager::WORKOUT_SCREEN);
    }
    // The select frames are released below: nothing may go on showing them.
    removeFigure();
    assets.disposeSelect(trainer);
    // Its pages and the morphs' went to the spares; the workout reads its pages one step at a time.
    engine::GpuTexture::trimPool(Tapdown::kWarmPages);
    _okWorking = false;
}
