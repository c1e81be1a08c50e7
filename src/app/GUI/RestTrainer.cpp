/*
 * Runs the rests of a workout on one display object kept in the app context. A reset draws the
 * order of the animations and loads the first atlas; adding the object to the stage starts the
 * entry at _setNum and then advances it, so that loadNext and releaseShown find the following rest
 * there. Seconds, half time and last second come in from outside while it shows, and stop takes it
 * off. Clips go through playPart, which plays at once or waits for the atlas. _restSerial changes
 * with each reset, start and stop, so late clip loads and speech callbacks can tell that their
 * rest is over.
 */
#include "GUI/RestTrainer.h"

#include <algorithm>
#include <random>
#include <utility>

#include "AppContext.h"
#include "Exercising/WorkoutConsts.h"
#include "Exercising/WorkoutManager.h"
#include "GUI/CommonAssets.h"
#include "GUI/DisplayHub.h"
#include "GUI/SetsPanel.h"
#include "GUI/SpecialTextField.h"
#include "Preferences/UserPrefsInfo.h"
#include "Services/AssetHandler.h"
#include "Services/Sounder.h"
#include "Utils/Standards.h"
#include "engine/Event.h"
#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace {
std::string selectedTrainer() { return AssetHandler::safeTrainerName(UserPrefsInfo::getInst().getSelectedTrainer()); }
} // namespace

RestTrainer::State& RestTrainer::state() {
    AppContext& context = AppContext::current();
    // Asking for the instance creates it, so hasInstance has to be tested first; that way the
    // generator is seeded once and not restarted on each access.
    if (!context.hasInstance<State>()) context.instance<State>().generator.seed(context.platform().randomSeed());
    return context.instance<State>();
}

void RestTrainer::setRandom(std::function<double()> random) { state().random = std::move(random); }

double RestTrainer::nextRandom() {
    auto& s = state();
    if (s.random) return s.random();
    return std::uniform_real_distribution<double>(0.0, 1.0)(s.generator);
}

// With a count of 4, a random 0.99 gives int(3.96) = 3. The clamp keeps the index valid even if a
// replaced source returns 1.0. The count must be at least 1.
int RestTrainer::draw(int count) { return std::clamp(int(nextRandom() * count), 0, count - 1); }

std::shared_ptr<RestTrainer> RestTrainer::getInst() {
    return AppContext::current().instance<RestTrainer>().sharedAs<RestTrainer>();
}

RestTrainer::RestTrainer() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    // The trainer's backdrop hides the push-up figure beneath, around the rest animation's trimmed
    // frames and while it loads.
    _cover = addChild(std::make_shared<engine::Quad>(w, h, CommonAssets::TRAINER_BACKDROP));
    _cover->setName("restBackdrop");
    _txtTime = std::make_shared<SpecialTextField>(w, h / 6, "", Standards::TXT_FONT_FAMILY(),
                                                  Standards::FONT_SIZE_X_LARGE(),
                                                  WorkoutConsts::getRestColorByTrainer(""));
    _txtTime->setName("txtRestTime");
    _txtTime->setHAlign(engine::HAlign::Center);
    _txtTime->setVAlign(engine::VAlign::Center);
    _txtTime->setOutline(WorkoutConsts::NUMBER_RIM, WorkoutConsts::numberRimWidth(Standards::FONT_SIZE_X_LARGE()));
    // The digits at this size are taller than the box on some screens: shrink rather than cut them.
    _txtTime->setAutoScale(true);
    _txtTime->setY(h * 2 / 3);
    addChild(_txtTime);
    setTouchable(false);
    // Nothing else calls start: putting the object on the stage is what begins a rest.
    addEventListener(engine::Event::ADDED_TO_STAGE, [this](engine::Event&) { start(); }, this);
}

void RestTrainer::reset(std::function<void()> func) {
    // The numbers are the frames where the second and third parts begin: Stretch1 plays 0 to 5,
    // then 6 to 13 from half time, then 14 onwards in the last second. The order matters too, as
    // start turns the position in this table into the number of the spoken instruction.
    _arrStretches = {{"Stretch1", 6, 14},
                     {"Stretch2", 7, 13},
                     {"Stretch3", 0, StretchInfo::NO_SECOND_STRETCH},
                     {"Stretch4", 0, StretchInfo::NO_SECOND_STRETCH},
                     {"Stretch5", 0, StretchInfo::NO_SECOND_STRETCH}};
    _sequence.clear();
    // Draws are independent, so neighbouring rests may show the same animation. The stretch has to
    // be pushed third, because start recognises it by position and not by name.
    _sequence.push_back(arrRests[size_t(draw(int(arrRests.size())))]);
    _sequence.push_back(arrRests[size_t(draw(int(arrRests.size())))]);
    _stretchInfo = _arrStretches[size_t(draw(int(_arrStretches.size())))];
    _sequence.push_back(_stretchInfo.name);
    _sequence.push_back(arrRests[size_t(draw(int(arrRests.size())))]);
    _sequence.push_back(arrRests[size_t(draw(int(arrRests.size())))]);
    _setNum = 0;
    ++_restSerial;
    // A rest of an earlier workout still held: that workout is over.
    if (!_shownKind.empty())
        AssetHandler::getInst().disposeTrainerAtlas(std::exchange(_shownTrainer, {}), std::exchange(_shownKind, {}));
    const std::string trainer = selectedTrainer();
    _txtTime->setColor(WorkoutConsts::getRestColorByTrainer(trainer));
    _txtTime->setGlow(WorkoutConsts::getAccentColorByTrainer(trainer), 1.6f,
                      WorkoutConsts::numberRimWidth(Standards::FONT_SIZE_X_LARGE()) * 2);
    std::weak_ptr<RestTrainer> weak = sharedAs<RestTrainer>();
    AssetHandler::getInst().loadTrainerAtlas(trainer, _sequence.front(), [weak, func = std::move(func)] {
        if (weak.lock() && func) func();
    });
}

void RestTrainer::start() {
    removeClip();
    // Must run before _shownKind is overwritten below, or the earlier atlas would never be
    // released. _setNum still names the rest about to start, so an atlas this rest needs is kept.
    releaseShown();
    ++_restSerial;
    if (_sequence.empty()) reset();
    // Past the last entry, the last one repeats.
    const size_t index = size_t(std::min(_setNum, NUM_ENTRIES - 1));
    _restClip = _sequence[index];
    _shownTrainer = selectedTrainer();
    _shownKind = _restClip;
    _isStretch = _setNum == STRETCH_POS - 1;
    _lastSecond = false;
    if (!_isStretch || !_stretchInfo.hasSecondPause()) playPart(0, -1);
    else playPart(0, _stretchInfo.firstPause);

    _instructing = _sidesWaiting = false;
    if (_isStretch) {
        const auto at = std::find_if(_arrStretches.begin(), _arrStretches.end(),
                                     [this](const StretchInfo& s) { return s.name == _stretchInfo.name; });
        std::weak_ptr<RestTrainer> weak = sharedAs<RestTrainer>();
        // The serial ties the end of the speech to this rest, so an instruction that ends later
        // cannot change the flags of another one.
        _instructing = Sounder::playStretch(int(at - _arrStretches.begin()) + 1, [weak, serial = _restSerial] {
            if (auto self = weak.lock()) self->instructionEnded(serial);
        });
    } else {
        Sounder::playRest();
    }
    auto& juggler = DisplayHub::juggler();
    // A fade left from an earlier showing would otherwise compete with the new one over alpha.
    juggler.removeTweens(this);
    setAlpha(0);
    juggler.tween(sharedFromThis(), FADE_SECONDS, {.alpha = 1.0f});
    _ending = false;
    // Advanced last, since the lines above use it as the index of the current rest; from here on
    // it names the next.
    ++_setNum;
}

// One rest fewer than there are sets, as none follows the last set.
int RestTrainer::restCount() { return std::min(WorkoutManager::TOTAL_SETS - 1, NUM_ENTRIES); }

void RestTrainer::loadNext() {
    if (_setNum >= restCount() || size_t(_setNum) >= _sequence.size()) return;
    AssetHandler::getInst().loadTrainerAtlas(selectedTrainer(), _sequence[size_t(_setNum)], {});
}

void RestTrainer::releaseShown() {
    if (_shownKind.empty()) return;
    // Emptying both names makes a second call harmless: start after stop finds nothing left to
    // release.
    const std::string trainer = std::exchange(_shownTrainer, {}), kind = std::exchange(_shownKind, {});
    // The same animation again next: kept rather than read once more.
    const bool again = _setNum < restCount() && size_t(_setNum) < _sequence.size() &&
                       _sequence[size_t(_setNum)] == kind && selectedTrainer() == trainer;
    if (!again) AssetHandler::getInst().disposeTrainerAtlas(trainer, kind);
}

void RestTrainer::playPart(int startFrame, int endFrame) {
    // Stored before the loaded check because a waiting callback reads them on arrival. If half
    // time passes during the load of Stretch1, the pair moves from 0 and 6 to 6 and 14, and the
    // clip begins with the second part.
    _pendingStart = startFrame;
    _pendingEnd = endFrame;
    const std::string trainer = selectedTrainer();
    if (AssetHandler::getInst().isLoaded(trainer + _restClip)) {
        playMiniClip(_restClip, startFrame, endFrame);
        return;
    }
    // Not read yet: the countdown runs over the backdrop, and the part due then fades in when the atlas
    // comes. One wait a rest; a later part only moves what it plays.
    removeClip();
    const unsigned serial = _restSerial;
    if (_awaitingSerial == serial) return;
    _awaitingSerial = serial;
    std::weak_ptr<RestTrainer> weak = sharedAs<RestTrainer>();
    AssetHandler::getInst().loadTrainerAtlas(trainer, _restClip, [weak, serial] {
        auto self = weak.lock();
        // The atlas may arrive after this rest has ended, left the stage or reached its last
        // second; in each case no clip is started.
        if (!self || serial != self->_restSerial || !self->stage() || self->_lastSecond) return;
        self->playMiniClip(self->_restClip, self->_pendingStart, self->_pendingEnd);
        if (!self->_trainerClip) return;
        self->_trainerClip->setAlpha(0);
        DisplayHub::juggler().tween(self->_trainerClip, FADE_SECONDS, {.alpha = 1.0f});
    });
}

void RestTrainer::playMiniClip(const std::string& name, int startFrame, int endFrame) {
    removeClip();
    auto frames = AssetHandler::getInst().getTrainerTextures(name);
    const int count = int(frames.size());
    // The end frame is exclusive and a negative one means up to the last. With 20 frames, 14 and
    // -1 play 14 to 19; with only 10, both bounds become 10 and nothing plays.
    const int from = std::clamp(startFrame, 0, count);
    const int to = endFrame < 0 ? count : std::clamp(endFrame, from, count);
    if (from >= to) {
        platform::debugLog("RestTrainer: no frames " + std::to_string(from) + "-" + std::to_string(to) + " of " +
                           selectedTrainer() + name);
        return;
    }
    std::vector<std::shared_ptr<engine::Texture>> part(frames.begin() + from, frames.begin() + to);
    _trainerClip = CommonAssets::getNewTrainerClip(part, CLIP_FPS);
    // The set strip lies over the top of the rest; the figure stands in the room under it.
    CommonAssets::fitTrainerClip(*_trainerClip, SetsPanel::bottom());
    _trainerClip->setName("restClip");
    _trainerClip->setLoop(false);
    _trainerClip->setTouchable(false);
    _trainerClip->play();
    DisplayHub::juggler().add(_trainerClip);
    // Directly above the backdrop, so the figure covers it but stays under the countdown.
    addChildAt(_trainerClip, getChildIndex(_cover) + 1);
    addChild(_txtTime);
}

void RestTrainer::removeClip() {
    if (!_trainerClip) return;
    _trainerClip->stop();
    // The juggler can hold both the clip and a fade on it; both are taken out so that it stops
    // driving a clip that is gone.
    DisplayHub::juggler().remove(_trainerClip);
    DisplayHub::juggler().removeTweens(_trainerClip.get());
    removeChild(_trainerClip, true);
    _trainerClip.reset();
}

void RestTrainer::setRest(int time) {
    // Kept for instructionEnded, which decides by it whether the sides line still fits.
    _secondsLeft = time;
    _txtTime->setText(std::to_string(time));
    if (time > 0 && time <= 3) Sounder::playNumber(time);
}

void RestTrainer::handleMidRest() {
    if (!_isStretch || !_stretchInfo.hasSecondPause()) return;
    playPart(_stretchInfo.firstPause, _stretchInfo.secondPause);
    // A long instruction in a short rest is still being said at half time: cutting it off would lose its end.
    if (_instructing) _sidesWaiting = true;
    else Sounder::playSides();
}

void RestTrainer::instructionEnded(unsigned restSerial) {
    if (restSerial != _restSerial) return;
    _instructing = false;
    if (!_sidesWaiting) return;
    _sidesWaiting = false;
    // Too late: the countdown would cut it off, and the pictures show the switch anyway.
    if (_secondsLeft > 3 + SIDES_ROOM_SECONDS) Sounder::playSides();
}

void RestTrainer::oneSecEndRest() {
    // Set before playPart, so an atlas that arrives from now on starts nothing.
    _lastSecond = true;
    if (_isStretch && _stretchInfo.hasSecondPause()) {
        playPart(_stretchInfo.secondPause, -1);
        return;
    }
    // A second call would reverse the frames again and undo the way back.
    if (_ending) return;
    _ending = true;
    if (!_trainerClip) return;
    // Back from the end pose towards the start.
    _trainerClip->reverseFrames();
    // After the reversal, frame 0 is the former last frame, so the motion continues from the end
    // pose.
    _trainerClip->setCurrentFrame(0);
    _trainerClip->play();
    if (!DisplayHub::juggler().contains(_trainerClip)) DisplayHub::juggler().add(_trainerClip);
}

void RestTrainer::stop() {
    // Raised first, so that loads and speech still pending for this rest find a different serial.
    ++_restSerial;
    // Off screen now: its frames and atlas go.
    removeClip();
    removeFromParent();
    // Comes after removeClip because the clip is built from this atlas's textures.
    releaseShown();
}
