/*
 * Runs one workout from the moment the screen is added to the stage until the finish screen is
 * asked for. Touches, push keys and the camera all end in countTouch, which reports accepted
 * push-ups to WorkoutManager; the manager's events for ticks, rests, the next exercise and the end
 * come back to handlers that move the overlay, the figure and the sounds along. A workout starts
 * paused, and the first push-up sets it running. Its end goes through animateOut, whose _finishing
 * flag shuts out further pushes and late prompts until the screen is added again.
 */
#include "Screens/WorkoutScreen.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "AppContext.h"
#include "Exercising/WorkoutConsts.h"
#include "Exercising/WorkoutManager.h"
#include "GUI/CameraIndicator.h"
#include "GUI/CommonAssets.h"
#include "GUI/DisplayHub.h"
#include "GUI/Loader.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MsgBox.h"
#include "GUI/PushupCounter.h"
#include "GUI/RestTrainer.h"
#include "GUI/SetsPanel.h"
#include "GUI/TrainerClip.h"
#include "GUI/WorkoutOverlayPanel.h"
#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "Screens/ScreenManager.h"
#include "Tapdown.h"
#include "Services/Analyticer.h"
#include "Services/AssetHandler.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Services/Backer.h"
#include "Camera/CameraCounter.h"
#include "Camera/SelfieCam.h"
#include "Services/Sounder.h"
#include "Utils/Standards.h"
#include "Localization/TextKeys.h"
#include "engine/Event.h"
#include "engine/GpuTexture.h"
#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/Touch.h"
#include "platform/Keys.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace {
// True only for the start of a touch on the target, so the later phases of the same touch count
// nothing.
bool touchBegan(engine::Event& event, const engine::DisplayObject* target) {
    const engine::TouchEvent* touches = event.asTouchEvent();
    return touches && touches->getTouch(target, engine::TouchPhase::BEGAN);
}

WorkoutManager& engineInst() { return WorkoutManager::getInst(); }

// Read anew on each call; the atlas names built from it must all use this form, or a check and its
// load could mean different trainers.
std::string selectedTrainer() { return AssetHandler::safeTrainerName(UserPrefsInfo::getInst().getSelectedTrainer()); }
} // namespace

WorkoutScreen::WorkoutScreen() : _selfieCam(SelfieCam::getInst()) {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    // The pad goes in first and lies lowest. The figure and the counter above it are made
    // untouchable, so a nose landing on them still reaches the pad.
    _nosePad = addChild(std::make_shared<engine::Quad>(w, h, 0xFFFFFF));
    _nosePad->setName("nosePad");
    _nosePad->addEventListener(
        engine::Event::TOUCH,
        [this](engine::Event& e) {
            if (touchBegan(e, _nosePad.get())) countTouch();
        },
        this);

    _trainerClip = addChild(std::make_shared<TrainerClip>());
    _trainerClip->setName("trainerClip");
    _trainerClip->setTouchable(false);
    // In sets mode this opens the gate that countTouch closes after each accepted push-up.
    _trainerClip->addEventListener(
        TrainerClip::REP_COMPLETED, [this](engine::Event&) { _validToPush = true; }, this);

    _pushupCounter = addChild(std::make_shared<PushupCounter>());
    _pushupCounter->setName("pushupCounter");
    _pushupCounter->setTouchable(false);
    _pushupCounter->textField()->setAutoScale(true);
    // Centred, with half its own height free below: a counter 100 high on a screen 1000 high has
    // its top at 850 and its bottom at 950.
    _pushupCounter->setPosition(std::round((w - _pushupCounter->width()) / 2),
                                std::round(h - 1.5f * _pushupCounter->height()));
    _pushupCounter->setVisible(false);

    _overlay = WorkoutOverlayPanel::getInst();

    // Lives as long as the screen object, not just while it is shown, so pushWithoutTouch has to
    // check the stage itself.
    _keyToken = Tapdown::appEvents().addEventListener(
        Tapdown::KEY_DOWN, [this](engine::Event& e) { onKey(e.dataAs<int>(0)); }, this);
    addEventListener(engine::Event::ADDED_TO_STAGE, [this](engine::Event&) { onAdded(); }, this);
    addEventListener(engine::Event::REMOVED_FROM_STAGE, [this](engine::Event&) { onRemoved(); }, this);
}

// The app events and the manager hold listeners that capture a raw this, so they must go with the
// screen. During teardown the context or its singletons may already be gone, hence the checks
// before each is asked for.
WorkoutScreen::~WorkoutScreen() {
    if (!AppContext::hasCurrent()) return;
    Tapdown::appEvents().removeEventListener(_keyToken);
    Tapdown::appEvents().removeEventListener(_deactivateToken);
    Tapdown::appEvents().removeEventListener(_activateToken);
    if (AppContext::current().hasInstance<WorkoutManager>()) engineInst().removeEventListenersOf(this);
    if (_whatClip && AppContext::current().hasInstance<engine::Juggler>()) DisplayHub::juggler().remove(_whatClip);
}

double WorkoutScreen::now() const { return AppContext::current().platform().clock().now(); }

void WorkoutScreen::animateIn() { Backer::getInst().cb({}); }

void WorkoutScreen::onAdded() {
    // The same screen object can be shown again after a finished workout, and pushes stay blocked
    // while this is set.
    _finishing = false;
    const std::string trainer = selectedTrainer();
    // Both a missing atlas and one without frames are refused. The check comes before the spinner
    // and the listeners, so a refusal has nothing to undo.
    if (!AssetHandler::getInst().isLoaded(trainer + "Pushup") ||
        AssetHandler::getInst().getTextures(trainer + "Pushup").empty()) {
        refuseWorkout();
        return;
    }
    // The spinner stays until the overlay calls onLoadingFinished.
    Loader::getInst()->start();

    auto& wm = engineInst();
    wm.addEventListener(WorkoutManager::WORKOUT_TIMER_TICK_EVENT, [this](engine::Event&) { onTick(); }, this);
    wm.addEventListener(
        WorkoutManager::WORKOUT_NEXT_EXERCISE_EVENT, [this](engine::Event&) { handleWorkoutExerciseDoneEvent(); },
        this);
    wm.addEventListener(WorkoutManager::WORKOUT_REST_EVENT, [this](engine::Event&) { onResting(); }, this);
    wm.addEventListener(WorkoutManager::WORKOUT_FINISHED_EVENT, [this](engine::Event&) { onFinished(); }, this);
    wm.addEventListener(
        WorkoutManager::WORKOUT_1_SEC_REST_EVENT, [this](engine::Event&) { _overlay->oneSecRestEnd(); }, this);
    wm.addEventListener(
        WorkoutManager::WORKOUT_HALF_REST_EVENT, [this](engine::Event&) { _overlay->handleMidRest(); }, this);

    // The overlay is shared and may outlive this screen. op wraps a member function in a callback
    // that holds the screen weakly and does nothing once it is destroyed.
    std::weak_ptr<WorkoutScreen> weak = sharedAs<WorkoutScreen>();
    auto op = [weak](void (WorkoutScreen::*fn)()) {
        return [weak, fn] {
            if (auto self = weak.lock()) ((*self).*fn)();
        };
    };
    _overlay->init(op(&WorkoutScreen::handleEnough), op(&WorkoutScreen::handlePause),
                   op(&WorkoutScreen::handleResume), op(&WorkoutScreen::onLoadingFinished),
                   op(&WorkoutScreen::handleSelfie));
    // Added after the pad, the figure and the counter, so its buttons lie over them and take their
    // touches first.
    addChild(_overlay);

    auto& events = Tapdown::appEvents();
    // Dropping the earlier tokens first keeps one listener of each kind, so one deactivation is
    // not handled twice.
    events.removeEventListener(_deactivateToken);
    events.removeEventListener(_activateToken);
    _deactivateToken = events.addEventListener(Tapdown::DEACTIVATE, [this](engine::Event&) { onDeactivate(); }, this);
    _activateToken = events.addEventListener(Tapdown::ACTIVATE, [this](engine::Event&) { onActivate(); }, this);

    // Comes last because it already fills the overlay and relies on the manager's listeners.
    startWorkout();
}

// Clearing _deactPause as well keeps a later activation from resuming a workout whose screen has
// gone.
void WorkoutScreen::onRemoved() {
    auto& events = Tapdown::appEvents();
    events.removeEventListener(_deactivateToken);
    events.removeEventListener(_activateToken);
    _deactivateToken = {};
    _activateToken = {};
    _deactPause = false;
}

void WorkoutScreen::refuseWorkout() {
    platform::debugLog("WorkoutScreen: the push-up animation of " + selectedTrainer() +
                       " is not loaded; no workout started");
    std::weak_ptr<WorkoutScreen> weak = sharedAs<WorkoutScreen>();
    // Leaving from inside the showing would unsettle the screen manager: go on the next frame.
    DisplayHub::juggler().delayedCall(
        [] {
            ScreenManager::showScreen(ScreenManager::MAIN_SCREEN);
            MsgBox::show(TextKeys::TRAINER_NOT_AVAILABLE, {}, false);
        },
        0, weak);
}

// Puts the figure, counter, flags and rep times back to their starting state, then leaves both the
// manager and the figure paused. The figure starts moving when loading is done, the workout itself
// only with the first push-up in countTouch.
void WorkoutScreen::startWorkout() {
    const std::string trainer = selectedTrainer();
    ++_workoutSerial;
    // Undoes the scale of an earlier fit before the new frames are loaded and fitted.
    _trainerClip->setScale(1);
    _trainerClip->loadTrainer(trainer);
    // In the room under the set strip, as the rest figures, so the figure keeps its size between them.
    CommonAssets::fitTrainerClip(*_trainerClip, SetsPanel::bottom());
    _trainerClip->reset();
    _trainerClip->setPause(true);
    _trainerClip->setAlpha(1);

    _didEncourage = false;
    _dynamicMode = UserPrefsInfo::getInst().getMode() == WorkoutConsts::MODE_DYNAMIC;
    // The first push-up must count without a completed repetition, since none has been played yet.
    _validToPush = true;
    _firstRep = true;

    _pushupCounter->updatePushups(0);
    _pushupCounter->setVisible(false);
    _pushupCounter->setColor(WorkoutConsts::getCounterColorByTrainer(trainer));
    _pushupCounter->setAccent(WorkoutConsts::getAccentColorByTrainer(trainer));

    auto& wm = engineInst();
    const auto sets = wm.startNewWorkout();
    wm.pauseWorkout(true);

    hideRest();
    resetRepTime();
    // Otherwise onTick would measure idle time from the previous workout, or from zero.
    _lastPushupTime = now();

    bool helpShown = false;
    if (!_dynamicMode) {
        if (sets) _overlay->setSets(*sets);
        _overlay->setNumReps(wm.getSetReps());
    } else if (!UserPrefs::isProperty(UserPrefs::PROPERTY_HELP_FREESTYLE)) {
        // The help appears in the first freestyle workout only. The property is stored as soon as
        // it is shown, not when it is dismissed.
        showHelp();
        UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_HELP_FREESTYLE, "1");
        helpShown = true;
    }
    _selfieCam.setEnabled(true);
    _selfieCam.reset();
    startCameraCounting();
    // showHelp has already played its own sound, so the start cue would talk over it.
    if (!helpShown) Sounder::playStartExer();
}

// Asks CameraCounter to start and follows its answer: when it declines, an indicator left from an
// earlier workout is taken down; otherwise the indicator is made once and reused. Both callbacks
// hold the screen weakly.
void WorkoutScreen::startCameraCounting() {
    std::weak_ptr<WorkoutScreen> weak = sharedAs<WorkoutScreen>();
    const bool on = CameraCounter::getInst().start(
        [weak] {
            if (auto self = weak.lock()) self->pushWithoutTouch();
        },
        [weak](PushupDetector::State state, float closeness) {
            if (auto self = weak.lock(); self && self->_cameraIndicator) self->_cameraIndicator->show(state, closeness);
        });
    if (!on) {
        if (_cameraIndicator) _cameraIndicator->removeFromParent();
        return;
    }
    if (!_cameraIndicator) _cameraIndicator = std::make_shared<CameraIndicator>();
    _cameraIndicator->show(PushupDetector::State::None, 0);
    _cameraIndicator->setPosition(float(Standards::MARGIN()),
                                  float(Standards::HEIGHT() - Standards::MARGIN()) - _cameraIndicator->height());
    // Directly above the counter and so beneath the overlay, which was added later.
    addChildAt(_cameraIndicator, getChildIndex(_pushupCounter.get()) + 1);
}

// Lets the figure demonstrate while the manager stays paused, so the user can watch before the
// first push-up.
void WorkoutScreen::onLoadingFinished() {
    _trainerClip->setPause(false);
    Loader::getInst()->stop();
}

void WorkoutScreen::onKey(int keyCode) {
    if (platform::keys::isPushKey(keyCode)) pushWithoutTouch();
}

// Imitates a touch for input that has no position. Whatever would have covered the pad is checked
// first, so a key or a camera push-up cannot count where a finger could not.
void WorkoutScreen::pushWithoutTouch() {
    if (!stage() || _finishing) return;
    // A key is a touch on the pad's centre: whatever lies over the pad there takes it instead.
    if (Loader::getInst()->stage() || MsgBox::visible() || _overlay->isPauseShown()) return;
    // The first key only dismisses the help, as a touch on it would, and is not counted.
    if (_help && _help->parent()) {
        removeHelp();
        return;
    }
    // The pad is untouchable during a rest, so pushes made then are dropped.
    if (!_nosePad->touchable()) return;
    countTouch();
}

// Every push ends here. Freestyle accepts all of them; sets mode accepts one only while
// _validToPush is set, and otherwise plays the too-fast cue. A refused push still reaches the
// figure and restarts the idle time.
void WorkoutScreen::countTouch() {
    auto& wm = engineInst();
    if (_validToPush || _dynamicMode) {
        bool lastRepOfSet = false;
        if (!_dynamicMode) {
            const int total = wm.getTotalRepsInCurrSet();
            // Encourages once per set, at the first repetition that reaches half: the fifth of 10
            // (5/10), the third of 5 (3/5, as 2/5 is too low). Sets of one are left out, and
            // onResting clears the flag.
            if (total > 1 && double(wm.getCurrRep() + 1) / double(total) >= 0.5 && !_didEncourage) {
                Sounder::playEncourage();
                _didEncourage = true;
            }
            // Worked out before didPushup, which may move the manager on to another set.
            lastRepOfSet = wm.getCurrRep() + 1 >= total;
        }
        // May start a rest or end the workout before it returns.
        wm.didPushup();
        const int n = wm.getPushups();
        _pushupCounter->updatePushups(n);
        // Closed until the figure reports its next completed repetition.
        _validToPush = false;
        if (_dynamicMode) {
            recalculateRepSpeed();
            speakFreestyle(n);
        } else {
            _overlay->setProgress(wm.getCurrSet(), wm.getCurrRep());
            // Speaks 1 to 3 only, and not on the push-up that ends a set.
            if (n < 4 && !lastRepOfSet) Sounder::playNumber(n);
        }
        hideWhatClip();
        Sounder::playPushUp();
    } else {
        Sounder::playTooFast();
    }
    if (_firstRep) {
        _firstRep = false;
        // didPushup may just have ended the workout, for instance when the plan was a single
        // push-up, and then there is nothing to resume.
        if (wm.isWorkoutRunning()) wm.pauseWorkout(false);
        _pushupCounter->setVisible(true);
        _trainerClip->setPause(false);
    }
    _trainerClip->touched();
    _lastPushupTime = now();
}

// Speaks 1, 2 and 3, then only the tens: 30 is "30" with encouragement after it, 130 is again
// "30", and 47 is silent.
void WorkoutScreen::speakFreestyle(int count) {
    if (count <= 0) return;
    // Must be tested before the tens, where 200 % 100 would ask for the number 0. Each full
    // hundred is spoken as 100.
    if (count % 100 == 0) {
        Sounder::playNumber(100);
    } else if (count % 10 == 0) {
        Sounder::playNumber(count % 100, [] { Sounder::playEncourage(); });
    } else if (count < 4) {
        Sounder::playNumber(count);
    }
}

// Sets the figure's pace to the mean of the last three repetition times. With 2, 2 and 2 seconds
// stored, a push-up after 1.4 seconds leaves 2, 2 and 1.4, a mean of 1.8. The first push-up after
// a reset has no start to measure from and only sets one.
void WorkoutScreen::recalculateRepSpeed() {
    const double t0 = now();
    if (_repStartTime) {
        const double t = t0 - *_repStartTime;
        // A longer gap is a pause, not a repetition, and stays out of the mean; the start time
        // below moves on regardless, so the next gap is measured from this push-up.
        if (t <= WorkoutConsts::MAX_SINGLE_REP_TIME) {
            // Brings the oldest time to the back, where the new one overwrites it.
            std::rotate(_lastRepTimes.begin(), _lastRepTimes.begin() + 1, _lastRepTimes.end());
            _lastRepTimes.back() = t;
        }
    }
    const double mean = std::accumulate(_lastRepTimes.begin(), _lastRepTimes.end(), 0.0) / 3;
    _trainerClip->setRepTime(mean);
    _repStartTime = t0;
}

// Filling all three places with the default lets the pace drift towards the user's over three
// push-ups. Clearing the start keeps a rest from being measured as a repetition.
void WorkoutScreen::resetRepTime() {
    _lastRepTimes.fill(WorkoutConsts::DEFAULT_SINGLE_REP_TIME);
    _trainerClip->setRepTime(WorkoutConsts::DEFAULT_SINGLE_REP_TIME);
    _repStartTime.reset();
}

void WorkoutScreen::onTick() {
    auto& wm = engineInst();
    _overlay->setWorkoutTimeCalories(wm.getRestTime());
    const double idle = now() - _lastPushupTime;
    // The narrow window keeps the prompt from repeating through a long pause: ticks at 4.4, 5.4
    // and 6.4 idle seconds would prompt only at 5.4.
    if (!wm.isResting() && idle > WHAT_FROM_SECONDS && idle < WHAT_TO_SECONDS) showWhatClip();
}

// Plays the prompt over the figure once its atlas is there. The load may end after the situation
// has changed, so the callback checks again that the same workout is still being shown and is not
// finishing.
void WorkoutScreen::showWhatClip() {
    const unsigned serial = _workoutSerial;
    std::weak_ptr<WorkoutScreen> weak = sharedAs<WorkoutScreen>();
    AssetHandler::getInst().loadTrainerAtlas(selectedTrainer(), "What", [weak, serial] {
        auto self = weak.lock();
        if (!self || serial != self->_workoutSerial || self->_finishing || !self->stage()) return;
        // Built on first use and kept for later prompts until animateOut drops it.
        if (!self->_whatClip) {
            const auto frames = AssetHandler::getInst().getTrainerTextures("What");
            if (frames.empty()) {
                platform::debugLog("WorkoutScreen: no \"What\" frames of " + selectedTrainer());
                return;
            }
            self->_whatClip = CommonAssets::getNewTrainerClip(frames, WHAT_FPS, true);
            CommonAssets::fitTrainerClip(*self->_whatClip, SetsPanel::bottom());
            self->_whatClip->setName("whatClip");
            self->_whatClip->setLoop(false);
            self->_whatClip->setTouchable(false);
            // The clip owns this listener, so a strong pointer in it would keep the clip alive for
            // good.
            std::weak_ptr<engine::MovieClip> clip = self->_whatClip;
            self->_whatClip->addEventListener(
                engine::Event::COMPLETE,
                [clip](engine::Event&) {
                    if (auto c = clip.lock()) {
                        DisplayHub::juggler().remove(c);
                        c->removeFromParent();
                    }
                },
                self.get());
        }
        auto& what = *self->_whatClip;
        auto& juggler = DisplayHub::juggler();
        // A fade begun by hideWhatClip may still be running, and its end would take the clip off
        // the screen in the middle of the new prompt.
        juggler.removeTweens(&what);
        what.setAlpha(1);
        what.stop();
        what.play();
        // A clip whose last play was cut short may still be in the juggler.
        if (!juggler.contains(self->_whatClip)) juggler.add(self->_whatClip);
        self->addChildAt(self->_whatClip, self->getChildIndex(self->_trainerClip) + 1);
        Sounder::playWhat();
    });
}

// Called on each accepted push-up, so it returns at once when no prompt is on screen. The clip is
// halted and faded out, and stays in _whatClip for the next prompt.
void WorkoutScreen::hideWhatClip() {
    if (!_whatClip || !_whatClip->parent()) return;
    _whatClip->stop();
    auto& juggler = DisplayHub::juggler();
    juggler.remove(_whatClip);
    juggler.removeTweens(_whatClip.get());
    std::weak_ptr<engine::MovieClip> clip = _whatClip;
    juggler.tween(_whatClip, FADE_SECONDS, {.alpha = 0.0f, .onComplete = [clip] {
                                                if (auto c = clip.lock()) c->removeFromParent();
                                            }});
}

// One button with two meanings: during a rest it skips to the next set, otherwise it pauses the
// workout.
void WorkoutScreen::handlePause() {
    auto& wm = engineInst();
    if (wm.isResting()) {
        // Must come before the handler, which reads the current set and its repetitions from the
        // manager.
        wm.startNewExercise();
        handleWorkoutExerciseDoneEvent();
        Sounder::playSkipRest();
        return;
    }
    wm.pauseWorkout(true);
    _overlay->setPause(true);
}

void WorkoutScreen::handleResume() {
    engineInst().pauseWorkout(false);
    _overlay->setPause(false);
}

// Only ends the workout in the manager; the change of screen is left to onFinished.
void WorkoutScreen::handleEnough() {
    engineInst().endWorkout();
    _overlay->setPause(false);
}

// Prepares the next set. Runs both on the manager's event and directly from handlePause when the
// user skips a rest.
void WorkoutScreen::handleWorkoutExerciseDoneEvent() {
    auto& wm = engineInst();
    _overlay->setNumReps(wm.getSetReps());
    hideRest(); // releases what the rest showed
    // Its pages went to the spares; the next step's pages take one at most at a time.
    engine::GpuTexture::trimPool(Tapdown::kWarmPages);
    // The set is the time to read what follows it: the next rest, or after the last set the finish.
    if (wm.getCurrSet() + 1 >= wm.getTotalSets()) AssetHandler::getInst().loadFinish(selectedTrainer(), {});
    else RestTrainer::getInst()->loadNext();
    resetRepTime();
    if (UserPrefsInfo::getInst().isTrainerVoice()) {
        if (wm.getCurrSet() + 1 == wm.getTotalSets()) Sounder::playLastSet();
        else Sounder::playStartExer();
    }
    _trainerClip->reset();
    auto& juggler = DisplayHub::juggler();
    // A fade still running from a quickly skipped rest would fight the new one over the alpha.
    juggler.removeTweens(_trainerClip.get());
    _trainerClip->setAlpha(0.1f);
    juggler.tween(_trainerClip, FADE_SECONDS, {.alpha = 1.0f});
    // Without this the whole rest would count as idle time and could bring up the prompt right
    // after it.
    _lastPushupTime = now();
}

// Closes the pad so that movements during the rest are not counted; hideRest must follow to open
// it again.
void WorkoutScreen::onResting() {
    _overlay->displayRest(true);
    _nosePad->setTouchable(false);
    _didEncourage = false;
}

// Also called by startWorkout, so a workout that ended during a rest does not leave the pad closed
// for the next one.
void WorkoutScreen::hideRest() {
    _overlay->displayRest(false);
    _nosePad->setTouchable(true);
}

// The workout stays paused while the selfie timer runs and resumes in the callback, unless the
// screen is gone by then.
void WorkoutScreen::handleSelfie() {
    if (!SelfieCam::isAvailable()) return;
    auto& wm = engineInst();
    wm.pauseWorkout(true);
    std::weak_ptr<WorkoutScreen> weak = sharedAs<WorkoutScreen>();
    _selfieCam.takeTimerSelfie([weak] {
        if (!weak.lock()) return;
        engineInst().pauseWorkout(false);
        Analyticer::getInst().trackEvent("SELFIE", "snapped");
        // A missing property reads as "1", so the hint about where selfies appear is shown after
        // the first one and then switched off with "0".
        if (UserPrefs::getInst().getProperty(UserPrefs::PROPERTY_FIRST_TIME_SELFIE).value_or("1") == "1") {
            MsgBox::show(TextKeys::SELFIES_END_WORKOUT, {}, false);
            UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_FIRST_TIME_SELFIE, "0");
        }
    });
}

// Lays a dark layer over the whole screen, above the overlay too. The touch that dismisses it does
// not reach the pad, so it is not counted as a push-up.
void WorkoutScreen::showHelp() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    _help = std::make_shared<engine::Sprite>();
    _help->setName("helpLayer");
    auto shade = _help->addChild(std::make_shared<engine::Quad>(w, h, 0x000000));
    shade->setAlpha(HELP_ALPHA);
    auto text = std::make_shared<LocaleTextField>(w, h / 4, TextKeys::FREESTYLE_HELP, Standards::TXT_FONT_FAMILY(),
                                                  Standards::FONT_SIZE_LARGE(), 0xFFFFFF);
    text->setName("txtFreestyleHelp");
    text->setHAlign(engine::HAlign::Center);
    text->setVAlign(engine::VAlign::Center);
    text->setAutoScale(true);
    text->setTouchable(false);
    _help->addChild(text);
    _help->addEventListener(
        engine::Event::TOUCH,
        [this](engine::Event& e) {
            if (_help && touchBegan(e, _help.get())) removeHelp();
        },
        this);
    addChild(_help);
    Sounder::playFreestyle();
}

void WorkoutScreen::removeHelp() {
    if (!_help) return;
    // Moved to a local first: _help is already empty while the layer is removed, and the layer
    // lives until the end of this call, which may come from its own touch listener.
    auto help = std::move(_help);
    help->removeFromParent(true);
}

// Pauses only a workout that is actually running and notes that it did so. A pause the user chose,
// or the one before the first push-up, therefore survives a trip to the background.
void WorkoutScreen::onDeactivate() {
    auto& wm = engineInst();
    if (!wm.isWorkoutRunning() || wm.workoutPaused()) return;
    wm.pauseWorkout(true);
    _deactPause = true;
}

void WorkoutScreen::onActivate() {
    if (!_deactPause) return;
    _deactPause = false;
    engineInst().pauseWorkout(false);
}

void WorkoutScreen::onFinished() {
    // The event may arrive when the ending is already under way, and a second pass would load and
    // show the finish screen again.
    if (_finishing) return;
    animateOut();
}

void WorkoutScreen::animateOut() {
    // Set before the clean-up, so a push or a late prompt arriving from here on is turned away.
    _finishing = true;
    CameraCounter::getInst().stop();
    if (_cameraIndicator) _cameraIndicator->removeFromParent();
    _selfieCam.setEnabled(false);
    RestTrainer::getInst()->stop();
    // Dropped altogether before the prompt's frames are released below. The next workout builds a
    // new clip, perhaps of another trainer.
    if (_whatClip) {
        auto& juggler = DisplayHub::juggler();
        juggler.remove(_whatClip);
        juggler.removeTweens(_whatClip.get());
        _whatClip->removeFromParent(true);
        _whatClip.reset();
    }
    removeHelp();
    // The rests and the "What" prompt are over and off screen: only the figure's push-ups still show.
    AssetHandler::getInst().disposeRests(selectedTrainer());
    // Read during the last set; a workout stopped earlier waits for it behind the spinner.
    const bool waiting = !AssetHandler::getInst().isLoaded(selectedTrainer() + "Finish");
    if (waiting) Loader::getInst()->start();
    std::weak_ptr<WorkoutScreen> weak = sharedAs<WorkoutScreen>();
    // The finish screen is shown only from this callback. waiting is captured so that the spinner
    // is stopped only if it was started here.
    AssetHandler::getInst().loadFinish(selectedTrainer(), [weak, waiting] {
        if (!weak.lock()) return;
        if (waiting) Loader::getInst()->stop();
        ScreenManager::showScreen(ScreenManager::WORKOUT_FINISHED_SCREEN);
    });
}
