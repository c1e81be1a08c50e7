/*
 * Alternates two clips, one up and one down, driven by their COMPLETE events and the user's
 * touches. The end of the up phase starts the down phase and reports a repetition; the end of the
 * down phase starts the next up phase only if _validToPushUp is set. That flag is how touched asks
 * for another repetition while a clip is still running. loadTrainer has to come first, as the
 * other calls do nothing without clips.
 */
#include "GUI/TrainerClip.h"

#include "AppContext.h"
#include "Services/AssetHandler.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Utils/Standards.h"
#include "engine/Event.h"
#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "platform/Log.h"

engine::Juggler& TrainerClip::juggler() {
    return AppContext::current().instance<engine::Juggler>();
}

TrainerClip::~TrainerClip() {
    // The juggler may outlive us holding a phase: it must not call back into a dead figure.
    for (const auto& phase : {_mvcPushup, _mvcPushdown}) {
        if (!phase) continue;
        phase->removeEventListenersOf(this);
        // At shutdown the context or its juggler may be gone before the figure, and then there is
        // nothing to leave.
        if (AppContext::hasCurrent() && AppContext::current().hasInstance<engine::Juggler>()) juggler().remove(phase);
    }
}

void TrainerClip::releasePhases() {
    for (const auto& phase : {_mvcPushup, _mvcPushdown}) {
        if (!phase) continue;
        phase->removeEventListenersOf(this);
        juggler().remove(phase);
        removeChild(phase, true);
    }
    _mvcPushup.reset();
    _mvcPushdown.reset();
}

void TrainerClip::loadTrainer(const std::string& id) {
    releasePhases();
    const auto frames = AssetHandler::getInst().getTextures(AssetHandler::safeTrainerName(id) + "Pushup");
    if (frames.empty()) platform::debugLog("TrainerClip: no push-up frames of " + id);
    // Fresh clips run at DEFAULT_FPS, so setRepTime has to be called again after each load.
    _mvcPushup = std::make_shared<engine::MovieClip>(frames, DEFAULT_FPS);
    _mvcPushdown = std::make_shared<engine::MovieClip>(frames, DEFAULT_FPS);
    _mvcPushdown->reverseFrames();
    for (const auto& phase : {_mvcPushup, _mvcPushdown}) {
        phase->setLoop(false);
        phase->stop();
        if (Standards::WIDTH() > 0) AuxiliaryFuncs::setWidth(*phase, Standards::WIDTH());
    }
    // Registered under this, the key by which releasePhases and the destructor remove the
    // listeners.
    _mvcPushup->addEventListener(
        engine::Event::COMPLETE, [this](engine::Event&) { playPushdown(); }, this);
    _mvcPushdown->addEventListener(
        engine::Event::COMPLETE, [this](engine::Event&) { onPushdownComplete(); }, this);
    addChild(_mvcPushup);
}

void TrainerClip::setRepTime(double value) {
    // Testing for the valid range and negating it refuses NaN too.
    if (!(value > 0 && value <= MAX_REP_TIME) || !_mvcPushup || _mvcPushup->numFrames() == 0) return;
    // Each phase gets half the time: 40 frames and 2 seconds give 40 fps, one second up and one
    // down.
    const auto fps = float(2.0 * _mvcPushup->numFrames() / value);
    _mvcPushup->setFps(fps);
    _mvcPushdown->setFps(fps);
}

std::shared_ptr<engine::MovieClip> TrainerClip::currentPhase() const {
    if (_mvcPushdown && contains(_mvcPushdown)) return _mvcPushdown;
    return contains(_mvcPushup) ? _mvcPushup : nullptr;
}

void TrainerClip::swapPhase(const std::shared_ptr<engine::MovieClip>& from,
                            const std::shared_ptr<engine::MovieClip>& to) {
    from->stop();
    removeChild(from);
    juggler().remove(from);
    addChild(to);
    to->play();
    juggler().add(to);
}

void TrainerClip::playPushdown() {
    if (!_mvcPushdown) return;
    swapPhase(_mvcPushup, _mvcPushdown);
    // Cleared before the event, so a touch made by a listener still counts.
    _validToPushUp = false;
    dispatchEventWith(REP_COMPLETED);
}

void TrainerClip::playPushup() {
    if (!_mvcPushup) return;
    swapPhase(_mvcPushdown, _mvcPushup);
    // Touches during the up phase add nothing, because playPushdown clears the flag when that
    // phase ends.
    _validToPushUp = true;
}

void TrainerClip::onPushdownComplete() {
    if (_validToPushUp) playPushup();
    // Otherwise the figure rests on the bottom frame until the next touch.
}

void TrainerClip::reset() {
    if (!_mvcPushup) return;
    // Both clips are rewound, so the down phase begins at its first frame even if it was already
    // running. Going through playPushdown also clears the flag and sends REP_COMPLETED.
    _mvcPushup->stop();
    _mvcPushdown->stop();
    playPushdown();
}

void TrainerClip::touched() {
    if (!_mvcPushup) return;
    // While a clip runs the touch is only remembered, and several touches count as one; a figure
    // at rest goes up at once.
    if (_mvcPushup->isPlaying() || _mvcPushdown->isPlaying())
        _validToPushUp = true;
    else
        playPushup();
}

void TrainerClip::setPause(bool value) {
    const auto phase = currentPhase();
    if (!phase) return;
    if (value) {
        // Stopping rewinds, so resuming plays this phase from its beginning.
        phase->stop();
        juggler().remove(phase);
    } else {
        phase->play();
        juggler().add(phase);
    }
}
