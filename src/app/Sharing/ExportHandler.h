#pragma once
#include <string>

#include "Localization/Localer.h"
#include "platform/ShareService.h"

// Hands a training result to the device's sharing: the post composer with a picture, or the general
// share sheet. Checks the network first, adds the app's web address and hashtag to the text, and
// tells the user through the message box when sharing cannot be done and what became of a post.
// Class-wide operations; the only state is whether the service and its listener were set up.
class ExportHandler {
public:
    static constexpr const char* SHARE_PIC_TWITTER = "twPic";
    static constexpr const char* SHARE_OTHERS = "others";
    static constexpr const char* HASHTAG = "#DidoveDizivo";
    static constexpr const char* EXPORT_ICON = "assets/exportIcon.png";
    static constexpr int EXPORT_ICON_SIZE = 800;
    static const char* const APP_ORIGIN;

    struct State {
        bool setUp = false;
        bool listenersSet = false;
        std::string webAddress = APP_ORIGIN; // empty: none configured (a test may set its own)
    };
    static std::string& webAddress() { return state().webAddress; }

    // Shares `msg` (with `title` where the channel has a subject) and the picture `bd` on the channel
    // of `type`. Returns at once; what the composer reports arrives later.
    static void share(const std::string& type, const std::string& msg, const std::string& title,
                      platform::SharePicture bd = {});

    // The text of `key` in reading order, for other apps: the Hebrew display reversal is left out.
    static std::string sharedText(const std::string& key, const Localer::Params& parameters = {});
    // The same for a text about a count, in the plural form the language needs.
    static std::string sharedCountText(const std::string& key, long long count);
    // What each channel is given.
    static std::string postText(const std::string& msg);
    static std::string sheetText(const std::string& msg);
    static platform::SharePicture exportIcon();

    // The post composer with `text` as it stands (the sheet's "post" goes this way too).
    static void openComposer(const std::string& text, const platform::SharePicture& picture);

private:
    static State& state();
    static void setUp();
    static void onComposer(const platform::ComposerResult& result);
};
