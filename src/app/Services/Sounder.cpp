/*
 * Plays the app's voice lines and effects by building sound paths and handing them to
 * AuxiliaryFuncs::PlaySound. Single recordings go through playVoice, while lines with several
 * recordings go through playTake, which picks one mp3 at random from a folder. The random source
 * lives in a State held by the app context, so a seed or a replaced source applies to every take
 * played under that context.
 */
#include "Services/Sounder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "AppContext.h"
#include "Services/AssetHandler.h"
#include "Utils/AuxiliaryFuncs.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Platform.h"

Sounder::State& Sounder::state() {
    AppContext& context = AppContext::current();
    // The test comes before instance creates the State, so the platform seed is applied once, on
    // first use, and later calls carry on the same sequence.
    if (!context.hasInstance<State>()) context.instance<State>().generator.seed(context.platform().randomSeed());
    return context.instance<State>();
}

void Sounder::seedRandom(uint32_t seed) {
    State& s = state();
    s.generator.seed(seed);
    // A replaced source takes precedence in nextRandom, so it has to be cleared for the new seed
    // to have an effect.
    s.random = {};
}

void Sounder::setRandom(std::function<double()> random) {
    // An empty function brings the seeded generator back.
    state().random = std::move(random);
}

double Sounder::nextRandom() {
    State& s = state();
    if (s.random) return s.random();
    return std::uniform_real_distribution<double>(0.0, 1.0)(s.generator);
}

std::string Sounder::getVoiceFolder() {
    // The trailing slash matters, because callers append file and folder names directly.
    return std::string(SND_DIR) + VOICE_LOCALE + "/";
}

bool Sounder::playVoice(const std::string& relativeToVoiceFolder, std::function<void()> callback) {
    // The result tells whether PlaySound returned a valid handle, not whether the line has
    // finished.
    return AuxiliaryFuncs::PlaySound(getVoiceFolder() + relativeToVoiceFolder, {}, std::move(callback)).valid();
}

// The callback runs only if a take is played: a missing folder, or one without mp3 files, returns
// without calling it. A caller that waits for the callback has to allow for that.
void Sounder::playTake(const std::string& kind, std::function<void()> callback) {
    const std::string folder = getVoiceFolder() + kind + "/";
    const auto listed = platform::files::listDir(AppContext::current().platform().paths().installDir / folder);
    if (!listed) platform::debugLog("file not found: " + folder);
    std::vector<std::string> takes;
    for (const auto& name : listed.value_or(std::vector<std::string>{}))
        if (name.ends_with("mp3")) takes.push_back(name);
    // This also protects the count - 1 below, which would wrap around for an empty list.
    if (takes.empty()) return;
    const double r = nextRandom();
    // With four takes, a random value of 0.6 gives 2.4, floored to index 2, and a value of 1 gives
    // 4, which is clamped to 3.
    const auto count = takes.size();
    // A replaced source may hand back 1 or a little below 0; keep the index inside the list.
    const auto index = size_t(std::clamp(std::floor(r * double(count)), 0.0, double(count - 1)));
    const std::string& name = takes[index];
    // The log shows the name without ".mp3". The filter accepts any name ending in "mp3", even one
    // of three characters, so the length is checked before subtracting.
    platform::debugLog(name.substr(0, name.size() >= 4 ? name.size() - 4 : 0));
    AuxiliaryFuncs::PlaySound(folder + name, {}, std::move(callback));
}

void Sounder::playPushUp() {
    AuxiliaryFuncs::PlaySound(TOUCH_SOUND, {}, {}, false);
}
void Sounder::playBeep() {
    AuxiliaryFuncs::PlaySound(BEEP_SOUND, {}, {}, false);
}
void Sounder::playCamera() {
    AuxiliaryFuncs::PlaySound(CAMERA_SOUND);
}

void Sounder::playWelcome(std::function<void()> callback) {
    playVoice("welcome.mp3", std::move(callback));
}
void Sounder::playWelcomeBack() {
    playTake("backToWorkout");
}
void Sounder::playExit() {
    playTake("exit");
}
void Sounder::playChooseTrainer() {
    playVoice("trainer/choose.mp3");
}
void Sounder::playTrainerName(const std::string& name) {
    // An unknown name plays the default trainer's recording.
    playVoice("trainer/" + AssetHandler::safeTrainerName(name) + ".mp3");
}
void Sounder::playTrainerSelected() {
    playVoice("trainer/letsGo.mp3");
}

void Sounder::playWizard(const std::string& phase) {
    // The phase becomes part of a path: only the known ones may.
    if (std::find(WIZARD_PHASES.begin(), WIZARD_PHASES.end(), phase) == WIZARD_PHASES.end()) {
        platform::debugLog("Sounder: no help line " + phase);
        return;
    }
    playVoice("help/" + phase + ".mp3");
}

void Sounder::playNumber(int n, std::function<void()> callback) {
    // The number goes into the file name as it is, without padding: 7 plays "numbers/7.mp3".
    playVoice("numbers/" + std::to_string(n) + ".mp3", std::move(callback));
}

void Sounder::playFreestyle() {
    playVoice("general/freestyle.mp3");
}
void Sounder::playStartExer() {
    playTake("exerciseStart");
}
void Sounder::playLastSet() {
    playTake("lastSet");
}
void Sounder::playEncourage() {
    playTake("encourage");
}
void Sounder::playTooFast() {
    playTake("tooFast");
}
void Sounder::playWhat() {
    playTake("what");
}
void Sounder::playSkipRest() {
    playTake("skipRest");
}
void Sounder::playRest() {
    playTake("rest");
}
bool Sounder::playStretch(int n, std::function<void()> callback) {
    // Unlike the other numbered lines, this one passes playVoice's result on, so the caller can
    // tell when no sound has started.
    return playVoice("stretching/stretch" + std::to_string(n) + ".mp3", std::move(callback));
}
void Sounder::playSides() {
    playTake("sides");
}
void Sounder::playFirstWorkoutFinished() {
    playVoice("general/firstWorkoutFinish.mp3");
}
void Sounder::playBadWorkoutFinish() {
    playTake("badWorkout");
}
void Sounder::playWorkoutFinish(std::function<void()> callback) {
    // The callback follows playTake's rule and is not run when the folder holds no takes.
    playTake("workoutEnd", std::move(callback));
}
void Sounder::playShare() {
    playTake("share");
}
void Sounder::playLike(bool like) {
    playVoice(like ? "like/youLike.mp3" : "like/rateUs.mp3");
}
void Sounder::playReminders() {
    playVoice("reminders.mp3");
}
