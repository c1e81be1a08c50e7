/*
 * Leads the user through a push-up tutorial in numbered phases: each animateOut call raises _phase
 * by one and runs the enter method for it. The Next button drives this, and the count does too
 * when it reaches TRIAL_PUSHUPS. Touches, keys and the camera all meet in countNoseTouch. Atlases
 * arrive later, so their callbacks first check the phase, the stage or an existing clip. The
 * result is saved in UserPrefs, and the last phase marks the setup as done and shows the main
 * screen.
 */
#include "Screens/HowToPushScreen.h"

#include <algorithm>

#include "AppContext.h"
#include "Exercising/WorkoutConsts.h"
#include "Exercising/WorkoutManager.h"
#include "GUI/CommonAssets.h"
#include "GUI/ControlBar.h"
#include "GUI/Loader.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MsgBox.h"
#include "GUI/PictureCache.h"
#include "GUI/PushupCounter.h"
#include "GUI/SquareButton.h"
#include "GUI/TouchArea.h"
#include "GUI/TrainerClip.h"
#include "Preferences/UserPrefs.h"
#include "Screens/ScreenManager.h"
#include "Tapdown.h"
#include "Services/Analyticer.h"
#include "Services/AssetHandler.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Services/Backer.h"
#include "Camera/CameraCounter.h"
#include "Localization/Localer.h"
#include "Services/Sounder.h"
#include "Utils/Standards.h"
#include "Localization/TextKeys.h"
#include "engine/Event.h"
#include "engine/Image.h"
#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/Touch.h"
#include "platform/Keys.h"
#include "platform/Log.h"

namespace {
constexpr uint32_t kTextColor = CommonAssets::TEXT_GREY_COLOR;
constexpr uint32_t kRed = 0xFF0000;
// The backdrop the trainer forge paints every figure on, so their frames sit seamlessly.
constexpr uint32_t kFiguresBackdrop = 0xFFFFFF;
constexpr uint32_t kLunetBackdrop = 0xFFFFFF;
constexpr float kIllustrationFps = 20;
constexpr float kThumbsFps = 15;
constexpr double kSlideSeconds = 0.5, kFadeSeconds = 0.5, kBookFallSeconds = 0.7;
constexpr double kHandRiseSeconds = 0.8, kHandTurnSeconds = 0.6, kShrinkSeconds = 0.1;
constexpr float kHandTurn = 0.06f;
constexpr const char* FLOOR_PICTURE = "assets/floor.png";
constexpr const char* BOOK_PICTURE = "assets/book2.png";
constexpr const char* HAND_PICTURE = "assets/handPhone.png";

float W() { return float(Standards::WIDTH()); }
float H() { return float(Standards::HEIGHT()); }
engine::Juggler& juggler() { return Tapdown::juggler(); }

// True just for a touch that starts on the target, so moving or lifting the same finger does not
// count again. An event that is not a touch gives false.
bool touchBegan(engine::Event& event, const engine::DisplayObject* target) {
    const engine::TouchEvent* touches = event.asTouchEvent();
    return touches && touches->getTouch(target, engine::TouchPhase::BEGAN);
}
} // namespace

// Wraps a callback so that it does nothing once _life is gone. Loads, tweens and events can fire
// late while their lambdas hold a plain `this`. The wrapper watches the token without keeping the
// screen alive. Its return type is deduced, so this definition must stand before the first use.
template <class F> auto HowToPushScreen::guarded(F fn) {
    return [life = std::weak_ptr<int>(_life), fn = std::move(fn)](auto&&... args) {
        if (!life.expired()) fn(std::forward<decltype(args)>(args)...);
    };
}

HowToPushScreen::HowToPushScreen() {
    _background = addChild(std::make_shared<engine::Quad>(W(), H(), kFiguresBackdrop));
    _background->setName("howToBackground");
    buildTexts();
    // Keys arrive through the app-wide dispatcher, which is not part of this screen, so the token
    // is kept for the destructor to unregister.
    _keyToken = Tapdown::appEvents().addEventListener(
        Tapdown::KEY_DOWN, guarded([this](engine::Event& e) { onKey(e.dataAs<int>(0)); }), this);
    // The spinner keeps Next out of reach until the illustrations play.
    Loader::getInst()->start();
    auto& assets = AssetHandler::getInst();
    // The second atlas is requested only when the first has arrived, so playClips runs with both
    // present.
    assets.loadAtlas(AssetHandler::PUSHUPS_EASY, guarded([this] {
        AssetHandler::getInst().loadAtlas(AssetHandler::PUSHUPS_NORMAL, guarded([this] {
            playClips();
            Loader::getInst()->stop();
        }));
    }));
}

HowToPushScreen::~HowToPushScreen() {
    // At shutdown the context may already be gone, and with it the dispatcher and the juggler;
    // asking for them then would fail.
    if (!AppContext::hasCurrent()) return;
    Tapdown::appEvents().removeEventListener(_keyToken);
    if (!AppContext::current().hasInstance<engine::Juggler>()) return;
    // The clips were handed to the juggler, so they must be taken out of it or it would go on
    // advancing them.
    for (const auto& clip : {_pushEasy, _pushNormal, _goodJobTrainer})
        if (clip) juggler().remove(clip);
}

void HowToPushScreen::buildTexts() {
    _sprTexts = addChild(std::make_shared<engine::Sprite>());
    _sprTexts->setName("sprTexts");
    // Easy and Normal share the width in halves. "Or" covers 0.4 to 0.6 of it, overlapping both,
    // and is added last so that it lies on top.
    _txtEasy = makeText(TextKeys::EASY, "txtEasy", Standards::FONT_SIZE_LARGE(), 0, W() / 2);
    _txtNormal = makeText(TextKeys::NORMAL, "txtNormal", Standards::FONT_SIZE_LARGE(), W() / 2, W() / 2);
    _txtOR = makeText(TextKeys::OR, "txtOR", Standards::FONT_SIZE_X_LARGE(), W() * 0.4f, W() * 0.2f);
    // "Or" stays touchable without a handler, so a touch on it reaches no illustration.
    for (const auto& field : {_txtEasy, _txtNormal})
        field->addEventListener(engine::Event::TOUCH, guarded([this, f = field.get()](engine::Event& e) {
            if (touchBegan(e, f)) showClickNextMsg();
        }), this);
}

std::shared_ptr<LocaleTextField> HowToPushScreen::makeText(const char* key, const char* name, int fontSize, float x,
                                                           float width) {
    const float height = H() / 5;
    auto field =
        std::make_shared<LocaleTextField>(width, height, key, Standards::TXT_FONT_FAMILY(), fontSize, kTextColor);
    field->setName(name);
    field->setHAlign(engine::HAlign::Center);
    field->setVAlign(engine::VAlign::Center);
    field->setAutoScale(true);
    // Centres the box at 30% of the height: with H = 1000 it is 200 high and runs from 200 to 400.
    field->setPosition(x, H() * 0.3f - height / 2);
    _sprTexts->addChild(field);
    return field;
}

void HowToPushScreen::playClips() {
    // A load that ends after the user has moved on must not bring the illustrations back, and a
    // second call must not double them.
    if (_pushEasy || _phase != 0) return;
    auto& assets = AssetHandler::getInst();
    auto makeClip = [&](const char* atlas, const char* name, bool atRight) {
        auto clip = std::make_shared<engine::MovieClip>(assets.getTextures(atlas), kIllustrationFps);
        // With the frames appended in reverse the loop runs forth and back, so it returns to its
        // start without a jump.
        clip->appendReversedFrames();
        clip->setName(name);
        // Fitting to half the stage needs a real width; a clip without one keeps its scale.
        if (clip->width() > 0) AuxiliaryFuncs::setWidth(*clip, W() / 2);
        clip->setPosition(atRight ? W() - clip->width() : 0, float(H() - Standards::MARGIN() - clip->height()));
        clip->addEventListener(engine::Event::TOUCH, guarded([this, c = clip.get()](engine::Event& e) {
            if (touchBegan(e, c)) showClickNextMsg();
        }), this);
        clip->setCurrentFrame(0);
        clip->setLoop(true);
        clip->play();
        juggler().add(clip);
        addAtBack(clip);
        return clip;
    };
    // addAtBack puts each new object directly above the grounds, so the easy clip, made second,
    // ends up beneath the normal one, and both lie under the texts.
    _pushNormal = makeClip(AssetHandler::PUSHUPS_NORMAL, "pushNormal", true);
    _pushEasy = makeClip(AssetHandler::PUSHUPS_EASY, "pushEasy", false);
}

void HowToPushScreen::showClickNextMsg() { MsgBox::show(TextKeys::CLICK_NEXT, {}, false); }

void HowToPushScreen::reportStep(const std::string& step) { Analyticer::getInst().trackEvent("HOW_TO", step); }

void HowToPushScreen::animateIn() {
    // No back action is given for the tutorial; the steps go forward only.
    Backer::getInst().cb({});
    _ctrlBar = ControlBar::getInst();
    _ctrlBar->init(TextKeys::WAYS_DO_PUSHUPS);
    _ctrlBar->nextButton()->setName("btnNext");
    // Next calls animateOut, which here means one phase further and leaves the screen only at the
    // last one.
    _ctrlBar->setNextFunction(guarded([this] { animateOut(); }));
    addChild(_ctrlBar);

    _phase = 0;
    _sprTexts->setAlpha(1);
    // The token check avoids a second listener when animateIn runs again. The trainer's textures
    // are released on leaving the stage and not at the hand-over, because the thumbs-up is still
    // on show after that.
    if (!_removedToken)
        _removedToken = addEventListener(engine::Event::REMOVED_FROM_STAGE, [this](engine::Event&) {
            removeEventListener(_removedToken);
            // At shutdown the loader may be gone before the stage; then there is nothing left to release.
            if (AppContext::hasCurrent() && AppContext::current().hasInstance<AssetHandler>())
                AssetHandler::getInst().disposeTrainer(TRAINER);
        });
    reportStep("Step1_HowToPushUp");
    Sounder::playWizard("0howUseApp");
}

void HowToPushScreen::animateOut() {
    if (_phase >= LAST_PHASE) return;
    // Raised before the enter method runs, so callbacks started there already compare against the
    // new phase.
    ++_phase;
    switch (_phase) {
    case 1: return enterBookPhase();
    case 2: return enterPhonePhase();
    case 3: return enterTrialPhase();
    case 4: return enterMaxPhase();
    case 5: return enterResultPhase();
    default: return enterHandOver();
    }
}

// Inserting at the bar's own index pushes the bar up by one, so it stays above the new object. If
// the bar is not on this screen, the object goes on top.
void HowToPushScreen::addUnderBar(const std::shared_ptr<engine::DisplayObject>& object) {
    const int barIndex = _ctrlBar ? getChildIndex(_ctrlBar) : -1;
    addChildAt(object, barIndex >= 0 ? barIndex : numChildren());
}

// Finds the lowest place that is still above the grounds: with the background at 0 and the trainer
// backdrop at 1 the object goes to 2. Once both grounds are gone it goes to 0.
void HowToPushScreen::addAtBack(const std::shared_ptr<engine::DisplayObject>& object) {
    int index = 0;
    for (const auto& ground : {_background, _trainerBackdrop})
        if (ground && ground->parent() == this) index = std::max(index, getChildIndex(ground) + 1);
    addChildAt(object, index);
}

// Returns null when there is no texture, and the callers then leave the picture out and carry on.
// Touches are off because the pictures are decoration.
std::shared_ptr<engine::Image> HowToPushScreen::makePicture(const char* path, const char* name) {
    auto texture = PictureCache::get(path);
    if (!texture) return nullptr;
    auto image = std::make_shared<engine::Image>(texture);
    image->setName(name);
    image->setTouchable(false);
    return image;
}

void HowToPushScreen::enterBookPhase() {
    Tapdown::installActivationHandlers();
    _ctrlBar->setTitle(TextKeys::PLACE_BOOK);
    _ctrlBar->setBtnVisible(true);

    // The clips leave to opposite sides in the same time, so the end of the easy one's slide
    // serves to free both. Without an easy clip the release happens at once, as the atlases must
    // be given back either way.
    if (_pushNormal) juggler().tween(_pushNormal, kSlideSeconds, {.x = W()});
    if (_pushEasy)
        juggler().tween(_pushEasy, kSlideSeconds,
                        {.x = -_pushEasy->width(), .onComplete = guarded([this] { releaseIllustrations(); })});
    else releaseIllustrations();

    // Switched off at once and not after the fade, so a touch on the fading words no longer brings
    // up the message.
    _sprTexts->setTouchable(false);
    juggler().tween(_sprTexts, kFadeSeconds, {.alpha = 0.0f, .onComplete = guarded([this] {
        _sprTexts->removeFromParent();
    })});

    // The floor is added before the book, so the book comes to rest in front of it.
    if (auto floor = makePicture(FLOOR_PICTURE, "imgFloor")) {
        AuxiliaryFuncs::setWidth(*floor, W());
        floor->setPosition(0, H() - floor->height());
        floor->setAlpha(0);
        addUnderBar(floor);
        juggler().tween(floor, kFadeSeconds, {.alpha = 1.0f});
        _imgFloor = floor;
    }
    if (auto book = makePicture(BOOK_PICTURE, "book2")) {
        AuxiliaryFuncs::setHeight(*book, H() * 0.6);
        AuxiliaryFuncs::centerX(*book);
        // Starts one full height above the stage and falls until its lower edge is TRIPLE_MARGIN
        // from the bottom.
        book->setY(-book->height());
        book->setAlpha(0);
        addUnderBar(book);
        const float restY = float(H() - Standards::TRIPLE_MARGIN() - book->height());
        juggler().tween(book, kBookFallSeconds, {.y = restY, .alpha = 1.0f, .transition = "easeOut"});
        _book2 = book;
    }
    reportStep("Step2_PlaceBook");
    Sounder::playWizard("1putBookFloor");
}

void HowToPushScreen::releaseIllustrations() {
    // Loops over the addresses of the members, so that the reset below empties the members
    // themselves and not copies.
    for (auto* clip : {&_pushEasy, &_pushNormal}) {
        if (!*clip) continue;
        (*clip)->stop();
        juggler().remove(*clip);
        (*clip)->removeFromParent(true);
        clip->reset();
    }
    // Comes last: the clips use these textures and must be stopped and removed before the textures
    // go.
    AssetHandler::getInst().disposeHowToPush();
}

void HowToPushScreen::enterPhonePhase() {
    _ctrlBar->setTitle(TextKeys::PLACE_PHONE);
    if (auto hand = makePicture(HAND_PICTURE, "imgHand")) {
        AuxiliaryFuncs::setWidth(*hand, W() * 0.7);
        // Leaves a tenth of the picture below the stage. With H = 1000 and a hand 800 high, y is
        // 280 and the lower edge is at 1080.
        const float visibleY = H() - 0.9f * hand->height();
        hand->setPosition(W() * 0.06f, H());
        hand->setRotation(kHandTurn);
        addUnderBar(hand);
        // The callback holds the hand weakly, so the tween's own callback does not keep it alive,
        // and the straightening turn is skipped if it has been freed.
        std::weak_ptr<engine::DisplayObject> weak = hand;
        juggler().tween(hand, kHandRiseSeconds, {.y = visibleY, .transition = "easeOut", .onComplete = [weak] {
            if (auto h = weak.lock()) juggler().tween(h, kHandTurnSeconds, {.rotation = 0.0f, .transition = "easeOut"});
        }});
        _imgHand = hand;
    }
    reportStep("Step3_PlacePhone");
    Sounder::playWizard("2putPhoneOnBook");
}

// Empties the member at once and fades the object on its own, so later code sees null and a second
// call does nothing.
void HowToPushScreen::fadeOutAndFree(std::shared_ptr<engine::DisplayObject>& object) {
    if (!object) return;
    auto target = std::move(object);
    // A book still falling or a hand still rising, when Next is pressed early, would otherwise be
    // tweened by two animations at once.
    juggler().removeTweens(target.get());
    std::weak_ptr<engine::DisplayObject> weak = target;
    juggler().tween(target, kFadeSeconds, {.alpha = 0.0f, .onComplete = [weak] {
        if (auto o = weak.lock()) o->removeFromParent(true);
    }});
}

void HowToPushScreen::enterTrialPhase() {
    // Next stays hidden until countNoseTouch has seen NEXT_FROM_PUSHUPS push-ups.
    _ctrlBar->setBtnVisible(false);
    fadeOutAndFree(_book2);
    fadeOutAndFree(_imgHand);
    fadeOutAndFree(_imgFloor);
    // The touch pad, the counter and the new title wait for this load, so counting cannot begin
    // before onTrainerLoaded.
    AssetHandler::getInst().loadTrainerAtlas(TRAINER, "Pushup", guarded([this] { onTrainerLoaded(); }));
    reportStep("Step4_Do3PushUps");
    Sounder::playWizard("3do3Pushups");
}

void HowToPushScreen::onTrainerLoaded() {
    // Ignores a load that ends outside the trial phase, and a repeated one, which would build a
    // second pad and counter.
    if (_phase != 3 || _trainerClip) return;
    _ctrlBar->setTitle(TextKeys::DO_3_PUSHUPS);
    loadPushupScene();
    // Below the bar only, so the titles keep their light ground.
    const float top = float(Standards::MARGIN()) + _ctrlBar->getTotalHeight();
    _trainerBackdrop = std::make_shared<engine::Quad>(W(), H() - top, kLunetBackdrop);
    _trainerBackdrop->setName("trainerBackdrop");
    _trainerBackdrop->setY(top);
    _trainerBackdrop->setTouchable(false);
    _trainerBackdrop->setAlpha(0);
    addAtBack(_trainerBackdrop);
    juggler().tween(_trainerBackdrop, kFadeSeconds, {.alpha = 1.0f});

    _trainerClip = std::make_shared<TrainerClip>();
    _trainerClip->setName("trainerClip");
    _trainerClip->loadTrainer(TRAINER);
    _trainerClip->reset();
    _trainerClip->setTouchable(false);
    // Must follow the adding of the backdrop: addAtBack then finds the backdrop and puts the
    // trainer above it, not behind it.
    addAtBack(_trainerClip);
    fitTrainer(*_trainerClip);
    resetRepTime();
}

void HowToPushScreen::loadPushupScene() {
    _repsCounter = 0;
    // The pad covers the whole stage, so a touch anywhere counts. The counter goes on top of it
    // but is not touchable, so it does not take touches meant for the pad.
    _nosePad = addChild(std::make_shared<TouchArea>(W(), H()));
    _nosePad->setName("nosePad");
    _nosePad->addEventListener(engine::Event::TOUCH, guarded([this](engine::Event& e) { onNoseTouch(e); }), this);
    _pushupCounter = addChild(std::make_shared<PushupCounter>());
    _pushupCounter->setName("pushupCounter");
    _pushupCounter->setTouchable(false);
    _pushupCounter->setAccent(WorkoutConsts::getAccentColorByTrainer("Lunet"));
    // The counter's digits are larger than its box: shrink them to fit rather than cut them off.
    _pushupCounter->textField()->setAutoScale(true);
    _pushupCounter->setPosition((W() - _pushupCounter->width()) / 2, H() - 1.5f * _pushupCounter->height());
    // Comes after the pad is made, because the start callback does nothing without one.
    startCameraCounting();
}

void HowToPushScreen::resetRepTime() {
    if (_trainerClip) _trainerClip->setRepTime(REP_TIME);
}

// Scales to the common trainer width, centres and stands the clip on the bottom edge. The y comes
// last because the scaling changes the height. A clip without width is left alone.
void HowToPushScreen::fitTrainer(engine::DisplayObject& clip) {
    if (clip.width() <= 0) return;
    AuxiliaryFuncs::setWidth(clip, CommonAssets::getTrainerWidth());
    AuxiliaryFuncs::centerX(clip);
    clip.setY(H() - clip.height());
}

void HowToPushScreen::onNoseTouch(engine::Event& event) {
    if (touchBegan(event, _nosePad.get())) countNoseTouch();
}

void HowToPushScreen::onKey(int keyCode) {
    if (platform::keys::isPushKey(keyCode)) pushWithoutTouch();
}

// The way in for keys and camera. It counts only while the pad is on the stage and no message box
// is open, and it goes straight to countNoseTouch.
void HowToPushScreen::pushWithoutTouch() {
    // A touch on the pad's centre, which only a message box could cover.
    if (!_nosePad || !_nosePad->stage() || MsgBox::visible()) return;
    countNoseTouch();
}

void HowToPushScreen::startCameraCounting() {
    // The pad is tested again here, because the offer may be answered only after the counting has
    // ended. The bool is not used.
    auto start = guarded([this](bool) {
        if (!_nosePad) return;
        CameraCounter::getInst().start(guarded([this] { pushWithoutTouch(); }));
    });
    // The offer is made only if there is a camera and the offered flag is not yet "1"; in the
    // other cases the start is called directly.
    if (CameraCounter::hasCamera() && !UserPrefs::isProperty(CameraCounter::PROPERTY_OFFERED))
        CameraCounter::offerOnce(start);
    else start(true);
}

void HowToPushScreen::countNoseTouch() {
    // Counts in the trial and the maximum phase only; late input in other phases is dropped before
    // it reaches the counter.
    if (_phase != 3 && _phase != 4) return;
    ++_repsCounter;
    _pushupCounter->updatePushups(_repsCounter);
    if (_repsCounter == NEXT_FROM_PUSHUPS) _ctrlBar->setBtnVisible(true);
    // Numbers are spoken below TRIAL_PUSHUPS; from that count on each push-up gets the plain
    // sound.
    if (_repsCounter < TRIAL_PUSHUPS) Sounder::playNumber(_repsCounter);
    else Sounder::playPushUp();
    if (_trainerClip) _trainerClip->touched();
    // The count only rises while counting, so equality is met once. This stands last because it
    // changes the phase and the bar, after the push-up has been shown and heard.
    if (_repsCounter == TRIAL_PUSHUPS) animateOut();
}

void HowToPushScreen::enterMaxPhase() {
    _ctrlBar->init(TextKeys::DO_AS_MANY_AS_YOU_CAN, {}, kRed);
    // The count runs on from the trial and is not reset, so Next is shown at once if enough
    // push-ups are already done.
    _ctrlBar->setBtnVisible(_repsCounter >= NEXT_FROM_PUSHUPS);
    addChild(_ctrlBar); // above the nose pad, so a shown Next takes its touches
    reportStep("Step5_DoMaxPushUps");
    Sounder::playWizard("4doAsMany");
}

void HowToPushScreen::enterResultPhase() {
    _ctrlBar->setTitle(Localer::getInstance().getCountStr(TextKeys::YOU_DID_X_PUSHUPS, _repsCounter));
    _ctrlBar->setBtnVisible(true);
    // Written before the recalculation, so whatever reads the stored maximum during it finds the
    // new value.
    UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_LAST_MAX_PUSHUPS, std::to_string(_repsCounter));
    WorkoutManager::getInst().recalculateFutureWorkouts();
    if (_pushupCounter) _pushupCounter->removeFromParent(true);
    if (_nosePad) _nosePad->removeFromParent(true);
    CameraCounter::getInst().stop();
    _pushupCounter.reset();
    // Clearing the pad also closes the other ways in: pushWithoutTouch and a camera start still
    // waiting for an answer both test it.
    _nosePad.reset();
    // The push-up trainer stays on show during this load and is replaced in onThumbsLoaded.
    AssetHandler::getInst().loadTrainerAtlas(TRAINER, "Thumbs", guarded([this] { onThumbsLoaded(); }));
    reportStep("Step6_MaxPushUps: " + std::to_string(_repsCounter));
    reportStep("Step6_ThumbsWorkoutReady");
    Sounder::playWizard("5workoutsReady");
}

void HowToPushScreen::onThumbsLoaded() {
    // A second callback must not add another thumbs-up clip.
    if (_goodJobTrainer) return;
    if (!stage()) {
        // Loaded only after the screen left: nobody will see it, so give the pages back at once.
        AssetHandler::getInst().disposeTrainer(TRAINER);
        return;
    }
    if (_trainerClip) _trainerClip->removeFromParent(true);
    _trainerClip.reset();
    // The name joins the same two parts that were given to loadTrainerAtlas, so both must change
    // together.
    const auto frames = AssetHandler::getInst().getTextures(std::string(TRAINER) + "Thumbs");
    if (frames.empty()) {
        platform::debugLog("HowToPushScreen: no thumbs-up frames");
        return;
    }
    _goodJobTrainer = CommonAssets::getNewTrainerClip(frames, kThumbsFps);
    _goodJobTrainer->setName("goodJobTrainer");
    // Plays once and stays on its last frame, unlike the looping illustrations.
    _goodJobTrainer->setLoop(false);
    _goodJobTrainer->setTouchable(false);
    fitTrainer(*_goodJobTrainer);
    _goodJobTrainer->play();
    juggler().add(_goodJobTrainer);
    addAtBack(_goodJobTrainer);
    // A thumbs-up that comes after the hand-over goes straight to its corner.
    if (_phase == LAST_PHASE) shrinkThumbs(0);
}

void HowToPushScreen::enterHandOver() {
    _ctrlBar->removeFromParent();
    // The main screen takes the touches from here on; this screen only shows the thumbs-up.
    setTouchable(false);
    // With the bar and both grounds gone, the thumbs-up is what remains of this screen to be seen
    // with the main screen.
    for (const auto& ground : {_background, _trainerBackdrop})
        if (ground) ground->removeFromParent();
    // The push-up trainer is still here only if the thumbs-up has not arrived; it must not stay on
    // over the main screen.
    if (!_goodJobTrainer && _trainerClip) {
        _trainerClip->removeFromParent(true);
        _trainerClip.reset();
    }
    ScreenManager::showScreen(ScreenManager::MAIN_SCREEN, true);
    // If the clip is not there yet, onThumbsLoaded sees the last phase and places it in the corner
    // itself.
    if (_goodJobTrainer) shrinkThumbs(kShrinkSeconds);
    // Set only in this last step, so a tutorial broken off earlier does not count as done.
    UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_SETUP_DONE, "1");
    reportStep("Step7_SetupDone");
}

// Brings the clip to a third of the stage height in the lower right corner, at once when `seconds`
// is 0 and by a tween otherwise.
void HowToPushScreen::shrinkThumbs(double seconds) {
    auto& clip = *_goodJobTrainer;
    if (clip.height() <= 0) return;
    // With H = 900 the target height is 300; a clip 400 wide and 600 high gets the factor 0.5,
    // becomes 200 wide and lands at x = W - 200, y = 600.
    const float factor = H() / 3 / clip.height();
    const float width = clip.width() * factor, height = H() / 3;
    // fitTrainer has already scaled the clip, and its height includes that, so the factor
    // multiplies the present scale and does not replace it.
    const float scaleX = clip.scaleX() * factor, scaleY = clip.scaleY() * factor;
    if (seconds <= 0) {
        clip.setScaleX(scaleX);
        clip.setScaleY(scaleY);
        clip.setPosition(W() - width, H() - height);
        return;
    }
    juggler().tween(_goodJobTrainer, seconds,
                    {.x = W() - width, .y = H() - height, .scaleX = scaleX, .scaleY = scaleY});
}
