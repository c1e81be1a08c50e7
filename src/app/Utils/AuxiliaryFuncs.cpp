/*
 * Groups helpers for sizing display objects against the screen, playing packaged sounds, opening
 * store links and sending analytics events. Shared state comes from the current AppContext on each
 * call, so whatever touches it needs a context in place. The screen-fitting helpers read
 * Standards, whose size has to be set beforehand. The review and other-app helpers check that a
 * link is configured before goToLink passes it to the device.
 */
#include "Utils/AuxiliaryFuncs.h"

#include <filesystem>
#include <system_error>

#include "AppContext.h"
#include "BuildSettings.h"
#include "Preferences/UserPrefsInfo.h"
#include "Services/Analyticer.h"
#include "Localization/Localer.h"
#include "Utils/Standards.h"
#include "engine/DisplayObject.h"
#include "engine/Sprite.h"
#include "platform/Log.h"
#include "platform/Platform.h"

// Zero-based while app indexes start at 1; the order must match Links::otherApps, or taps are
// reported under the wrong app.
const char* const AuxiliaryFuncs::OTHER_APP_ACTIONS[4] = {"SITUPS", "SQUATS", "PLANK", "PULLUPS"};

AuxiliaryFuncs::Links AuxiliaryFuncs::Links::fromBuild() {
    return {TAPDOWN_PLAY_APP_REVIEW,
            TAPDOWN_AMAZON_APP_REVIEW,
            TAPDOWN_IOS_APP_REVIEW,
            {TAPDOWN_OTHER_APP_1, TAPDOWN_OTHER_APP_2, TAPDOWN_OTHER_APP_3, TAPDOWN_OTHER_APP_4}};
}

AuxiliaryFuncs::State& AuxiliaryFuncs::state() { return AppContext::current().instance<State>(); }

void AuxiliaryFuncs::setStage(const std::shared_ptr<engine::Sprite>& stage) { state().nativeStage = stage; }

// The layer is held weakly, so this returns null before setStage and after its owner has released
// it.
std::shared_ptr<engine::Sprite> AuxiliaryFuncs::getStage() { return state().nativeStage.lock(); }

void AuxiliaryFuncs::setWidth(engine::DisplayObject& obj, double width) {
    obj.setWidth(float(width));
    // Reads the horizontal scale back after the width has settled it; reversing the two lines
    // would copy the old scale.
    obj.setScaleY(obj.scaleX());
}

void AuxiliaryFuncs::setHeight(engine::DisplayObject& obj, double height) {
    obj.setHeight(float(height));
    obj.setScaleX(obj.scaleY());
}

void AuxiliaryFuncs::centerX(engine::DisplayObject& obj) { obj.setX(float(Standards::WIDTH() / 2 - obj.width() / 2)); }

void AuxiliaryFuncs::fitToScreenNative(engine::DisplayObject& obj) {
    const double h = obj.height();
    // The negated tests also catch NaN, and they keep the divisions below from a zero height.
    if (!(h > 0) || !(Standards::HEIGHT() > 0)) return; // nothing to measure the aspect by
    const double r = obj.width() / h;
    // The looser side overflows: a 400x400 picture on a 960x640 screen has ratio 1 against 1.5, so
    // it becomes 960 wide and 960 high.
    if (r < Standards::WIDTH() / Standards::HEIGHT()) setWidth(obj, Standards::WIDTH());
    else setHeight(obj, Standards::HEIGHT());
}

AuxiliaryFuncs::Size AuxiliaryFuncs::getFitCustomSize(double w, double h, double maxWidth, double maxHeight) {
    // Any size that is not positive, NaN included, gives a 0 x 0 result.
    if (!(w > 0 && h > 0 && maxWidth > 0 && maxHeight > 0)) return {};
    const double r = w / h;
    // The relatively wider shape is bound by width: 400x200 in a 100x100 box has ratio 2 against
    // 1, giving 100x50.
    if (r > maxWidth / maxHeight) return {maxWidth, maxWidth / r};
    return {maxHeight * r, maxHeight};
}

std::string AuxiliaryFuncs::getWorkoutTimeStr(int time, bool realTimeMode) {
    if (!realTimeMode) return std::to_string(time);
    // Pads minutes only, not hours: 545 gives "9:05".
    const int minutes = time % 60;
    return std::to_string(time / 60) + ":" + (minutes >= 0 && minutes < 10 ? "0" : "") + std::to_string(minutes);
}

void AuxiliaryFuncs::goToLink(const std::string& link) {
    if (!AppContext::current().platform().device().openLink(link)) platform::debugLog("Could not open " + link);
}

platform::SoundHandle AuxiliaryFuncs::PlaySound(const std::string& path, const platform::SoundOptions& options,
                                                std::function<void()> onComplete, bool voice) {
    platform::Platform& plat = AppContext::current().platform();
    State& s = state();
    // Runs before the file check, so even a missing voice file silences the line that was playing.
    if (voice && s.voiceChannel.valid()) {
        plat.audio().stop(s.voiceChannel);
        s.voiceChannel = {};
    }
    // "assets/snd//touch.mp3" and the like name the same file without the double slash.
    const std::string relative = std::filesystem::path(path).lexically_normal().generic_string();
    // With an error code the check reports failure as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(plat.paths().installDir / relative, ec)) {
        platform::debugLog("caught error " + relative + ": no such sound file");
        return {};
    }
    // A file that is there but cannot be played is the player's to report.
    const platform::SoundHandle handle = plat.audio().play(relative, options, voice, std::move(onComplete));
    // Effects are not remembered here, so a later voice line cannot stop them.
    if (voice && handle.valid()) s.voiceChannel = handle;
    return handle;
}

bool AuxiliaryFuncs::hasOtherApp(int index) {
    // The range test must come first, as it guards the array access.
    return index >= 1 && index <= 4 && !links().otherApps[size_t(index - 1)].empty();
}

bool AuxiliaryFuncs::hasOtherApps() {
    for (int i = 1; i <= 4; ++i)
        if (hasOtherApp(i)) return true;
    return false;
}

void AuxiliaryFuncs::goToOtherApp(int index) {
    if (!hasOtherApp(index)) return;
    goToLink(links().otherApps[size_t(index - 1)]);
    Analyticer::getInst().trackEvent("OTHER_APPS", OTHER_APP_ACTIONS[index - 1]);
}

std::string AuxiliaryFuncs::reviewLink() {
    // APP_STORE_SAM has no case and gets the empty link, which goToReview ignores.
    switch (getStoreID()) {
    case APP_STORE_PLAY:
        return links().playReview;
    case APP_STORE_AMAZON:
        return links().amazonReview;
    case APP_STORE_IOS:
        return links().iosReview;
    default:
        return "";
    }
}

void AuxiliaryFuncs::goToReview() {
    if (const std::string link = reviewLink(); !link.empty()) goToLink(link);
}

void AuxiliaryFuncs::ReportSettings() {
    const UserPrefsInfo& info = UserPrefsInfo::getInst();
    std::string suffix;
    // A daily reminder reports its first entry, or nothing if the list is empty; otherwise the
    // chosen day indexes are joined, so days 1, 3 and 5 send "REMINDERS_135".
    if (info.getReminderType() == UserPrefsInfo::REMINDERS_EVERY) {
        suffix = info.getReminders().empty() ? "" : info.getReminders().front();
    } else {
        for (size_t i = 0; i < 7; ++i)
            if (info.getReminderDay(i) == 1) suffix += std::to_string(i);
    }
    Analyticer::getInst().trackEvent("SETTINGS", "REMINDERS_" + suffix);
    Analyticer::getInst().trackEvent("SETTINGS", Localer::getInstance().getLocale());
}
