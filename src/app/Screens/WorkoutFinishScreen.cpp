/*
 * Shows the result of a workout: the trainer's finish animation on the left, beside it either a
 * card of captured selfies or circles with the numbers and a share button, and a column of other
 * apps at the right. Each showing starts in animateIn, which takes a new number in _showing, works
 * out the percentage, starts the finish clip and picks selfies or circles. The rest follows as a
 * chain of tween callbacks: the clip shrinks into place, onShrunk starts its jump and slides the
 * card in, and onCardIn frees the trainer's textures and may show the swipe help. Callbacks carry
 * the number of their showing and do nothing once a newer one has begun. finishClick ends the
 * showing and decides which question or screen follows the main screen.
 */
#include "Screens/WorkoutFinishScreen.h"

#include <algorithm>
#include <cmath>

#include "AppContext.h"
#include "Exercising/WorkoutConsts.h"
#include "Exercising/WorkoutHistory.h"
#include "Exercising/WorkoutManager.h"
#include "GUI/CommonAssets.h"
#include "GUI/ControlBar.h"
#include "GUI/CountPicker.h"
#include "GUI/DisplayHub.h"
#include "GUI/GUIButton.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MarkCircle.h"
#include "GUI/MsgBox.h"
#include "GUI/PictureCache.h"
#include "GUI/ResultCard.h"
#include "GUI/SelfieSprite.h"
#include "GUI/SquareButton.h"
#include "GUI/TouchArea.h"
#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "Screens/ScreenManager.h"
#include "Sharing/ExportHandler.h"
#include "Tapdown.h"
#include "Services/Analyticer.h"
#include "Services/AssetHandler.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Services/Backer.h"
#include "Localization/Localer.h"
#include "Camera/SelfieCam.h"
#include "Services/Sounder.h"
#include "Utils/Standards.h"
#include "Localization/TextKeys.h"
#include "engine/GpuTexture.h"
#include "engine/Image.h"
#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/Stage.h"
#include "engine/Touch.h"
#include "engine/Transitions.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace {
constexpr int kNumOtherApps = 3;
constexpr double kCircleWidth = 0.16;   // of the screen width
constexpr double kCircleLeft = 0.4;     // the completion circle's place, of the screen width
constexpr double kCircleCentreY = 0.65; // of the screen height
constexpr double kColumnWidth = 0.14;   // the other-apps column, of the screen width
// Seconds for each half of the share button's bounce and for the rest after it: one cycle lasts 2
// * 0.5 + 0.5 = 1.5 s.
constexpr double kBounceTime = 0.5, kBouncePause = 0.5;
constexpr float kLabelColumnShare = 0.92f; // of a circle's column, so two labels never touch

engine::Juggler& juggler() {
    return DisplayHub::juggler();
}
} // namespace

// Builds what does not depend on a workout's result. The selfie card is created and measured here
// but joins the display tree in showSelfies; the circles wait for makeCircles.
WorkoutFinishScreen::WorkoutFinishScreen() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    _background = addChild(std::make_shared<engine::Quad>(w, h, 0xFFFFFF));
    _background->setName("finishBackground");

    // The other apps, in a grey column at the right under the control bar.
    const float barHeight = ControlBar::getInst()->getTotalHeight();
    const float columnWidth = float(w * kColumnWidth);
    _column = addChild(std::make_shared<engine::Quad>(columnWidth, h - barHeight, CommonAssets::BG_GREY_COLOR));
    _column->setName("otherAppsColumn");
    _column->setPosition(w - columnWidth, barHeight);
    const float m = float(Standards::MARGIN());
    _txtOtherApps = std::make_shared<LocaleTextField>(columnWidth - 2 * m, h / 10, TextKeys::OTHER_APPS,
                                                      Standards::TXT_FONT_FAMILY(), Standards::FONT_SIZE_MEDIUM(),
                                                      CommonAssets::TEXT_GREY_COLOR);
    _txtOtherApps->setName("txtOtherApps");
    _txtOtherApps->setHAlign(engine::HAlign::Center);
    _txtOtherApps->setVAlign(engine::VAlign::Center);
    _txtOtherApps->setAutoScale(true);
    _txtOtherApps->setTouchable(false);
    _txtOtherApps->setPosition(_column->x() + m, barHeight + m);
    addChild(_txtOtherApps);
    const float top = _txtOtherApps->y() + _txtOtherApps->height();
    // What is left of the height under the heading is shared equally, and each button is centred
    // in its slot.
    const float slot = (h - top) / kNumOtherApps;
    for (int i = 1; i <= kNumOtherApps; ++i) {
        auto button = CommonAssets::getOtherAppButton(i);
        button->setName("btnOtherApp" + std::to_string(i));
        // The narrower limit wins, so a button fits both the column's width and its slot's height.
        // With a column of 140 and a slot of 250 the side is min(98, 200) = 98.
        const float side = std::min(columnWidth * 0.7f, slot * 0.8f);
        // Stays 1 for a face without width, which gives nothing to scale by.
        float scale = 1;
        if (button->faceWidth() > 0) {
            AuxiliaryFuncs::setWidth(*button, side);
            scale = button->scaleX();
        }
        button->setPosition(_column->x() + (columnWidth - button->width()) / 2,
                            top + float(i - 1) * slot + (slot - button->height()) / 2);
        // Buttons and scales share an index. growOtherApps sets a button's scale to 0 and needs
        // the stored value to know where to grow to.
        _otherApps.push_back(button);
        _otherAppScales.push_back(scale);
        // An app without a store link is not offered.
        button->setVisible(AuxiliaryFuncs::hasOtherApp(i));
        addChild(button);
    }
    _column->setVisible(AuxiliaryFuncs::hasOtherApps());
    _txtOtherApps->setVisible(_column->visible());

    // Half the screen wide by its frame (the pictures may reach a little past the frame).
    _sprSelfie = std::make_shared<SelfieSprite>([] { return Tapdown::currentRenderer(); });
    _sprSelfie->setScale(w / 2 / _sprSelfie->bgWidth());
    // Centres the card in the space left of the column. With w = 1000 the column takes 140, so x =
    // 430 - 250 = 180 and the card's frame spans 180 to 680.
    _sprSelfie->setX(std::round((w - columnWidth) / 2 - w / 4));
    // The card's resting place just under the bar. animateIn parks the card above the screen and
    // onShrunk tweens it down to here.
    _selfieTargetY = std::round(barHeight + m);
}

// Gives the exclusive upper bound of the band the percentage falls in, for analytics: 0 to 9 give
// 10, 10 gives 25, 97 gives 98, and 98 or more gives 100. The bounds must stay in ascending order,
// as the first one above the value is returned.
int WorkoutFinishScreen::completionBucket(int workoutPercent) {
    for (int bucket : {10, 25, 50, 75, 85, 98})
        if (workoutPercent < bucket) return bucket;
    return 100;
}

// Not a plain query: each call also sends the number of selfies to analytics.
bool WorkoutFinishScreen::checkSelfies() const {
    const size_t count = SelfieCam::arrSelfies().size();
    Analyticer::getInst().trackEvent("WORKOUT_FINISH", "SelfiesCaptured: " + std::to_string(count));
    return count > 0;
}

std::string WorkoutFinishScreen::title(bool selfies) const {
    // Joined in reading order and then shown as every text is: a reversed Hebrew title keeps its parts in order.
    const std::string joined = ExportHandler::sharedText(TextKeys::WORKOUT_GOOD) + " " +
                               ExportHandler::sharedText(selfies ? TextKeys::SHARE_SELFIES : TextKeys::SHARE_RESULTS);
    return Localer::getInstance().getLocale() == "he_IL" ? Localer::reverseText(joined) : joined;
}

// The order matters. The percentage must be known before showCircles and speak use it, and the
// clip and the card must be set up before onShrunk can run.
void WorkoutFinishScreen::animateIn() {
    // Comes first, so that a tween or count picker left from an earlier showing finds its number
    // outdated and changes nothing.
    ++_showing;
    Backer::getInst().cb({});
    auto bar = ControlBar::getInst();
    bar->init(title(checkSelfies()));
    bar->nextButton()->setName("btnNext");
    // The bar is a shared object that is not tied to this screen, so its handler holds a weak
    // pointer and does not keep the screen alive.
    std::weak_ptr<WorkoutFinishScreen> weak = sharedAs<WorkoutFinishScreen>();
    bar->setNextFunction([weak] {
        if (auto self = weak.lock()) self->finishClick();
    });
    addChild(bar);

    WorkoutManager& manager = WorkoutManager::getInst();
    const bool setsMode = UserPrefsInfo::getInst().getMode() == 1;
    // Truncated, so that 99.6 reads 99 and not a finished 100. The tiny addition undoes
    // floating-point loss: 100 * 0.29 gives 28.999999999999996 in double, which would otherwise
    // become 28.
    _workoutPercent = int(std::trunc(100 * manager.getWorkoutCompletedPercent() + 1e-9));
    Analyticer& analytics = Analyticer::getInst();
    analytics.trackEvent("WORKOUT_FINISH", "WORKOUTS_SUM", WorkoutHistory::getInst().getWorkoutsSum());
    if (setsMode)
        analytics.trackEvent("WORKOUT_FINISH", "COMPLETED_UP_TO: " + std::to_string(completionBucket(_workoutPercent)));

    removeSwipeHelp();
    const bool animated = playFinishAnimation();
    // Parked just above the top edge, whichever result is shown. On a repeated showing this also
    // takes the card back from its resting place.
    _sprSelfie->setY(-_sprSelfie->height() - 1);
    _withSelfies = checkSelfies();
    if (_withSelfies)
        showSelfies();
    else
        showCircles(setsMode);
    // Without frames there is no shrinking tween to call onShrunk, so it is called here; otherwise
    // the selfie card would stay above the screen.
    if (!animated) onShrunk(_showing);
    growOtherApps();
    speak(setsMode);
}

// Starts the finish clip at full size and shrinks it to 80 % in the lower left. Returns false when
// there are no frames; the caller must then continue the chain itself.
bool WorkoutFinishScreen::playFinishAnimation() {
    releaseFinish();
    _finishPose.reset();
    // Remembered for animateOut, which gives back this trainer's finish frames even if the setting
    // has changed by then. It is set before the test for frames, so it holds in that case too.
    _finishTrainer = UserPrefsInfo::getInst().getSelectedTrainer();
    const auto frames = AssetHandler::getInst().getTrainerTextures("Finish");
    if (frames.empty()) {
        platform::debugLog("WorkoutFinishScreen: no finish frames for " + _finishTrainer);
        return false;
    }
    // The last frame, where the clip comes to rest, is the figure shareWorkouts puts on the result
    // card. The reset above keeps a showing without frames from using an earlier trainer's pose.
    _finishPose = frames.back();
    _finishClip = CommonAssets::getNewTrainerClip(frames, FINISH_FPS);
    _finishClip->setName("finishTrainer");
    _finishClip->setLoop(false);
    _finishClip->setTouchable(false);
    _finishClip->pause(); // until it stands in its place
    juggler().add(_finishClip);
    addChildAt(_finishClip, 1); // over the background, under everything else
    const float h = float(Standards::HEIGHT());
    // The size after shrinking, taken from the present one before the tween changes it. A clip of
    // 500 by 1000 on a screen 1000 high ends at 400 by 800, with x = -88 and y = 200.
    const float endWidth = _finishClip->width() * 0.8f, endHeight = _finishClip->height() * 0.8f;
    const unsigned showing = _showing;
    std::weak_ptr<WorkoutFinishScreen> weak = sharedAs<WorkoutFinishScreen>();
    // The frame's empty left margin off the edge, standing on the bottom: the figure and its confetti stay whole on
    // screen, left of the results. The jump starts once it stands there, so its take-off does not pass under the
    // result circles.
    juggler().tween(_finishClip, 0.5,
                    {.x = -endWidth * 0.22f,
                     .y = h - endHeight,
                     .scale = _finishClip->scaleX() * 0.8f,
                     .onComplete = [weak, showing] {
                         if (auto self = weak.lock()) self->onShrunk(showing);
                     }});
    return true;
}

// Second link of the chain: lets the paused clip jump and brings the card in. It can run without a
// clip, when animateIn calls it directly.
void WorkoutFinishScreen::onShrunk(unsigned showing) {
    if (showing != _showing) return;
    if (_finishClip) _finishClip->play();
    // The card has a parent only when selfies are shown, as showCircles takes it off. With circles
    // the chain ends here.
    if (!_sprSelfie->parent()) return;
    const unsigned current = _showing;
    std::weak_ptr<WorkoutFinishScreen> weak = sharedAs<WorkoutFinishScreen>();
    juggler().tween(_sprSelfie, 1.0, {.y = _selfieTargetY, .transition = "easeOut", .onComplete = [weak, current] {
                                          if (auto self = weak.lock()) self->onCardIn(current);
                                      }});
}

// Last link of the chain, reached only with selfies; with circles, showCircles has already
// released the trainer.
void WorkoutFinishScreen::onCardIn(unsigned showing) {
    if (showing != _showing) return;
    releaseTrainer();
    // The property is written as soon as the help appears, so it comes up once and not again at
    // later workouts, however it is dismissed.
    if (!UserPrefs::isProperty(UserPrefs::PROPERTY_HELP_SELFIE)) {
        showSwipeHelp();
        UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_HELP_SELFIE, "1");
    }
}

// An earlier showing may have left the circles on screen, so they are taken off first. They are
// null until makeCircles has run, hence the test on each part.
void WorkoutFinishScreen::showSelfies() {
    _sprSelfie->setImage(WorkoutManager::getInst().getWorkoutPushups());
    stopBounce();
    for (const std::shared_ptr<engine::DisplayObject>& part :
         {std::static_pointer_cast<engine::DisplayObject>(_compCirc),
          std::static_pointer_cast<engine::DisplayObject>(_pushCirc),
          std::static_pointer_cast<engine::DisplayObject>(_compIcon),
          std::static_pointer_cast<engine::DisplayObject>(_pushIcon),
          std::static_pointer_cast<engine::DisplayObject>(_btnShare)})
        if (part) part->removeFromParent();
    addChild(_sprSelfie);
    Analyticer::getInst().trackEvent("WORKOUT_FINISH", "gotSelfies");
}

// Builds the circles, icons and share button once, at the first showing without selfies; _pushCirc
// marks that it is done. Later showings reuse them, and showCircles sets places, colours and
// numbers anew.
void WorkoutFinishScreen::makeCircles() {
    if (_pushCirc) return;
    const double w = Standards::WIDTH(), h = Standards::HEIGHT();
    const float circleWidth = float(w * kCircleWidth);
    auto makeIcon = [&](const char* picture, const char* name) {
        auto icon = std::make_shared<engine::Image>(PictureCache::get(picture));
        icon->setName(name);
        icon->setTouchable(false);
        // A picture without width keeps its own scale, as there is nothing to fit.
        if (icon->width() > 0) AuxiliaryFuncs::setWidth(*icon, circleWidth * 0.8f);
        return icon;
    };
    _compCirc = std::make_shared<MarkCircle>();
    _compCirc->setName("compCirc");
    _pushCirc = std::make_shared<MarkCircle>();
    _pushCirc->setName("pushCirc");
    for (auto& circle : {_compCirc, _pushCirc}) {
        // Scaled so the number's box is the circle's width; the circles stand side by side, so each
        // label keeps to its own column (less a gap), wrapping or shrinking there.
        circle->setScale(circleWidth / float(w / 5));
        // Puts the middle of the number's box at 65 % of the height. On a screen 1000 high, a box
        // of 200 at scale 0.8 gets y = 650 - 80 = 570.
        circle->setY(float(h * kCircleCentreY - circle->scoreText()->boxHeight() * circle->scaleY() / 2));
        // Given in the circle's own units, before scaling. With w = 1000 that is 184, shown as
        // 147.2 at scale 0.8, inside a column of 160.
        circle->setLabelWidth(float(w / 5) * kLabelColumnShare);
    }
    // The number and its label take the touch as one area.
    _pushCirc->addChildAt(
        std::make_shared<TouchArea>(float(w / 5), _pushCirc->labelText()->y() + _pushCirc->labelText()->boxHeight()),
        0);
    // Reacts to the start of a touch alone, so that moving or lifting the finger does not open the
    // picker again.
    _pushCirc->addEventListener(
        engine::Event::TOUCH,
        [this](engine::Event& e) {
            const auto* te = e.asTouchEvent();
            if (te && te->getTouch(_pushCirc.get(), engine::TouchPhase::BEGAN)) correctCount();
        },
        this);
    _compIcon = makeIcon(CommonAssets::COMPLETED, "compIcon");
    _pushIcon = makeIcon(CommonAssets::PUSHUPS, "pushIcon");
    const float circlesBottom =
        _pushCirc->y() + (_pushCirc->labelText()->y() + _pushCirc->labelText()->boxHeight()) * _pushCirc->scaleY();
    // The button rises by a quarter of its height: even at the top of its bounce it stays a gap below
    // the labels (top − (h − top) / 4 ≥ labels' bottom + gap).
    const double clear = circlesBottom + Standards::MARGIN() / 2;
    // Solves the condition above for top, which gives 5 * top ≥ 4 * clear + h. With h = 1000 and
    // clear = 800, top is 840; a button of the remaining 160 rises by 40 and peaks at exactly 800.
    // Rounding up keeps the gap from shrinking. startBounce must keep its rise at a quarter of the
    // height for this to hold.
    _shareY = float(std::ceil((4 * clear + h) / 5));
    _btnShare = CommonAssets::getShareButton(2 * circleWidth, h - _shareY, [this] { shareWorkouts(); });
    _btnShare->setName("btnShare");
    _btnShare->setPosition(float(w * kCircleLeft), _shareY);
}

// Shows both circles in sets mode and the push-up count alone otherwise. The mode may differ from
// the last showing, so the completion circle is added or removed each time.
void WorkoutFinishScreen::showCircles(bool setsMode) {
    _sprSelfie->removeFromParent();
    releaseTrainer();
    makeCircles();
    const double w = Standards::WIDTH();
    const float circleWidth = float(w * kCircleWidth);
    const float left = float(w * kCircleLeft);
    // Centres the icon over the circle's column and stands its bottom edge on the circle's top.
    auto place = [&](MarkCircle& circle, engine::Image& icon, float x) {
        circle.setX(std::round(x));
        icon.setPosition(std::round(x + (circleWidth - icon.width()) / 2), std::round(circle.y() - icon.height()));
    };
    if (setsMode) {
        place(*_compCirc, *_compIcon, left);
        place(*_pushCirc, *_pushIcon, left + circleWidth);
        addChild(_compIcon);
        addChild(_compCirc);
    } else {
        _compCirc->removeFromParent();
        _compIcon->removeFromParent();
        // Half a circle further right, so the single count keeps the pair's middle. With w = 1000
        // the pair spans 400 to 720 and the single circle 480 to 640, both centred on 560, as is
        // the share button's requested width of 320.
        place(*_pushCirc, *_pushIcon, left + circleWidth / 2);
    }
    const uint32_t accent =
        WorkoutConsts::getAccentColorByTrainer(AssetHandler::safeTrainerName(UserPrefsInfo::getInst().getSelectedTrainer()));
    _compCirc->setAccent(accent);
    _pushCirc->setAccent(accent);
    addChild(_pushIcon);
    addChild(_pushCirc);
    addChild(_btnShare);
    startBounce();
    const int pushups = WorkoutManager::getInst().getWorkoutPushups();
    // The count goes into the label lookup as well, since the wording depends on the number.
    _pushCirc->setText(" " + Localer::getInstance().getCountLabel(TextKeys::PUSHUPS, pushups), pushups);
    if (setsMode) _compCirc->setText(TextKeys::COMPLETED, _workoutPercent, "%");
}

// Lets the user correct the number of push-ups, starting from the present one. The picker answers
// later, when the screen may be gone or showing another workout, so the callback checks that
// first.
void WorkoutFinishScreen::correctCount() {
    WorkoutManager& manager = WorkoutManager::getInst();
    std::weak_ptr<WorkoutFinishScreen> weak = sharedAs<WorkoutFinishScreen>();
    const unsigned showing = _showing;
    CountPicker::show(manager.correctionLimit(), manager.getWorkoutPushups(), [weak, showing](int count) {
        auto self = weak.lock();
        WorkoutManager& manager = WorkoutManager::getInst();
        const int old = manager.getWorkoutPushups();
        // The order of the tests counts: self is checked before it is used, and correctLastWorkout
        // comes last because it changes the stored workout. A refused correction leaves the screen
        // as it was.
        if (!self || showing != self->_showing || count == old || !manager.correctLastWorkout(count)) return;
        Analyticer::getInst().trackEvent("WORKOUT_FINISH",
                                         "CORRECTED: " + std::to_string(old) + "->" + std::to_string(count));
        // The percentage is worked out again from the corrected workout. It goes to the completion
        // circle, if that is on screen, and later to the shared card.
        self->_workoutPercent = int(std::trunc(100 * manager.getWorkoutCompletedPercent() + 1e-9));
        self->_pushCirc->setText(" " + Localer::getInstance().getCountLabel(TextKeys::PUSHUPS, count), count);
        if (self->_compCirc->parent()) self->_compCirc->setText(TextKeys::COMPLETED, self->_workoutPercent, "%");
    });
}

void WorkoutFinishScreen::startBounce() {
    stopBounce();
    // Starts from rest, since the height of each frame is reckoned from _shareY and not from where
    // the button stands.
    _btnShare->setY(_shareY);
    const float rise = _btnShare->height() / 4;
    const float baseY = _shareY;
    const engine::TransitionFunc bounce = engine::Transitions::get(engine::Transitions::EASE_OUT_BOUNCE);
    std::weak_ptr<engine::Sprite> button = _btnShare;
    // One cycle: up, back down, a pause; repeated until the user leaves.
    const double cycle = 2 * kBounceTime + kBouncePause;
    _bounce = engine::Tween::create(_btnShare, cycle);
    // The time t runs from 0 to 1.5 s. At 0.25 the lift is bounce(0.5), at 0.5 the button is at
    // the top, at 0.75 the lift is 1 - bounce(0.5), and from 1.0 to the end it rests at baseY.
    _bounce->animateFunc(0, float(cycle), [button, rise, baseY, bounce](float t) {
        auto target = button.lock();
        if (!target) return;
        float lift = 0;
        if (t < kBounceTime)
            lift = bounce(float(t / kBounceTime));
        else if (t < 2 * kBounceTime)
            lift = 1 - bounce(float((t - kBounceTime) / kBounceTime));
        target->setY(baseY - rise * lift);
    });
    // Zero means endless, so the tween must be taken off the juggler by stopBounce.
    _bounce->setRepeatCount(0);
    juggler().add(_bounce);
}

// Does nothing when no bounce is running. Otherwise it also puts the button back, as a tween
// removed midway would leave it hanging in the air.
void WorkoutFinishScreen::stopBounce() {
    if (!_bounce) return;
    juggler().remove(_bounce);
    _bounce.reset();
    if (_btnShare) _btnShare->setY(_shareY);
}

void WorkoutFinishScreen::growOtherApps() {
    for (size_t i = 0; i < _otherApps.size(); ++i) {
        auto& button = _otherApps[i];
        // A growth still waiting or running from an earlier showing would work against the new
        // one.
        juggler().removeTweens(button.get());
        // Grows about its middle: the button's face is centred on its origin.
        button->setScale(0);
        // The buttons start half a second apart, at 0, 0.5 and 1 s, so the last one is full-sized
        // after 1.5 s.
        juggler().tween(button, 0.5,
                        {.scale = _otherAppScales[i], .transition = "easeOutElastic", .delay = 0.5 * double(i)});
    }
}

// The first workout has its own message and takes precedence, even at 30 %. The sound for a weak
// result needs sets mode and less than 50 %; after the usual finish sound, the invitation to share
// follows by callback.
void WorkoutFinishScreen::speak(bool setsMode) {
    if (WorkoutHistory::getInst().getWorkoutsSum() == 1)
        Sounder::playFirstWorkoutFinished();
    else if (setsMode && _workoutPercent < 50)
        Sounder::playBadWorkoutFinish();
    else
        Sounder::playWorkoutFinish([] { Sounder::playShare(); });
}

// Explains swiping through the selfies, in two layers with the card between them.
void WorkoutFinishScreen::showSwipeHelp() {
    removeSwipeHelp();
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    // The dark layer goes under the card, the hand and the words over it, so they show on the pictures.
    _help = std::make_shared<engine::Sprite>();
    _help->setName("swipeHelp");
    auto dim = std::make_shared<engine::Quad>(w, h, 0x000000);
    dim->setAlpha(0.8f);
    _help->addChild(dim);
    _helpTop = std::make_shared<engine::Sprite>();
    _helpTop->setName("swipeHelpTop");
    // This layer lies over the card, so it must let touches through to it.
    _helpTop->setTouchable(false);
    auto hand = std::make_shared<engine::Image>(PictureCache::get(HAND));
    hand->setName("swipeHand");
    if (hand->width() > 0) AuxiliaryFuncs::setWidth(*hand, w / 7);
    hand->setPosition(w * 0.6f, h * 0.4f);
    _helpTop->addChild(hand);
    auto text = std::make_shared<LocaleTextField>(w - 2 * float(Standards::MARGIN()), h / 5, TextKeys::SWIPE_SELFIES,
                                                  Standards::TXT_FONT_FAMILY(), Standards::FONT_SIZE_LARGE(), 0xFFFFFF);
    text->setName("txtSwipeSelfies");
    text->setHAlign(engine::HAlign::Center);
    text->setVAlign(engine::VAlign::Top);
    text->setWordWrap(true);
    text->setAutoScale(true);
    text->setPosition(float(Standards::MARGIN()), float(Standards::MARGIN()));
    _helpTop->addChild(text);
    addChild(_help);
    // Already a child of the screen; adding it again after the dark layer brings it in front of
    // that layer.
    addChild(_sprSelfie);
    addChild(_helpTop);
    // The hand swings to the left by one and a half of its widths and back without end. The tween
    // is kept so that removeSwipeHelp can stop it. On a screen 1400 wide, a hand of 200 moves
    // between 840 and 540.
    _handTween = juggler().tween(
        hand, 1.0,
        {.x = hand->x() - 1.5f * hand->width(), .transition = "easeInOut", .repeatCount = 0, .reverse = true});
    if (auto stage = DisplayHub::stage()) {
        std::weak_ptr<WorkoutFinishScreen> weak = sharedAs<WorkoutFinishScreen>();
        // Listening on the stage lets a touch anywhere dismiss the help. The loop returns straight
        // after removeSwipeHelp, which removes this very listener.
        _helpTouch = stage->addEventListener(engine::Event::TOUCH, [weak](engine::Event& event) {
            auto self = weak.lock();
            auto* touches = dynamic_cast<engine::TouchEvent*>(&event);
            if (!self || !touches) return;
            for (const auto& touch : touches->touches())
                if (touch.phase() == engine::TouchPhase::BEGAN) return self->removeSwipeHelp();
        });
    }
}

// Also called when no help is up: before each showing, before new help and on leaving. The tween,
// listener and layers are cleared afterwards, so a second call finds nothing left to take down.
void WorkoutFinishScreen::removeSwipeHelp() {
    if (_handTween) juggler().remove(_handTween);
    _handTween.reset();
    if (auto stage = DisplayHub::stage()) stage->removeEventListener(_helpTouch);
    _helpTouch = {};
    for (auto* layer : {&_help, &_helpTop}) {
        if (*layer) (*layer)->removeFromParent(true);
        layer->reset();
    }
}

// The clip is known to the juggler twice, as an animation of its own and as the target of the
// shrinking tween, and both must go.
void WorkoutFinishScreen::releaseFinish() {
    if (_finishClip) {
        juggler().remove(_finishClip);
        juggler().removeTweens(_finishClip.get());
        _finishClip->removeFromParent(true);
        _finishClip.reset();
    }
}

// The finish clip is still on stage when this runs; its frames are given back separately, by
// disposeFinish in animateOut.
void WorkoutFinishScreen::releaseTrainer() {
    AssetHandler::getInst().disposeTrainer(UserPrefsInfo::getInst().getSelectedTrainer());
    // The push-up pages went to the spares; this screen reads nothing more.
    engine::GpuTexture::trimPool(Tapdown::kWarmPages);
}

void WorkoutFinishScreen::animateOut() {
    if (!_finishTrainer.empty()) AssetHandler::getInst().disposeFinish(_finishTrainer);
}

// Shows the main screen first and then at most one further thing. On the first run the reminder
// offer comes before the rating question; on later runs the question comes first, and an offer not
// yet made waits until it has been asked.
void WorkoutFinishScreen::finishClick() {
    animateOut();
    removeSwipeHelp();
    ScreenManager::showScreen(ScreenManager::MAIN_SCREEN);
    stopBounce();
    const bool offered = UserPrefs::isProperty(UserPrefs::PROPERTY_OFFERED_REMINDERS);
    if (UserPrefs::getRunCount() == 1 && !offered) {
        ScreenManager::showScreen(ScreenManager::REMINDER_SCREEN);
    } else if (UserPrefs::getInst().getInt(UserPrefs::PROPERTY_RATED) == 0) {
        // These answers arrive after this screen has been left, so the callbacks capture nothing
        // of it.
        MsgBox::show(TextKeys::LIKE_APP_MSG, [](bool like) {
            Analyticer& analytics = Analyticer::getInst();
            if (!like) return analytics.trackEvent("LIKE", "DISLIKE");
            analytics.trackEvent("LIKE", "LIKE");
            // Without a review page to open there is nothing to ask the user to do.
            if (AuxiliaryFuncs::reviewLink().empty()) return;
            MsgBox::show(TextKeys::RATE_APP_MSG, [](bool rate) {
                if (rate) AuxiliaryFuncs::goToReview();
                Analyticer::getInst().trackEvent("LIKE", rate ? "LIKE+RATE" : "LIKE+NOT_RATE");
            });
            Sounder::playLike(false);
        });
        Sounder::playLike(true);
        // Asked once, whatever the answer.
        UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_RATED, "1");
    } else if (!offered) {
        ScreenManager::showScreen(ScreenManager::REMINDER_SCREEN);
    }
}

// Shares the text together with a picture composed from the same figures. Count and percentage are
// read at the moment of sharing, so a correction made through the picker is included.
void WorkoutFinishScreen::shareWorkouts() {
    const std::string title = ExportHandler::sharedText(TextKeys::SHARE_WORKOUT_MSG_TITLE);
    const std::string msg =
        ExportHandler::sharedCountText(TextKeys::SHARE_WORKOUT_MSG, WorkoutManager::getInst().getWorkoutPushups());
    // The result itself, as the screen shows it, rather than the app's logo.
    ResultCard::Content card;
    // Null when the finish animation had no frames.
    card.trainer = _finishPose;
    card.setsMode = UserPrefsInfo::getInst().getMode() == 1;
    card.percent = _workoutPercent;
    card.pushups = WorkoutManager::getInst().getWorkoutPushups();
    card.date = ResultCard::today(AppContext::current().platform().clock().epochMillis());
    ExportHandler::share(ExportHandler::SHARE_OTHERS, msg, title, ResultCard::compose(card));
    Analyticer::getInst().trackEvent("Share", "OTHERS_Workout");
}
