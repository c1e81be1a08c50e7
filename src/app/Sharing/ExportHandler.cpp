/*
 * Sends a result either to the post composer or to the share sheet, after checking the network and
 * the platform's share service. `share` picks the channel by its type string and builds that
 * channel's text; the composer's outcome comes back through a listener and ends in a message box,
 * and for a known success or failure also in an analytics event. The sheet's own "post" button
 * re-enters at `openComposer`, past the checks in `share`. Two flags in the app context keep the
 * presenter and the listener from being installed twice.
 */
#include "Sharing/ExportHandler.h"

#include "AppContext.h"
#include "BuildSettings.h"
#include "GUI/MsgBox.h"
#include "Localization/TextKeys.h"
#include "Services/Analyticer.h"
#include "Sharing/ShareSheet.h"
#include "platform/Log.h"
#include "platform/Platform.h"

const char* const ExportHandler::APP_ORIGIN = TAPDOWN_WEB_ADDRESS;

ExportHandler::State& ExportHandler::state() {
    return AppContext::current().instance<State>();
}

namespace {
platform::Platform& plat() {
    return AppContext::current().platform();
}
} // namespace

// Asks the manager directly, so the text keeps its reading order. With no manager, or when the
// lookup gives an empty string, the key itself is returned.
std::string ExportHandler::sharedText(const std::string& key, const Localer::Params& parameters) {
    LocaleManager* manager = Localer::getInstance().manager();
    if (!manager) return key;
    std::string text = manager->getString(Localer::BUNDLE_NAME, key, parameters);
    return text.empty() ? key : text;
}

std::string ExportHandler::sharedCountText(const std::string& key, long long count) {
    const Localer& localer = Localer::getInstance();
    const std::string shown = localer.getCountStr(key, count);
    // The display reversal of Hebrew turned back: reversing twice gives the reading order again.
    return localer.getLocale() == "he_IL" ? Localer::reverseText(shown) : shown;
}

// A build without a web address shares none.
std::string ExportHandler::postText(const std::string& msg) {
    // With origin "X" and message "Hi" this gives "Hi X #DidoveDizivo"; with an empty origin, "Hi
    // #DidoveDizivo", without a doubled space.
    const std::string& origin = webAddress();
    return msg + " " + (origin.empty() ? "" : origin + " ") + HASHTAG;
}

// Differs from `postText` only in the line break after the message, which keeps address and
// hashtag on a Latin-only line that the sheet leaves unreversed in Hebrew. `ShareSheet::post`
// turns the break back into a space.
std::string ExportHandler::sheetText(const std::string& msg) {
    const std::string& origin = webAddress();
    return msg + "\n" + (origin.empty() ? "" : origin + " ") + HASHTAG;
}

platform::SharePicture ExportHandler::exportIcon() {
    platform::SharePicture icon;
    icon.file = plat().paths().installDir / EXPORT_ICON;
    icon.width = icon.height = EXPORT_ICON_SIZE;
    return icon;
}

void ExportHandler::setUp() {
    State& s = state();
    if (s.setUp) return;
    s.setUp = true;
    plat().share().setSheetPresenter([](const platform::ShareRequest& request) { ShareSheet::show(request); });
}

void ExportHandler::share(const std::string& type, const std::string& msg, const std::string& title,
                          platform::SharePicture bd) {
    if (!plat().network().isReachable()) {
        MsgBox::show(TextKeys::NO_INTERNET, {}, false);
        return;
    }
    platform::ShareService& service = plat().share();
    if (!service.isSupported()) {
        platform::debugLog("ExportHandler: sharing is not supported on this device");
        return;
    }
    // Must come before `showShareSheet`, which relies on the presenter installed here.
    setUp();
    if (type == SHARE_PIC_TWITTER) {
        if (!service.isComposerAvailable()) {
            MsgBox::show(TextKeys::TWITTER_NOT_AVAILABLE, {}, false);
            return;
        }
        openComposer(postText(msg), bd);
    } else if (type == SHARE_OTHERS) {
        if (!service.isShareSheetAvailable()) {
            MsgBox::show(TextKeys::OTHER_NOT_AVAILABLE, {}, false);
            return;
        }
        // A type matching neither constant falls through and shares nothing, without a message. An
        // empty picture is replaced by the app's icon on this channel only; the composer gets `bd`
        // as it is.
        service.showShareSheet({title, sheetText(msg), bd.empty() ? exportIcon() : std::move(bd)});
    }
}

void ExportHandler::openComposer(const std::string& text, const platform::SharePicture& picture) {
    State& s = state();
    // The listener is set before the composer is shown, so that even the first result finds it.
    if (!s.listenersSet) {
        s.listenersSet = true;
        plat().share().setComposerListener([](const platform::ComposerResult& result) { onComposer(result); });
    }
    plat().share().showComposer(text, picture);
}

void ExportHandler::onComposer(const platform::ComposerResult& result) {
    switch (result.outcome) {
    case platform::ComposerOutcome::Cancelled:
        return;
    case platform::ComposerOutcome::Failed:
        MsgBox::show(TextKeys::TWITTER_FAILED, {}, false);
        Analyticer::getInst().trackEvent("Share", "TW_FAIL");
        return;
    case platform::ComposerOutcome::Finished:
        MsgBox::show(TextKeys::TWITTER_SUCCESS, {}, false);
        Analyticer::getInst().trackEvent("Share", "TW_SUCCESS");
        return;
    // Sends no analytics event, since whether the post was made is unknown.
    case platform::ComposerOutcome::Opened:
        // Only a browser tab is known to be open: say that, and where the picture to attach is.
        if (result.savedPicture.empty())
            MsgBox::show(TextKeys::POST_OPENED_NO_PICTURE, {}, false);
        else
            MsgBox::show(Localer::getInstance().getStr(TextKeys::POST_OPENED, {result.savedPicture.string()}), {},
                         false);
        return;
    }
}
