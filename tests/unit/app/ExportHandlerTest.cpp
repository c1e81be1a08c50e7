/*
 * Sends texts and pictures through ExportHandler and checks the three places where a result can
 * show: the records of a fake share service, the text of the message box and the analytics events.
 * The fixture writes its own small locale files, so the expected messages are those of its
 * constructor and not the shipped ones. Each share either reaches the service or is turned away,
 * and a test reads both sides to see that the other one stayed empty. The message box outlives a
 * single share, so the loops remove it before each case. The last two tests go on to the app's own
 * share sheet, once through the desktop service and once through the fake.
 */
#include <gtest/gtest.h>

#include <string>

#include "GUI/CommonAssets.h"
#include "GUI/GUIButton.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MsgBox.h"
#include "GUIKitFixture.h"
#include "Sharing/ExportHandler.h"
#include "Sharing/ShareSheet.h"
#include "engine/Sprite.h"
#include "engine/TextField.h"
#include "platform/Log.h"
#include "platform/ShareServiceDesktop.h"
#include "platform/ShareServiceFake.h"
#include "platform/ShareUrls.h"

namespace {
using platform::ComposerOutcome;

// share and network are borrowed pointers: the test platform owns both services. A test that sets
// another share service, as the desktop one does, can no longer count on share.
struct ExportHandlerTest : GUIKitFixture {
    platform::ShareServiceFake* share = nullptr;
    platform::NetworkMonitorFixed* network = nullptr;

    ExportHandlerTest() {
        auto fake = std::make_unique<platform::ShareServiceFake>();
        // Taken before the move, since fake is null once the platform has the service.
        share = fake.get();
        test.platform().setShare(std::move(fake));
        auto net = std::make_unique<platform::NetworkMonitorFixed>(true);
        network = net.get();
        test.platform().setNetwork(std::move(net));
        // Put under the app's own constant, so the picture is found whatever path that constant
        // holds; the base class uses literal paths.
        PictureCache::put(CommonAssets::BTN_MAIN, engine::Texture::makeEmpty(840, 240, CommonAssets::BTN_MAIN));
        ExportHandler::webAddress() = "https://tapdown.test"; // a build configured with one
        // Every entry ends with a real line break, while the doubled backslash in POST_OPENED
        // writes a backslash and an n into the file. The box later shows those two characters as a
        // line break, so they must not end the entry here.
        const std::string common = "OK=OK\nNO_INTERNET=Internet Connection Unavailable.\n"
                                   "TWITTER_NOT_AVAILABLE=Twitter is not available on this device.\n"
                                   "TWITTER_FAILED=Twitter request failed. Please try again.\n"
                                   "TWITTER_SUCCESS=Posted successfully to Twitter.\n"
                                   "OTHER_NOT_AVAILABLE=Sorry, no other means available.\n"
                                   "POST_OPENED=Open in the browser.\\nPicture in\\n{0}\n"
                                   "POST_OPENED_NO_PICTURE=Open in the browser.\n"
                                   "PICTURE_SAVED=Saved to {0}\nTEXT_COPIED=Copied.\nSAVE_PICTURE=Save\n";
        writeLocale("en_US", common + "SHARE_WORKOUT_MSG=I did {0} push ups!\n");
        // Hebrew alone gets counted forms here. A count of 1 takes the .one text, which has no
        // number in it, and 12 or 1234 takes .other.
        writeLocale("he_IL", common + "SHARE_WORKOUT_MSG=עשיתי {0} שכיבות\nSHARE_WORKOUT_MSG.one=עשיתי שכיבה אחת\n"
                                      "SHARE_WORKOUT_MSG.other=עשיתי {0} שכיבות\n");
        // Init reports through its callback, so frames are run until it fires, for at most 600
        // frames or ten seconds of app time.
        bool ready = false;
        Localer::Init([&] { ready = true; });
        for (int i = 0; i < 600 && !ready; ++i)
            advance(1.0 / 60);
    }
    // The placeholder lets one comparison cover both a certain text and no box at all. Visibility
    // is asked first, so the box is not touched when none is up.
    std::string boxText() { return MsgBox::visible() ? MsgBox::getInst().txtField()->text() : "(none)"; }
    std::string origin() const { return ExportHandler::webAddress(); }
};
} // namespace

TEST_F(ExportHandlerTest, OfflineEveryShareSaysSoAndOpensNothing) {
    network->setReachable(false);
    for (const char* type : {ExportHandler::SHARE_OTHERS, ExportHandler::SHARE_PIC_TWITTER}) {
        // Without this the second type could pass on the box left by the first.
        MsgBox::removeBox();
        ExportHandler::share(type, "msg", "title");
        EXPECT_EQ(boxText(), "Internet Connection Unavailable.") << type;
        EXPECT_FALSE(MsgBox::getInst().btnNo()->visible()); // one OK button
    }
    // The refusal comes before the service is asked, so neither type leaves a record.
    EXPECT_TRUE(share->records.empty());
}

TEST_F(ExportHandlerTest, EachChannelGetsTheTextWithWebAddressAndHashtag) {
    // Four shares are made but three arrive: the type "mystery" is dropped without a record. The
    // sheet text puts a line break before the address, the post a space, so both separators are
    // part of what is checked.
    platform::SharePicture card;
    card.width = 480;
    card.height = 380;
    // Four bytes a pixel: 480 × 380 × 4 = 729600.
    card.rgba.assign(size_t(480 * 380 * 4), 0);
    ExportHandler::share(ExportHandler::SHARE_OTHERS, "I did 5!", "Done");
    ExportHandler::share(ExportHandler::SHARE_OTHERS, "I did 6!", "Done", card);
    ExportHandler::share(ExportHandler::SHARE_PIC_TWITTER, "I did 7!", "Done", card);
    ExportHandler::share("mystery", "I did 8!", "Done");
    // Fatal on purpose, as the lines below index into the records.
    ASSERT_EQ(share->records.size(), 3u);
    const auto& icon = share->records[0];
    EXPECT_EQ(icon.channel, "sheet");
    EXPECT_EQ(icon.subject, "Done");
    EXPECT_EQ(icon.text, "I did 5!\n" + origin() + " #DidoveDizivo");
    EXPECT_EQ(icon.width, 800); // the export icon when no picture was given
    EXPECT_EQ(share->records[1].width, 480);
    const auto& post = share->records[2];
    EXPECT_EQ(post.channel, "composer");
    EXPECT_EQ(post.text, "I did 7! " + origin() + " #DidoveDizivo");
    EXPECT_EQ(post.height, 380);
}

TEST_F(ExportHandlerTest, WithoutAWebAddressTheTextsCarryOnlyTheHashtag) {
    // Changed through the returned reference. The fixture's constructor sets the address again, so
    // the change does not reach the other tests here.
    ExportHandler::webAddress() = "";
    ExportHandler::share(ExportHandler::SHARE_OTHERS, "I did 5!", "Done");
    ExportHandler::share(ExportHandler::SHARE_PIC_TWITTER, "I did 7!", "Done");
    ASSERT_EQ(share->records.size(), 2u);
    // The address goes together with the space behind it: the line break is followed directly by
    // the hashtag, and the post keeps a single space.
    EXPECT_EQ(share->records[0].text, "I did 5!\n#DidoveDizivo");
    EXPECT_EQ(share->records[1].text, "I did 7! #DidoveDizivo");
}

TEST_F(ExportHandlerTest, RefusalsTellTheUserExceptAnUnsupportedDevice) {
    // Each row turns off one of the three switches, so the box text can be put down to that switch
    // alone.
    struct Case {
        bool supported, composer, sheet;
        const char* type;
        std::string box;
    };
    for (const Case& c :
         {Case{true, false, true, ExportHandler::SHARE_PIC_TWITTER, "Twitter is not available on this device."},
          Case{true, true, false, ExportHandler::SHARE_OTHERS, "Sorry, no other means available."},
          Case{false, true, true, ExportHandler::SHARE_OTHERS, "(none)"}}) {
        SCOPED_TRACE(c.box);
        MsgBox::removeBox();
        share->supported = c.supported;
        share->composerAvailable = c.composer;
        share->sheetAvailable = c.sheet;
        // A new capture for each case, so its lines come from this one share.
        platform::LogCapture log;
        ExportHandler::share(c.type, "m", "t");
        EXPECT_EQ(boxText(), c.box);
        // The log and the box take turns: an unsupported device is logged and shows no box, while
        // a missing composer or sheet is told to the user and logs nothing. Hence the log is empty
        // exactly when supported is true.
        EXPECT_EQ(log.lines().empty(), c.supported);
        EXPECT_TRUE(share->records.empty());
    }
}

TEST_F(ExportHandlerTest, ComposerOutcomesAreReportedOnceEachAndOnlyAsKnown) {
    // With no outcome set beforehand, the test delivers each one itself through reportComposer,
    // after both shares have been made.
    share->composerOutcome.reset();
    struct Case {
        ComposerOutcome outcome;
        std::string box;
        std::vector<std::string> events;
    };
    // Cancelling says nothing. Opened shows where the picture went but sends no event and claims
    // no success, because opening the browser does not prove that anything was posted.
    for (const Case& c :
         {Case{ComposerOutcome::Cancelled, "(none)", {}},
          Case{ComposerOutcome::Failed, "Twitter request failed. Please try again.", {"Share/TW_FAIL"}},
          Case{ComposerOutcome::Finished, "Posted successfully to Twitter.", {"Share/TW_SUCCESS"}},
          Case{ComposerOutcome::Opened, "Open in the browser.\nPicture in\nPictures/Tapdown/post.png", {}}}) {
        SCOPED_TRACE(c.box);
        MsgBox::removeBox();
        // The reports pile up over the whole test; without clearing, the failure event would still
        // be in the list when Finished is checked.
        test.analytics().reports.clear();
        // A second post in the same run: the listener is not set up again, so each outcome comes once.
        ExportHandler::share(ExportHandler::SHARE_PIC_TWITTER, "m", "t");
        ExportHandler::share(ExportHandler::SHARE_PIC_TWITTER, "m", "t");
        // One report after two shares: had each share added a listener of its own, the event list
        // would hold two entries and differ from the one expected.
        share->reportComposer(c.outcome);
        EXPECT_EQ(boxText(), c.box);
        EXPECT_EQ(test.analytics().events(), c.events);
    }
    // Eight shares over the four cases, yet the listener was set once.
    EXPECT_EQ(share->listenerChanges, 1);
}

TEST_F(ExportHandlerTest, SharedTextsAreInReadingOrderInHebrewToo) {
    Localer::getInstance().setLocale("he_IL");
    // A shared text leaves the app, where the receiver lays out Hebrew itself, so it must stay in
    // reading order. getStr gives the form turned round for the app's own text fields.
    const std::string shared = ExportHandler::sharedText("SHARE_WORKOUT_MSG", {12});
    EXPECT_EQ(shared, "עשיתי 12 שכיבות");
    EXPECT_NE(Localer::getInstance().getStr("SHARE_WORKOUT_MSG", {12}), shared); // the screen's reversed form
    // An unknown key comes back as itself.
    EXPECT_EQ(ExportHandler::sharedText("NOT_A_KEY"), "NOT_A_KEY");
    // Counted texts too, numbers and plural forms included.
    EXPECT_EQ(ExportHandler::sharedCountText("SHARE_WORKOUT_MSG", 12), "עשיתי 12 שכיבות");
    EXPECT_EQ(ExportHandler::sharedCountText("SHARE_WORKOUT_MSG", 1), "עשיתי שכיבה אחת");
    // Four digits show that the number is neither reversed nor given a thousands separator.
    EXPECT_EQ(ExportHandler::sharedCountText("SHARE_WORKOUT_MSG", 1234), "עשיתי 1234 שכיבות");
}

TEST_F(ExportHandlerTest, TheDesktopSheetSavesCopiesMailsAndPosts) {
    TempDir pictures;
    // The hooks below write into these vectors by reference, and the service holding them outlives
    // the test body, so the hooks must not be called once it has ended.
    std::vector<std::string> urls, clip;
    test.platform().setShare(
        std::make_unique<platform::ShareServiceDesktop>(platform::ShareServiceDesktop::Hooks{pictures.path(),
                                                                                             [&](const std::string& u) {
                                                                                                 urls.push_back(u);
                                                                                                 return true;
                                                                                             },
                                                                                             [&](const std::string& t) {
                                                                                                 clip.push_back(t);
                                                                                                 return true;
                                                                                             },
                                                                                             {}}));
    platform::SharePicture card;
    card.width = 20;
    card.height = 10;
    // 20 × 10 pixels of four bytes each make 800.
    card.rgba.assign(800, 255);
    ExportHandler::share(ExportHandler::SHARE_OTHERS, "I did 5!", "Done", card);
    ASSERT_TRUE(ShareSheet::visible());
    auto& sheet = ShareSheet::getInst();
    // Buttons are found by child name and pressed through the touch processor, so hit testing runs
    // as it would for a finger.
    auto find = [&](const char* name) { return sheet.layer()->getChildByName(name); };
    tapOn(*find("shareSave"));
    const auto folder = pictures.path() / "Tapdown";
    ASSERT_TRUE(std::filesystem::exists(folder));
    // The folder lies in a fresh temporary directory, so its first entry is the picture just
    // saved. The name is read from the disk and then compared with the status line.
    const auto saved = std::filesystem::directory_iterator(folder)->path();
    EXPECT_EQ(sheet.status()->text(), "Saved to " + saved.string());
    tapOn(*find("shareCopy"));
    EXPECT_EQ(clip, std::vector<std::string>{"I did 5!\n" + origin() + " #DidoveDizivo"});
    EXPECT_EQ(sheet.status()->text(), "Copied.");
    tapOn(*find("shareMail"));
    ASSERT_EQ(urls.size(), 1u);
    // The mail carries the same text as the copy, with the title as its subject.
    EXPECT_EQ(urls[0], platform::ShareUrls::mailto("Done", clip[0]));
    tapOn(*find("sharePost"));
    // Posting closes the sheet and answers in the message box; saving and copying answer in the
    // sheet's own status line.
    EXPECT_FALSE(ShareSheet::visible());
    ASSERT_EQ(urls.size(), 2u);
    // The post is built from the bare message, not from the sheet's text, since the two channels
    // join the address differently.
    EXPECT_EQ(urls[1], platform::ShareUrls::postIntent(ExportHandler::postText("I did 5!")));
    EXPECT_NE(boxText().find("Open in the browser."), std::string::npos);
    EXPECT_EQ(boxText().find("successfully"), std::string::npos);
}

TEST_F(ExportHandlerTest, InHebrewTheSheetReversesTheHebrewLinesOnly) {
    Localer::getInstance().setLocale("he_IL");
    // The fake records; the app's sheet is what the desktop presents for it.
    ExportHandler::share(ExportHandler::SHARE_OTHERS, "עשיתי 12 שכיבות", "סיימתי");
    ASSERT_TRUE(share->presentLastSheet());
    auto& sheet = ShareSheet::getInst();
    auto text = std::dynamic_pointer_cast<engine::TextField>(sheet.layer()->getChildByName("shareText"));
    auto title = std::dynamic_pointer_cast<engine::TextField>(sheet.layer()->getChildByName("shareTitle"));
    // The cast gives null for a missing child as well as for one of another type, so this check
    // covers both.
    ASSERT_TRUE(text && title);
    EXPECT_EQ(title->text(), Localer::reverseText("סיימתי"));
    // Lines are turned round one at a time: the Hebrew one is reversed, while the address and
    // hashtag below it keep their order.
    EXPECT_EQ(text->text(), Localer::reverseText("עשיתי 12 שכיבות") + "\n" + origin() + " #DidoveDizivo");
}
