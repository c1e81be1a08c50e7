/*
 * Builds the controls drawn over a workout and switches them between the working, resting and
 * paused states. The first init creates the children; each init then clears pause and rest, and
 * has RestTrainer prepare before reporting back. After that setPause adds or removes the pause
 * layer, while displayRest picks a layout through setGUI, which also restores the stacking order.
 * Presses leave through operations stored in the panel, to which the buttons hold pointers. Before
 * the first init setPause and displayRest do nothing, but setSets, setNumReps and setProgress use
 * the child panels unchecked and need it to have run.
 */
#include "GUI/WorkoutOverlayPanel.h"

#include <cmath>

#include "AppContext.h"
#include "Exercising/WorkoutConsts.h"
#include "Exercising/WorkoutManager.h"
#include "GUI/CommonAssets.h"
#include "GUI/DisplayHub.h"
#include "GUI/GUIButton.h"
#include "GUI/LocaleTextField.h"
#include "GUI/RepsProgressBar.h"
#include "GUI/RestTrainer.h"
#include "GUI/SetsPanel.h"
#include "Preferences/UserPrefsInfo.h"
#include "Services/Analyticer.h"
#include "Services/AssetHandler.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Camera/SelfieCam.h"
#include "Utils/Standards.h"
#include "Localization/TextKeys.h"
#include "engine/Juggler.h"
#include "engine/Quad.h"

namespace {
// Part of the screen width taken by a side button. On a 900 wide screen a button is 270 wide, with
// 90 hidden past the edge and 180 in view.
constexpr double kMainButtonShare = 0.3;
// The part of the side buttons that lies off screen; their labels stay on the rest of the face.
constexpr double kOffScreenShare = 0.1 / 0.3;
} // namespace

std::shared_ptr<WorkoutOverlayPanel> WorkoutOverlayPanel::getInst() {
    return AppContext::current().instance<WorkoutOverlayPanel>().sharedAs<WorkoutOverlayPanel>();
}

// The listener keeps the address of the operation, not a copy, so `target` must outlive it; build
// passes members of this panel.
std::shared_ptr<GUIButton> WorkoutOverlayPanel::makeButton(const char* picture, const char* key, const char* name,
                                                           Operation* target) {
    // A null key gives a button with a picture only, as for play and stop, which is why the label
    // is tested before it is named.
    auto button = key ? std::make_shared<GUIButton>(picture, key) : std::make_shared<GUIButton>(picture);
    button->setName(name);
    if (button->label()) button->label()->setName(std::string(name) + "Label");
    // The bindings of the first init stay: the operation is read at press time.
    button->addEventListener(
        GUIButton::CLICK_EVENT,
        [target](engine::Event&) {
            // Calling an empty std::function throws, so a press with no operation set does
            // nothing.
            if (*target) (*target)();
        },
        this);
    return button;
}

// The pause quad, play and stop are created here but not added as children; only setPause puts
// them on the panel.
void WorkoutOverlayPanel::build() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    _repsPanel = addChild(std::make_shared<RepsProgressBar>());
    _repsPanel->setName("repsPanel");
    _setsPanel = addChild(std::make_shared<SetsPanel>());
    _setsPanel->setName("setsPanel");

    _btnPause = makeButton(CommonAssets::BTN_MAIN, TextKeys::PAUSE, "btnPause", &_handlePause);
    _btnSelfie = makeButton(CommonAssets::BTN_MAIN, TextKeys::SELFIE, "btnSelfie", &_handleSelfie);
    for (const auto& button : {_btnPause, _btnSelfie}) {
        AuxiliaryFuncs::setWidth(*button, w * kMainButtonShare);
        // The middle of the button sits at 80% of the screen height: for a height of 1000 and a
        // button 100 high, y is 750.
        button->setY(std::round(h * 0.8f - button->height() / 2));
    }
    // With a screen width of 900 the pause button goes to x = -90 and the selfie button to 900 -
    // 270 + 90 = 720, so each loses 90 past its own edge.
    const float hidden = float(_btnPause->width() * kOffScreenShare);
    _btnPause->setX(-hidden);
    _btnPause->setLabelArea(kOffScreenShare, 1);
    _btnSelfie->setX(w - _btnSelfie->width() + hidden);
    _btnSelfie->setLabelArea(0, 1 - kOffScreenShare);
    addChild(_btnPause);
    addChild(_btnSelfie);

    _pauseBG = std::make_shared<engine::Quad>(w, h, PAUSE_BG_COLOR);
    _pauseBG->setName("pauseBG");
    _btnPlay = makeButton(BTN_PLAY, nullptr, "btnPlay", &_handleResume);
    _btnStop = makeButton(BTN_STOP, nullptr, "btnStop", &_handleEnough);
    for (const auto& button : {_btnPlay, _btnStop}) {
        // Both sides are set to a quarter of the screen height to make a square; a button that has
        // no width skips the second step.
        AuxiliaryFuncs::setHeight(*button, h / 4);
        if (button->width() > 0) AuxiliaryFuncs::setWidth(*button, h / 4);
    }
    // Set last, because setPause and displayRest take it as proof that all children exist.
    _built = true;
}

// On later calls only `initFinished` is taken anew; the other four arguments are ignored.
void WorkoutOverlayPanel::init(Operation handleEnough, Operation handlePause, Operation handleResume,
                               Operation initFinished, Operation handleSelfie) {
    if (!_built) {
        _handleEnough = std::move(handleEnough);
        _handlePause = std::move(handlePause);
        _handleResume = std::move(handleResume);
        _handleSelfie = std::move(handleSelfie);
        build();
    }
    // An earlier workout may have left its pause layer or rest on screen. These calls come after
    // build, since both return early without it, and the second also applies the working layout.
    setPause(false);
    displayRest(false);
    // If init runs twice, the first callback carries 1 and finds 2 here, so it returns and its
    // `initFinished` is not called. The weak pointer keeps a pending load from holding the panel
    // alive.
    const unsigned serial = ++_initSerial;
    std::weak_ptr<WorkoutOverlayPanel> weak = sharedAs<WorkoutOverlayPanel>();
    // Five sets read the finish during the last one; freestyle may end at any push-up, so it needs the
    // finish from the start.
    const bool freestyle = UserPrefsInfo::getInst().getMode() == WorkoutConsts::MODE_DYNAMIC;
    RestTrainer::getInst()->reset([weak, serial, freestyle, initFinished = std::move(initFinished)] {
        auto self = weak.lock();
        if (!self || serial != self->_initSerial) return;
        if (!freestyle) {
            if (initFinished) initFinished();
            return;
        }
        // The checks are repeated inside, because another init may come, or the panel may go,
        // while this second load runs.
        AssetHandler::getInst().loadFinish(UserPrefsInfo::getInst().getSelectedTrainer(), [weak, serial, initFinished] {
            auto again = weak.lock();
            if (!again || serial != again->_initSerial) return;
            if (initFinished) initFinished();
        });
    });
}

void WorkoutOverlayPanel::setSets(const std::vector<int>& arrSets) { _setsPanel->init(arrSets); }

// The bar gets a total of at least 1: 0 and -3 both become 1, 12 stays 12.
void WorkoutOverlayPanel::setNumReps(int numReps) { _repsPanel->init(numReps <= 0 ? 1 : numReps); }

void WorkoutOverlayPanel::setProgress(int setNum, int currRep) {
    _setsPanel->setProgress(setNum);
    _repsPanel->setProgress(currRep);
    // Sent on every call, so also when only the repetition has moved on within a set.
    Analyticer::getInst().trackEvent("WORKOUT", "SetNum ", double(setNum));
}

// The background stands for the whole layer, as setPause adds and removes the three objects
// together. Before build the pointer is null and the answer is false.
bool WorkoutOverlayPanel::isPauseShown() const { return _pauseBG && contains(_pauseBG); }

bool WorkoutOverlayPanel::isRestShown() const {
    const auto rest = RestTrainer::getInst();
    // RestTrainer is a shared instance, so it counts as shown only while this panel is its parent.
    return rest->parent() == this;
}

void WorkoutOverlayPanel::setPause(bool value) {
    if (!_built) return;
    auto& juggler = DisplayHub::juggler();
    // Drops the slides and fade of an earlier call first; otherwise they would work against the
    // positions and alpha set below.
    for (const auto& object : std::initializer_list<std::shared_ptr<engine::DisplayObject>>{_pauseBG, _btnPlay, _btnStop})
        juggler.removeTweens(object.get());
    if (!value) {
        // Also reached when the three are not on the panel, as in the first init.
        removeChild(_pauseBG);
        removeChild(_btnPlay);
        removeChild(_btnStop);
        return;
    }
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    addChild(_pauseBG);
    addChild(_btnPlay);
    addChild(_btnStop);
    // The last pause left the alpha raised, so each fade has to start from 0 again.
    _pauseBG->setAlpha(0);
    juggler.tween(_pauseBG, PAUSE_SLIDE_SECONDS, {.alpha = PAUSE_BG_ALPHA});
    // Both buttons start in the middle and slide apart. With a width of 1000 and buttons of 200,
    // both start at 400; play ends at 200 and stop at 600, one button width between them.
    const float bw = _btnPlay->width(), centre = w / 2;
    for (const auto& button : {_btnPlay, _btnStop}) {
        button->setX(std::round(centre - button->width() / 2));
        button->setY(std::round((h - button->height()) / 2));
    }
    juggler.tween(_btnPlay, PAUSE_SLIDE_SECONDS, {.x = std::round(centre - 1.5f * bw)});
    juggler.tween(_btnStop, PAUSE_SLIDE_SECONDS, {.x = std::round(centre + 0.5f * _btnStop->width())});
}

void WorkoutOverlayPanel::displayRest(bool value) {
    if (!_built) return;
    auto rest = RestTrainer::getInst();
    if (value) {
        // Placed at the index of the set strip, so that the strip and the buttons are drawn over
        // the trainer.
        addChildAt(rest, getChildIndex(_setsPanel));
        rest->setRest(WorkoutManager::getInst().getRestTime());
        setGUI("rest");
    } else {
        rest->stop();
        setGUI("");
    }
}

// Every layout other than "rest" means the working one. The strip shows only in a rest, the
// repetition bar only outside it and not in dynamic mode.
void WorkoutOverlayPanel::setGUI(const std::string& layout) {
    const bool rest = layout == "rest";
    _btnPause->setVisible(true);
    addChild(_btnPause); // on top
    // Only the label changes: a press on skip runs the same operation as a press on pause.
    _btnPause->setText(rest ? TextKeys::SKIP : TextKeys::PAUSE);
    _btnSelfie->setVisible(rest && SelfieCam::isAvailable());
    _setsPanel->setVisible(rest);
    _repsPanel->setVisible(!rest && UserPrefsInfo::getInst().getMode() != WorkoutConsts::MODE_DYNAMIC);
    // The pause layer stays above everything while shown.
    if (isPauseShown()) {
        // Needed because the pause button was just moved to the top. The background goes first, or
        // it would cover play and stop.
        addChild(_pauseBG);
        addChild(_btnPlay);
        addChild(_btnStop);
    }
}

void WorkoutOverlayPanel::setWorkoutTimeCalories(int restTime) {
    // The default of -1 changes nothing, while 0 is a valid rest time.
    if (restTime >= 0 && isRestShown()) RestTrainer::getInst()->setRest(restTime);
}

void WorkoutOverlayPanel::handleMidRest() { RestTrainer::getInst()->handleMidRest(); }

void WorkoutOverlayPanel::oneSecRestEnd() { RestTrainer::getInst()->oneSecEndRest(); }
