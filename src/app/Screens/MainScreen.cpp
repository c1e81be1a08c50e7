/*
 * Builds the home screen's controls once, sets them anew on every showing and loads the animation
 * the trainer screen opens with. A showing lowers a ready flag, fades the workout button in and
 * only then starts the load, whose callback raises the flag. Both start buttons write the chosen
 * record and mode to UserPrefsInfo first, then go on at once if the flag is up, or leave a go-on
 * for that callback to run. animateIn has to follow construction, since it fills the workout list,
 * places the workout button across and starts the load.
 */
#include "Screens/MainScreen.h"

#include <algorithm>
#include <cmath>

#include "AppContext.h"
#include "Exercising/WorkoutConsts.h"
#include "Exercising/WorkoutHistory.h"
#include "GUI/CommonAssets.h"
#include "GUI/GUIButton.h"
#include "GUI/Loader.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MsgBox.h"
#include "GUI/WorkoutsPanel.h"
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
#include "engine/GpuTexture.h"
#include "engine/Juggler.h"
#include "engine/Quad.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace {
// The preload hangs on the end of this fade, so a longer fade also makes the trainer animation
// come later.
constexpr double kFadeSeconds = 1.0;
} // namespace

// The state belongs to the current AppContext and not to a screen object, so the static
// trainerReady can answer without one.
MainScreen::State& MainScreen::state() {
    return AppContext::current().instance<State>();
}

bool MainScreen::trainerReady() {
    return state().trainerReady;
}

MainScreen::MainScreen() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    _background = addChild(std::make_shared<engine::Quad>(w, h, 0xFFFFFF));
    _background->setName("mainBackground");
    // The thickness follows the screen height but stays at 2 or more: a height of 1080 gives 6,
    // while 320 gives 1.78 and so 2.
    _line = addChild(std::make_shared<engine::Quad>(w, std::max(2.0f, std::round(h / 180)), CommonAssets::MAIN_BLUE));
    _line->setName("mainLine");

    _btnFreestyle =
        makeButton(CommonAssets::BTN_MAIN, TextKeys::FREESTYLE, "btnFreestyle", &MainScreen::handleFreestyle);
    _btnWorkout = makeButton(CommonAssets::BTN_MAIN, TextKeys::WORKOUT, "btnStartWorkout", &MainScreen::handleWorkout);
    _btnHistory = makeButton(BTN_HISTORY, nullptr, "btnHistory", &MainScreen::handleHistory);
    _btnSettings = makeButton(BTN_SETTINGS, nullptr, "btnSettings", &MainScreen::handleSettings);

    _txtNextWorkout =
        std::make_shared<LocaleTextField>(w / 2, h / 8, TextKeys::YOUR_NEXT_WORKOUT, Standards::TXT_FONT_FAMILY(),
                                          Standards::FONT_SIZE_LARGE(), CommonAssets::MAIN_BLUE);
    _txtNextWorkout->setName("txtNextWorkout");
    _txtNextWorkout->setHAlign(engine::HAlign::Left);
    _txtNextWorkout->setVAlign(engine::VAlign::Center);
    _txtNextWorkout->setAutoScale(true);
    _txtNextWorkout->setTouchable(false);
    _txtNextWorkout->setVisible(false);
    addChild(_txtNextWorkout);

    _workoutsPanel = addChild(std::make_shared<WorkoutsPanel>());
    layout();
}

// A null key makes a button with a picture alone, hence the check before the label is named. With
// a key, the label is named after its button, as in "btnStartWorkoutLabel".
std::shared_ptr<GUIButton> MainScreen::makeButton(const char* picture, const char* key, const char* name,
                                                  void (MainScreen::*handler)()) {
    auto button = key ? std::make_shared<GUIButton>(picture, key) : std::make_shared<GUIButton>(picture);
    button->setName(name);
    if (button->label()) button->label()->setName(std::string(name) + "Label");
    // The buttons are this screen's children, so they never outlive it.
    button->addEventListener(
        GUIButton::CLICK_EVENT, [this, handler](engine::Event&) { (this->*handler)(); }, this);
    addChild(button);
    return button;
}

void MainScreen::layout() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT()), m = float(Standards::MARGIN());
    // With w = 1400 and a margin of 20, small is 100: settings lands at x = 1280 and history at
    // 1160, one margin apart.
    const float small = w / 14;
    AuxiliaryFuncs::setWidth(*_btnSettings, small);
    AuxiliaryFuncs::setWidth(*_btnHistory, small);
    AuxiliaryFuncs::setWidth(*_btnFreestyle, w / 4);
    _btnSettings->setPosition(w - m - small, m);
    _btnHistory->setPosition(w - 2 * (m + small), m);
    _btnFreestyle->setPosition(m, m);

    const float barHeight = std::max({_btnSettings->height(), _btnHistory->height(), _btnFreestyle->height()});
    // One margin above the tallest button and one below it, so the heights must be read after the
    // widths are set.
    _line->setY(std::round(2 * m + barHeight));
    // The no-workout text takes the Freestyle button's place and the room up to the small buttons.
    _txtNextWorkout->setWidth(_btnHistory->x() - 3 * m);
    // The width set above takes off three margins: one for the left edge and two as a gap. With
    // history at 1160 and a margin of 20 the text is 1100 wide and ends at 1120.
    _txtNextWorkout->setHeight(barHeight);
    _txtNextWorkout->setPosition(m, m);

    AuxiliaryFuncs::setWidth(*_workoutsPanel, w * 0.6f);
    _workoutsPanel->setPosition(std::round((w - _workoutsPanel->width()) / 2), std::round(h * 0.3f));
    AuxiliaryFuncs::setWidth(*_btnWorkout, w * 0.4f);
    // Only y is set here; x depends on the workout history, so animateIn chooses it on each
    // showing.
    _btnWorkout->setY(h * 0.6f);
}

void MainScreen::animateIn() {
    Tapdown::installActivationHandlers();
    // The back-key callback holds the screen weakly: it doesn't keep the screen alive and does
    // nothing once it is gone.
    std::weak_ptr<MainScreen> weak = sharedAs<MainScreen>();
    Backer::getInst().cb([weak] {
        if (auto self = weak.lock()) self->onKeyDown();
    });

    fadeInAndPreload();
    initWorkouts();

    // Puts back the usual layout first, because an earlier showing of the same object may have
    // left the no-workout one in place.
    AuxiliaryFuncs::centerX(*_btnWorkout);
    _btnFreestyle->setVisible(true);
    _txtNextWorkout->setVisible(false);

    welcome();

    // With a workout sum of zero the text replaces Freestyle and the workout button moves to the
    // left margin.
    if (WorkoutHistory::getInst().getWorkoutsSum() == 0) {
        _txtNextWorkout->setVisible(true);
        _btnFreestyle->setVisible(false);
        _btnWorkout->setX(float(Standards::MARGIN()));
    }

    // Comes last, as it may switch screens. The reminders screen sets this property when it is
    // shown, which ends the offer.
    if (!UserPrefs::isProperty(UserPrefs::PROPERTY_OFFERED_REMINDERS) && UserPrefs::getRunCount() > 1)
        ScreenManager::showScreen(ScreenManager::REMINDER_SCREEN);
}

void MainScreen::fadeInAndPreload() {
    state().trainerReady = false;
    // A go-on still waiting belongs to an earlier showing.
    if (_trainerReadyCB) {
        // Without this, the old go-on would run when the new load ends and take the user to the
        // trainer screen without a tap.
        _trainerReadyCB = nullptr;
        Loader::getInst()->stop();
    }
    // This screen shows no trainer: of the trainer screen's animations only the idle loop it opens with
    // stays (or comes, once the button is in); the other trainers load there as the arrows are used.
    const std::string trainer = AssetHandler::safeTrainerName(UserPrefs::getInst()
                                                                  .getProperty(UserPrefs::PROPERTY_LAST_TRAINER)
                                                                  .value_or(WorkoutConsts::TRAINERS_ARR.front()));
    AssetHandler::getInst().disposeIdlesExcept({trainer + "Idle"});
    // The pages a workout left for reuse are more than the trainer screen's first loads take.
    engine::GpuTexture::trimPool(Tapdown::kWarmPages);
    // If showing 1 is still loading when showing 2 begins, its callback brings 1, which no longer
    // equals _showing, and is dropped.
    const unsigned showing = ++_showing;
    std::weak_ptr<MainScreen> weak = sharedAs<MainScreen>();
    auto& juggler = Tapdown::juggler();
    // A fade left from an earlier showing would go on changing the alpha alongside the new one.
    juggler.removeTweens(_btnWorkout.get());
    _btnWorkout->setAlpha(0);
    juggler.tween(_btnWorkout, kFadeSeconds,
                  {.alpha = 1.0f, .transition = "easeOut", .onComplete = [weak, showing, trainer] {
                       if (!weak.lock()) return;
                       AssetHandler::getInst().loadIdle(trainer, [weak, showing] {
                           if (auto self = weak.lock()) self->onTrainerReady(showing);
                       });
                   }});
}

// Raises the flag and runs the waiting go-on, if there is one. The member is emptied before the
// call, so the action, which changes screens, can't be found there and run again.
void MainScreen::onTrainerReady(unsigned showing) {
    if (showing != _showing) return;
    state().trainerReady = true;
    if (!_trainerReadyCB) return;
    auto action = std::move(_trainerReadyCB);
    _trainerReadyCB = nullptr;
    action();
}

void MainScreen::welcome() {
    // The greeting plays once per screen object and not in the first run; there _welcomed stays
    // false, and the run count is what holds it back.
    if (_welcomed || UserPrefs::getInst().getProperty(UserPrefs::PROPERTY_RUN_COUNT) == "1") return;
    _welcomed = true;
    Sounder::playWelcome([] { Sounder::playWelcomeBack(); });
}

void MainScreen::initWorkouts() {
    // Keeps a pointer to the history's list, not a copy. Until the first call it points to the
    // empty _noWorkouts, so handleFreestyle can read it at any time.
    _workouts = &WorkoutHistory::getInst().readHistory();
    _workoutsPanel->init(*_workouts);
}

// Looks the current workout up by its id and falls back to the first record not yet done; with
// neither, it logs and stays on this screen.
void MainScreen::handleWorkout() {
    auto& history = WorkoutHistory::getInst();
    const WorkoutRecord* record =
        history.getWorkoutById(UserPrefs::getInst().getInt(UserPrefs::PROPERTY_CURR_WORKOUT_ID));
    if (!record) {
        // A plan kept by the engine always holds the current workout; without it, take the next planned one.
        const auto& all = history.records();
        auto planned = std::find_if(all.begin(), all.end(), [](const WorkoutRecord& r) { return !r.isDone(); });
        if (planned == all.end()) {
            platform::debugLog("MainScreen: no planned workout to start");
            return;
        }
        record = &*planned;
    }
    auto& info = UserPrefsInfo::getInst();
    // Record, mode and rest time are set before handleNext, which may show the trainer screen
    // within the call.
    info.setCurrWorkout(*record);
    info.setMode(WorkoutConsts::MODE_WORKOUT);
    info.setRestTime(UserPrefs::getInst().getInt(UserPrefs::PROPERTY_REST_TIME));
    handleNext();
    Analyticer::getInst().trackEvent("WORKOUT", "START_WORKOUT");
}

void MainScreen::handleFreestyle() {
    // The engine reads a record at the start of every workout but uses none of its values in freestyle.
    const int at = UserPrefs::getInst().getInt(UserPrefs::PROPERTY_CURR_WORKOUT_ID);
    // This record stands only when the list is empty. Otherwise the stored number serves as a
    // position: with 30 records, 29 takes the last, while 30 or -1 takes the first.
    WorkoutRecord record(WorkoutRecord::DYNAMIC_FLAG, std::nullopt, 0);
    if (at >= 0 && size_t(at) < _workouts->size())
        record = (*_workouts)[size_t(at)];
    else if (!_workouts->empty())
        record = _workouts->front();
    auto& info = UserPrefsInfo::getInst();
    info.setCurrWorkout(record);
    info.setMode(WorkoutConsts::MODE_DYNAMIC);
    handleNext();
    Analyticer::getInst().trackEvent("WORKOUT", "START_FREESTYLE");
}

void MainScreen::handleNext() {
    // Captures nothing, so it can wait in _trainerReadyCB without tying itself to this object.
    auto go = [] {
        Loader::getInst()->stop();
        ScreenManager::showScreen(ScreenManager::TRAINER_SCREEN);
    };
    if (trainerReady()) {
        go();
        return;
    }
    Loader::getInst()->start();
    // A second start tap while waiting replaces this go-on instead of adding one, so the trainer
    // screen is shown once, with the record and mode of the later tap.
    _trainerReadyCB = go;
}

void MainScreen::handleHistory() {
    ScreenManager::showScreen(ScreenManager::STATS_SCREEN);
}

void MainScreen::handleSettings() {
    ScreenManager::showScreen(ScreenManager::SETTINGS_SCREEN);
}

void MainScreen::onKeyDown() {
    Sounder::playExit();
    // Only a yes asks the device to exit; any other answer leaves the screen as it was.
    MsgBox::show(TextKeys::QUIT_APP, [](bool yes) {
        if (yes) AppContext::current().platform().device().requestExit();
    });
}
