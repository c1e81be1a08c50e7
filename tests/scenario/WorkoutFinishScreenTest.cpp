/*
 * Finishes made-up workouts and checks what the finish screen shows, says, reports and shares. A
 * test sets up a FinishApp, calls finish with the mode, the planned and done push-ups and the
 * number of selfies, and then reads the screen or touches its buttons. The number of selfies
 * decides the layout: none gives the result circles and a share button, one or more gives the
 * selfie card instead. Results are read from recorders for analytics, sound, sharing and opened
 * links, and several tests clear the analytics first so that only the step under test is counted.
 * Calling finish again in one app shows the same screen object again, which is how the tests see
 * that nothing is left over.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Exercising/WorkoutManager.h"
#include "GUI/CommonAssets.h"
#include "GUI/ControlBar.h"
#include "GUI/GUIButton.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MarkCircle.h"
#include "GUI/MsgBox.h"
#include "GUI/ResultCard.h"
#include "GUI/SelfieGallery.h"
#include "GUI/SelfieSprite.h"
#include "GUI/SpecialTextField.h"
#include "Screens/ScreenManager.h"
#include "Screens/WorkoutFinishScreen.h"
#include "Sharing/ExportHandler.h"
#include "Sharing/ShareSheet.h"
#include "Services/AssetHandler.h"
#include "Localization/Localer.h"
#include "Camera/SelfieCam.h"
#include "Utils/Standards.h"
#include "engine/Image.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/Renderer.h"
#include "engine/TextField.h"
#include "platform/FakeAudioPlayer.h"
#include "platform/ShareServiceDesktop.h"
#include "platform/ShareServiceFake.h"
#include "support/FakeDevice.h"
#include "support/FinishApp.h"
#include "support/TempDir.h"

namespace {
// Looks for a whole event text; a longer event that only contains the item does not count.
bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
int count(const std::vector<std::string>& list, const std::string& item) {
    return int(std::count(list.begin(), list.end(), item));
}
// Matches any part of a path, so a test can name just a folder such as "badWorkout/" when the
// particular recording in it does not matter.
bool played(FinishApp& app, const std::string& part) {
    for (const auto& path : app.h->audio().pathsPlayed())
        if (path.find(part) != std::string::npos) return true;
    return false;
}
} // namespace

// A bucket is named by its upper bound, and that bound belongs to the next one: 9 falls in 10, but
// 10 already falls in 25. From 98 up everything is 100, including results beyond the plan such as
// 250.
TEST(WorkoutFinishScreenTest, CompletionBucketsOfAPercentage) {
    for (auto [percent, bucket] : std::vector<std::pair<int, int>>{
             {0, 10}, {9, 10}, {10, 25}, {47, 50}, {50, 75}, {84, 85}, {97, 98}, {98, 100}, {100, 100}, {250, 100}})
        EXPECT_EQ(WorkoutFinishScreen::completionBucket(percent), bucket) << percent;
}

// Mode 1 is a workout in sets, which has a completion percentage; mode 0 is freestyle, which has
// none. The percentage is cut, not rounded: 19 of 40 is 47.5 and shows as 47%. In this table a
// result below half gets the bad-workout line, a first workout gets its own line even then, and
// the share prompt goes only with the ordinary closing line.
TEST(WorkoutFinishScreenTest, CirclesCountUpToTheResultAndTheClosingLineJudgesIt) {
    struct Case {
        const char* name;
        int mode, planned, done;
        bool firstEver;
        const char* percent; // "" when there is no completion circle
        const char* bucketEvent;
        const char* line;
        bool sharePrompt;
    };
    for (const Case& c : {
             Case{"19 of 40 in sets", 1, 40, 19, false, "47%", "WORKOUT_FINISH/COMPLETED_UP_TO: 50", "badWorkout/",
                  false},
             Case{"19 of 40, first ever", 1, 40, 19, true, "47%", "WORKOUT_FINISH/COMPLETED_UP_TO: 50",
                  "general/firstWorkoutFinish", false},
             // 100 x 29/100 is 28.999... in floating point: still 29 %.
             Case{"29 of 100 in sets", 1, 100, 29, false, "29%", "WORKOUT_FINISH/COMPLETED_UP_TO: 50", "badWorkout/",
                  false},
             // Half done is not a bad workout.
             Case{"20 of 40 in sets", 1, 40, 20, false, "50%", "WORKOUT_FINISH/COMPLETED_UP_TO: 75", "workoutEnd/",
                  true},
             Case{"19 of 40 freestyle", 0, 40, 19, false, "", "", "workoutEnd/", true},
             Case{"all 40 in sets", 1, 40, 40, false, "100%", "WORKOUT_FINISH/COMPLETED_UP_TO: 100", "workoutEnd/",
                  true},
             Case{"freestyle far beyond", 0, 40, 120, false, "", "", "workoutEnd/", true},
         }) {
        SCOPED_TRACE(c.name);
        FinishApp::Setup setup;
        // An earlier workout is what keeps the first-workout line from playing, and it also raises
        // the workout sum checked further down.
        setup.doneBefore = !c.firstEver;
        FinishApp app(setup);
        ASSERT_TRUE(app.booted);
        // Drops what starting the app reported, so the exact counts below cover the finish alone.
        app.h->analytics().reports.clear();
        // The short last argument leaves the circles still counting, which the check of the midway
        // text relies on.
        app.finish(c.mode, c.planned, c.done, 0, 0.5);
        auto screen = app.screen();
        ASSERT_TRUE(screen);
        // Counting: whole numbers on the way, the final text after a second.
        const std::string midway = screen->pushCirc()->scoreText()->text();
        EXPECT_NE(midway, std::to_string(c.done));
        app.h->advance(3);
        EXPECT_EQ(screen->pushCirc()->scoreText()->text(), std::to_string(c.done));
        EXPECT_TRUE(app.onStage(screen->pushCirc()));
        EXPECT_TRUE(app.onStage(screen->pushIcon()));
        EXPECT_TRUE(app.onStage(screen->btnShare()));
        EXPECT_FALSE(app.onStage(screen->sprSelfie()));
        // The empty percentage in the table doubles as the mark for freestyle, and all the checks
        // of the completion circle and its icon follow from it.
        const bool sets = c.percent[0] != '\0';
        EXPECT_EQ(app.onStage(screen->compCirc()), sets);
        EXPECT_EQ(app.onStage(screen->compIcon()), sets);
        if (sets) {
            EXPECT_EQ(screen->compCirc()->scoreText()->text(), c.percent);
            EXPECT_EQ(screen->compCirc()->labelText()->text(), "Completed");
        } else {
            // Alone, the push-up circle sits where the middle of the pair would be.
            EXPECT_NEAR(screen->pushCirc()->x(), Standards::WIDTH() * 0.48, 1.0);
        }
        EXPECT_EQ(screen->pushCirc()->labelText()->text(), " Push Ups");

        const auto events = app.h->analytics().events();
        // The sum includes the workout just finished: 1 for a first one, 2 with the one done
        // before.
        EXPECT_TRUE(has(events, "WORKOUT_FINISH/WORKOUTS_SUM=" + std::to_string(c.firstEver ? 1 : 2)));
        // The number of selfies is reported twice per showing, also when it is 0.
        EXPECT_EQ(count(events, "WORKOUT_FINISH/SelfiesCaptured: 0"), 2);
        // Searches for any bucket event at all, because for freestyle the test has to show that
        // none was sent, whatever its number.
        bool anyBucket = false;
        for (const auto& e : events)
            anyBucket = anyBucket || e.find("COMPLETED_UP_TO") != std::string::npos;
        EXPECT_EQ(anyBucket, sets);
        if (sets) {
            EXPECT_TRUE(has(events, c.bucketEvent));
        }
        EXPECT_TRUE(played(app, c.line));
        // Checked in both directions: the prompt to share has to play after a decent result and
        // must stay silent after a poor or a first one.
        EXPECT_EQ(played(app, "/share/"), c.sharePrompt);
    }
}

TEST(WorkoutFinishScreenTest, TitleAnimationAndAtlasesOfAShowing) {
    FinishApp app({});
    app.finish(1, 40, 19, 0, 0.1);
    auto screen = app.screen();
    auto bar = ControlBar::getInst();
    EXPECT_EQ(bar->title()->text(), "Great Workout! Share your fantastic results!");
    auto clip = screen->finishClip();
    ASSERT_TRUE(clip);
    // Children are drawn in index order, so a low index keeps the trainer behind the circles and
    // buttons added after it.
    EXPECT_EQ(screen->getChildIndex(clip.get()), 1); // behind everything but the background
    // The jump waits until the clip stands in its place, so its take-off never passes under the circles.
    app.h->advance(0.35);
    EXPECT_EQ(clip->currentFrame(), 0);
    // By now the clip has reached its place, so the animation has to be running and the position
    // checks below apply to its resting place.
    app.h->advance(0.65);
    EXPECT_GT(clip->currentFrame(), 0);
    // Four fifths of the normal trainer width, with a pixel of tolerance for rounding.
    EXPECT_NEAR(clip->width(), CommonAssets::getTrainerWidth() * 0.8, 1.0);
    EXPECT_LT(clip->x(), 0); // partly off the left edge
    EXPECT_NEAR(clip->y() + clip->height(), Standards::HEIGHT(), 1.0);
    EXPECT_FALSE(AssetHandler::getInst().isLoaded("EzoPushup")); // released at once without selfies
    // The finish atlas stays loaded while its clip is on show and goes only when the screen is
    // left, as checked after finishClick below.
    EXPECT_TRUE(AssetHandler::getInst().isLoaded("EzoFinish"));
    // The other apps have grown in, one after the other.
    app.h->advance(2);
    // The buttons grow from nothing, so any scale clearly above zero shows that the growth of that
    // button has begun.
    for (const auto& button : screen->otherAppButtons())
        EXPECT_GT(button->scaleX(), 0.01f);
    screen->finishClick();
    EXPECT_FALSE(AssetHandler::getInst().isLoaded("EzoFinish"));
    EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::MAIN_SCREEN);
}

TEST(WorkoutFinishScreenTest, TheShareButtonBouncesAndSharesTheResult) {
    FinishApp app({});
    app.finish(1, 40, 19);
    auto screen = app.screen();
    auto button = screen->btnShare();
    // Taken as the resting position, the lowest point of the bounce; the check against the bottom
    // of the screen below confirms it.
    const float base = button->y();
    float highest = base;
    // Samples 90 frames, which is 1.5 seconds. y grows downwards, so the highest point of the
    // bounce is the smallest y.
    for (int frame = 0; frame < 90; ++frame) {
        app.h->advance(1.0 / 60);
        highest = std::min(highest, button->y());
    }
    EXPECT_NEAR(base - highest, button->height() / 4, 1.0);
    EXPECT_NEAR(Standards::HEIGHT() - (base + button->height()), 0, 1.0); // reaches the screen's bottom
    app.h->analytics().reports.clear();
    // Wherever it is in its bounce, a touch on it shares.
    ExportHandler::webAddress() = "https://tapdown.test";
    // The bounds are read at the moment of the touch, close to the left edge and at half height,
    // so the button is hit even though it is moving.
    app.h->touch(button->getBounds(nullptr).x + 5, button->getBounds(nullptr).y + button->height() / 2);
    const auto* sheet = app.share().last("sheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->subject, "Just Finished a Workout!");
    EXPECT_EQ(sheet->text, "I just performed 19 push ups using Tapdown!\nhttps://tapdown.test #DidoveDizivo");
    EXPECT_EQ(sheet->width, 800); // the export icon
    EXPECT_TRUE(has(app.h->analytics().events(), "Share/OTHERS_Workout"));
    screen->finishClick();
    // Leaving has to stop the bounce as well; otherwise it would go on for a button no longer on
    // show.
    EXPECT_FALSE(screen->isBouncing());
}

// Shows the screen three times in one app: without selfies, with three, and without again. Each
// showing has to undo the layout of the one before, in both directions.
TEST(WorkoutFinishScreenTest, SelfiesShowTheCardAloneAndTheCirclesComeBackWithoutThem) {
    FinishApp app({});
    app.finish(1, 40, 19);
    auto screen = app.screen();
    app.h->analytics().reports.clear();
    app.finish(1, 40, 30, 3);
    EXPECT_TRUE(app.onStage(screen->sprSelfie()));
    // The parts have different types, so the list spells out the common base type; a plain braced
    // list could not deduce one.
    for (const std::shared_ptr<engine::DisplayObject>& part : std::vector<std::shared_ptr<engine::DisplayObject>>{
             screen->compCirc(), screen->pushCirc(), screen->compIcon(), screen->pushIcon(), screen->btnShare()})
        EXPECT_FALSE(app.onStage(part));
    EXPECT_NEAR(screen->sprSelfie()->y(), screen->selfieTargetY(), 0.5); // slid in
    // The card's own width times its scale is its width on the screen, and that has to be half the
    // screen.
    EXPECT_NEAR(screen->sprSelfie()->bgWidth() * screen->sprSelfie()->scaleX(), Standards::WIDTH() / 2, 1.0);
    EXPECT_FALSE(AssetHandler::getInst().isLoaded("EzoPushup"));
    const auto events = app.h->analytics().events();
    EXPECT_TRUE(has(events, "WORKOUT_FINISH/gotSelfies"));
    EXPECT_EQ(count(events, "WORKOUT_FINISH/SelfiesCaptured: 3"), 2);
    EXPECT_EQ(ControlBar::getInst()->title()->text(), "Great Workout! Share your DuviVadure:");
    EXPECT_EQ(screen->sprSelfie()->txtTitle()->text(), "I just did 30 push ups!");

    // With no selfies this time, the card has to leave and all five parts have to return.
    app.finish(1, 40, 19);
    EXPECT_FALSE(app.onStage(screen->sprSelfie()));
    for (const std::shared_ptr<engine::DisplayObject>& part : std::vector<std::shared_ptr<engine::DisplayObject>>{
             screen->compCirc(), screen->pushCirc(), screen->compIcon(), screen->pushIcon(), screen->btnShare()})
        EXPECT_TRUE(app.onStage(part));
}

TEST(WorkoutFinishScreenTest, TheSwipeHelpComesOnceAndGoesAtTheFirstTouch) {
    FinishApp::Setup setup;
    // Marks the help as not yet seen, which is what makes it appear at all.
    setup.helpSelfie = false;
    FinishApp app(setup);
    // A short last argument stops while the card is still on its way in, so the absence of the
    // help can be seen first.
    app.finish(1, 40, 19, 2, 0.3);
    auto screen = app.screen();
    EXPECT_EQ(screen->swipeHelp(), nullptr); // not before the card is in
    app.h->advance(2);
    auto help = screen->swipeHelp();
    ASSERT_TRUE(help);
    EXPECT_TRUE(app.onStage(help));
    // The help has two layers with the card between them: one lies behind the card, the other,
    // with the moving hand, in front of it.
    EXPECT_GT(screen->getChildIndex(screen->sprSelfie().get()), screen->getChildIndex(help.get()));
    // Stored as soon as the help appears, not when it is dismissed, so it counts as seen even if
    // the app is closed at this point.
    EXPECT_EQ(app.h->pref("helpSelfie"), "1");
    ASSERT_TRUE(screen->swipeHelpTop());
    EXPECT_GT(screen->getChildIndex(screen->swipeHelpTop().get()), screen->getChildIndex(screen->sprSelfie().get()));
    auto hand = screen->swipeHelpTop()->getChildByName("swipeHand");
    ASSERT_TRUE(hand);
    // Follows the hand for 150 frames, 2.5 seconds, and keeps the extremes. Its path runs from 60%
    // of the screen's width to one and a half hand widths further left.
    float left = hand->x(), right = hand->x();
    for (int frame = 0; frame < 150; ++frame) {
        app.h->advance(1.0 / 60);
        left = std::min(left, hand->x());
        right = std::max(right, hand->x());
    }
    EXPECT_NEAR(right, Standards::WIDTH() * 0.6, 1.0);
    EXPECT_NEAR(right - left, 1.5f * hand->width(), 1.0);
    // A touch in the lower left corner, away from the card, is enough. Both layers have to go,
    // which is why the hand is checked apart from the help.
    app.h->touch(10, Standards::HEIGHT() - 10);
    EXPECT_FALSE(app.onStage(help));
    EXPECT_FALSE(app.onStage(hand));
    EXPECT_EQ(screen->swipeHelp(), nullptr);

    // The next showing has selfies again but no help, because the preference written above now
    // holds "1".
    app.finish(1, 40, 19, 2);
    EXPECT_EQ(screen->swipeHelp(), nullptr);
}

TEST(WorkoutFinishScreenTest, SwipingPicksThePictureThatIsShared) {
    FinishApp app({});
    app.finish(1, 40, 30, 3);
    auto card = app.screen()->sprSelfie();
    auto gallery = card->selfieGallery();
    ASSERT_TRUE(gallery);
    EXPECT_EQ(gallery->numPages(), 3);
    const engine::Rect r = gallery->getBounds(nullptr);
    // A drag from 80% to 20% of the gallery's width with a point in between, so it is seen as a
    // movement and not as a tap. The half second afterwards lets the page settle.
    auto swipeLeft = [&] {
        app.h->down(r.x + r.width * 0.8f, r.y + r.height / 2);
        app.h->move(r.x + r.width * 0.5f, r.y + r.height / 2);
        app.h->up(r.x + r.width * 0.2f, r.y + r.height / 2);
        app.h->advance(0.5);
    };
    swipeLeft();
    EXPECT_EQ(gallery->currentPage(), 1);
    // The page number and the picture given out for sharing have to agree; pages count from 0, so
    // one swipe leads to the second selfie.
    EXPECT_EQ(gallery->getSelfie(), SelfieCam::arrSelfies()[1]);

    const platform::SharePicture picture = card->finalBitmapData();
    // Stops here if nothing was drawn, since the pixel checks below index straight into the
    // buffer.
    ASSERT_FALSE(picture.rgba.empty());
    // Exactly the card, with its frame on all four sides of the picture and the caption strip.
    EXPECT_EQ(picture.width, int(card->bgWidth()));
    EXPECT_EQ(picture.height, int(card->bgHeight()));
    // Half of the nominal frame side is the least border that passes, so the check allows small
    // layout changes but not a picture or caption running over the frame.
    const float frame = card->bgWidth() * SelfieSprite::FRAME_SIDE * 0.5f;
    EXPECT_GE(gallery->x(), frame);
    EXPECT_LE(gallery->x() + gallery->pageWidth(), card->bgWidth() - frame);
    EXPECT_GE(gallery->y(), frame);
    EXPECT_LE(card->titleBG()->y() + card->titleBG()->height(), card->bgHeight() - frame);
    // Kept for a person to look at.
    const auto out = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "finish";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(engine::Renderer::writePng(picture.rgba, picture.width, picture.height, out / "selfie-card.png"));
    // Reads the alpha byte of one pixel. Rows follow each other without padding at four bytes per
    // pixel, so (x, y) starts at (y * width + x) * 4 and alpha is the fourth byte.
    auto opaque = [&](int x, int y) { return picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4 + 3]; };
    // One point just inside the middle of each side. A picture cut too large or shifted would show
    // transparent pixels at one of them.
    for (auto [x, y] : {std::pair{picture.width / 2, 2},
                        {picture.width / 2, picture.height - 3},
                        {2, picture.height / 2},
                        {picture.width - 3, picture.height / 2}})
        EXPECT_EQ(opaque(x, y), 255) << x << "," << y << ": the frame";
    // The middle of the gallery's place shows the second picture.
    const int cx = int(gallery->x() + gallery->pageWidth() / 2), cy = int(gallery->y() + gallery->pageHeight() / 2);
    const uint8_t* px = &picture.rgba[(size_t(cy) * size_t(picture.width) + size_t(cx)) * 4];
    // Every made-up selfie has a colour of its own, so the pixel tells which picture was drawn.
    // The colour packs red, green and blue from the high byte down; a difference of 2 is allowed
    // for scaling and blending.
    const uint32_t c = FinishApp::selfieColor(1);
    EXPECT_NEAR(px[0], (c >> 16) & 0xFF, 2);
    EXPECT_NEAR(px[1], (c >> 8) & 0xFF, 2);
    EXPECT_NEAR(px[2], c & 0xFF, 2);

    app.h->analytics().reports.clear();
    // Shares the same card by both routes. The sheet and the composer have to receive a picture of
    // the card's size, and each reports one event, which makes the two counted at the end.
    app.h->touchNamed("btnCardShare");
    app.h->touchNamed("btnCardPost");
    const auto* sheet = app.share().last("sheet");
    const auto* post = app.share().last("composer");
    ASSERT_TRUE(sheet && post);
    EXPECT_EQ(sheet->width, picture.width);
    EXPECT_EQ(post->height, picture.height);
    EXPECT_EQ(post->text, ExportHandler::postText("I just performed 30 push ups using Tapdown!"));
    EXPECT_EQ(count(app.h->analytics().events(), "Share/SELFIE_OTHERS_Workout"), 2);
}

// The drag covers 70% of the width, further than the swipe that turns a page when there are three
// pictures, yet the gallery has to come back to page 0.
TEST(WorkoutFinishScreenTest, OnePictureCannotBeSwipedAway) {
    FinishApp app({});
    app.finish(1, 40, 30, 1);
    auto gallery = app.screen()->sprSelfie()->selfieGallery();
    const engine::Rect r = gallery->getBounds(nullptr);
    app.h->down(r.x + r.width * 0.8f, r.y + r.height / 2);
    app.h->move(r.x + r.width * 0.3f, r.y + r.height / 2);
    app.h->up(r.x + r.width * 0.1f, r.y + r.height / 2);
    app.h->advance(0.5);
    EXPECT_EQ(gallery->currentPage(), 0);
    EXPECT_EQ(gallery->getSelfie(), SelfieCam::arrSelfies()[0]);
}

// The caption is part of the picture that gets shared, and it has to keep its English wording
// whatever language the screens use.
TEST(WorkoutFinishScreenTest, TheCaptionIsEnglishInEveryLanguage) {
    for (const char* language : {"he_IL", "ja_JP", "de_DE"}) {
        SCOPED_TRACE(language);
        FinishApp::Setup setup;
        setup.language = language;
        FinishApp app(setup);
        app.finish(1, 60, 48, 1);
        EXPECT_EQ(app.screen()->sprSelfie()->txtTitle()->text(), "I just did 48 push ups!");
    }
}

// Touching Next leads to one thing at most. In these cases reminders come first if they were never
// offered; the question comes only on a later run, with reminders already offered and no earlier
// question; otherwise neither appears.
TEST(WorkoutFinishScreenTest, NextOffersRemindersOnceOrAsksTheLikeQuestionOnce) {
    struct Case {
        const char* name;
        int runCount;
        bool offered, rated;
        bool reminders, question;
    };
    for (const Case& c : {Case{"first run, never offered", 1, false, false, true, false},
                          Case{"later run, offered, never asked", 2, true, false, false, true},
                          Case{"later run, never offered, asked", 3, false, true, true, false},
                          Case{"all done", 2, true, true, false, false}}) {
        SCOPED_TRACE(c.name);
        FinishApp::Setup setup;
        setup.runCount = c.runCount;
        setup.offeredReminders = c.offered;
        setup.rated = c.rated;
        FinishApp app(setup);
        app.finish(1, 40, 19);
        // The counter is compared with its value just before the touch, so anything shown earlier
        // does not count.
        const int before = app.remindersShown;
        app.h->analytics().reports.clear();
        ASSERT_TRUE(app.h->touchNamed("btnNext"));
        EXPECT_EQ(app.remindersShown > before, c.reminders);
        EXPECT_EQ(MsgBox::visible(), c.question);
        if (c.question) {
            EXPECT_EQ(MsgBox::getInst().txtField()->text(), "Do you like this app?");
            EXPECT_EQ(app.h->pref("Rated"), "1"); // at once, whatever the answer
            EXPECT_TRUE(played(app, "like/youLike"));
        }
    }
}

// Plays through the three possible conversations. A "no" to the first question ends it; a "yes"
// brings a second question, and only a "yes" to that opens a link.
TEST(WorkoutFinishScreenTest, TheLikeAnswersLeadToTheReviewOrNot) {
    struct Case {
        std::vector<bool> answers;
        std::vector<std::string> events;
        bool review;
    };
    for (const Case& c :
         {Case{{false}, {"LIKE/DISLIKE"}, false}, Case{{true, false}, {"LIKE/LIKE", "LIKE/LIKE+NOT_RATE"}, false},
          Case{{true, true}, {"LIKE/LIKE", "LIKE/LIKE+RATE"}, true}}) {
        FinishApp::Setup setup;
        setup.rated = false;
        FinishApp app(setup);
        app.finish(1, 40, 19);
        ASSERT_TRUE(app.h->touchNamed("btnNext"));
        for (bool yes : c.answers) {
            // No time is advanced between the answers, so the second question has to be up as soon
            // as the first is answered. A conversation that ends too early stops here, before a
            // button is looked for.
            ASSERT_TRUE(MsgBox::visible());
            auto button = yes ? MsgBox::getInst().btnYes() : MsgBox::getInst().btnNo();
            const engine::Rect r = button->getBounds(nullptr);
            app.h->touch(r.x + r.width / 2, r.y + r.height / 2);
        }
        EXPECT_FALSE(MsgBox::visible());
        std::vector<std::string> like;
        // Keeps only the LIKE events, in order, and compares the complete list, so an additional
        // or repeated report fails as well.
        for (const auto& e : app.h->analytics().events())
            if (e.rfind("LIKE/", 0) == 0) like.push_back(e);
        EXPECT_EQ(like, c.events);
        EXPECT_EQ(!app.h->device().links.empty(), c.review);
        if (c.answers.size() > 1) {
            EXPECT_TRUE(played(app, "like/rateUs"));
        }
        // Never asked again.
        app.finish(1, 40, 19);
        ASSERT_TRUE(app.h->touchNamed("btnNext"));
        EXPECT_FALSE(MsgBox::visible());
    }
}

TEST(WorkoutFinishScreenTest, AResultWithoutSelfiesIsSharedAsAResultCardNotTheLogo) {
    for (auto [mode, language] : {std::pair{1, "en_US"}, {0, "en_US"}, {1, "he_IL"}, {1, "ja_JP"}}) {
        SCOPED_TRACE(std::to_string(mode) + " " + language);
        FinishApp::Setup setup;
        setup.language = language;
        FinishApp app(setup);
        app.finish(mode, 40, 19);
        ASSERT_TRUE(app.h->touchNamed("btnShare"));
        const auto* sheet = app.share().last("sheet");
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->width, 800);
        EXPECT_EQ(sheet->height, 800);
        // Brings the recorded request up in the app's own sheet, from which the picture can be
        // read.
        ASSERT_TRUE(app.share().presentLastSheet());
        const platform::SharePicture& picture = ShareSheet::getInst().request().picture;
        // An empty file name means the picture was drawn in memory and not taken from an image
        // file.
        EXPECT_TRUE(picture.file.empty()) << "the export icon";
        // 800 x 800 pixels of four bytes are 2,560,000 bytes. The size has to be right before the
        // first and last alpha bytes are read, which belong to opposite corners of the card.
        ASSERT_EQ(picture.rgba.size(), size_t(800 * 800 * 4));
        // The card is drawn over its whole square, with the figures on it.
        EXPECT_EQ(picture.rgba[3], 255);
        EXPECT_EQ(picture.rgba.back(), 255);
        const auto out = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "finish";
        std::filesystem::create_directories(out);
        EXPECT_TRUE(engine::Renderer::writePng(picture.rgba, 800, 800,
                                               out / ("result-card-" + std::to_string(mode) + "-" + language + ".png")));
        // Words cannot be read back from pixels, so a second card is built with known figures and
        // its text fields are inspected. The flag follows the mode, so 47 is given in both cases
        // but may appear only for a workout in sets.
        auto card = ResultCard::build({nullptr, mode == 1, 47, 19, "02.01.2027"});
        std::vector<std::string> texts;
        for (int i = 0; i < card->numChildren(); ++i)
            if (auto t = std::dynamic_pointer_cast<engine::TextField>(card->getChildAt(i))) texts.push_back(t->text());
        EXPECT_TRUE(std::count(texts.begin(), texts.end(), "19"));
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "47%"), mode == 1 ? 1 : 0);
        // The label is looked up in the current language, so the same check holds for the Hebrew
        // and Japanese cases.
        EXPECT_TRUE(std::count(texts.begin(), texts.end(), Localer::getInstance().getStr("PUSHUPS")));
        EXPECT_TRUE(std::count(texts.begin(), texts.end(), "02.01.2027"));
        EXPECT_TRUE(std::count(texts.begin(), texts.end(), "Tapdown"));
        // The sheet is shared by the whole program; closing it lets the next case start without
        // this one's request on show.
        ShareSheet::close();
    }
}

// Without links to a store there is nowhere to send the user, so the other apps and the second
// question have to disappear. The first question has a use without a link, and its answer is still
// reported.
TEST(WorkoutFinishScreenTest, WithoutStoreLinksNoOtherAppsAndNoRateQuestionButTheLikeQuestionStays) {
    FinishApp::Setup setup;
    setup.rated = false;
    setup.storeLinks = false;
    FinishApp app(setup);
    app.finish(1, 40, 19);
    EXPECT_EQ(app.h->find("otherAppsColumn"), nullptr);
    EXPECT_EQ(app.h->find("txtOtherApps"), nullptr);
    // The button objects still exist in this setup; they are only hidden, so their visibility is
    // checked and not their absence.
    for (const auto& button : app.screen()->otherAppButtons())
        EXPECT_FALSE(button->visible());
    ASSERT_TRUE(app.h->touchNamed("btnNext"));
    ASSERT_TRUE(MsgBox::visible());
    EXPECT_EQ(MsgBox::getInst().txtField()->text(), "Do you like this app?");
    const engine::Rect r = MsgBox::getInst().btnYes()->getBounds(nullptr);
    app.h->touch(r.x + r.width / 2, r.y + r.height / 2);
    EXPECT_FALSE(MsgBox::visible()) << "no rate question without a review page";
    EXPECT_TRUE(has(app.h->analytics().events(), "LIKE/LIKE"));
    EXPECT_TRUE(app.h->device().links.empty());
}

TEST(WorkoutFinishScreenTest, TheCardSavedFromTheDesktopSheetIsAPngOfItsSizeAndNeverOverwritten) {
    FinishApp app({});
    TempDir pictures;
    std::vector<std::string> links;
    // Replaces the recording share service with the desktop one, before anything is shared. Its
    // hooks point it at a temporary folder, record links instead of opening them, and hold the
    // clock at one instant.
    app.h->context().platform().setShare(std::make_unique<platform::ShareServiceDesktop>(
        platform::ShareServiceDesktop::Hooks{pictures.path(),
                                             [&](const std::string& url) {
                                                 links.push_back(url);
                                                 return true;
                                             },
                                             [](const std::string&) { return true; },
                                             [] { return std::time_t(1798000000); }}));
    app.finish(1, 40, 30, 2);
    // Drawn before sharing, as the measure for the size of the saved files.
    const platform::SharePicture expected = app.screen()->sprSelfie()->finalBitmapData();
    ASSERT_TRUE(app.h->touchNamed("btnCardShare"));
    ASSERT_TRUE(ShareSheet::visible());
    // Saves twice without the clock moving, so the time cannot tell the two files apart. Both have
    // to be there afterwards, which shows that the second did not replace the first.
    ASSERT_TRUE(app.h->touchNamed("shareSave"));
    ASSERT_TRUE(app.h->touchNamed("shareSave"));
    std::vector<std::filesystem::path> saved;
    // Pictures go into a folder "Tapdown" below the given one. The directory iterator throws if
    // that folder was never created, so a save that wrote nothing fails here.
    for (const auto& entry : std::filesystem::directory_iterator(pictures.path() / "Tapdown"))
        saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 2u);
    for (const auto& file : saved) {
        // Decoding the file proves that it is a readable image, not just that something was
        // written. The loaded surface belongs to the caller and is freed below.
        SDL_Surface* png = IMG_Load(file.c_str());
        ASSERT_NE(png, nullptr) << file;
        EXPECT_EQ(png->w, expected.width);
        EXPECT_EQ(png->h, expected.height);
        SDL_FreeSurface(png);
    }
    // The sheet has to tell the user where the picture went, so its status text is searched for
    // the full path of the folder.
    EXPECT_NE(ShareSheet::getInst().status()->text().find((pictures.path() / "Tapdown").string()), std::string::npos);
    EXPECT_TRUE(links.empty()); // nothing opened
}
