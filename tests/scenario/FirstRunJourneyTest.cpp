// The first run from empty storage: calibration, first plan, hand-over to the main screen, and the
// runs after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GUI/ControlBar.h"
#include "GUI/LocaleTextField.h"
#include "GUI/PushupCounter.h"
#include "Screens/HowToPushScreen.h"
#include "Screens/ScreenManager.h"
#include "Tapdown.h"
#include "Services/AssetHandler.h"
#include "engine/DisplayObjectContainer.h"
#include "engine/MovieClip.h"
#include "engine/Stage.h"
#include "engine/TextField.h"
#include "platform/FakeAudioPlayer.h"
#include "platform/Keys.h"
#include "support/AppHarness.h"
#include "support/TempDir.h"

namespace {
// A nose touch on the 1280x720 stage: anywhere but the bar's button.
constexpr float kNoseX = 640, kNoseY = 420;
// Start of the spoken files' paths. The checks compare full paths, so a voice in another language
// would fail them.
const std::string kVoice = "assets/snd/en_US/";

// Null until the calibration screen has been created, which lets a caller ask without touching
// getScreen too early. Tests that use the result directly must have booted into the calibration
// first.
std::shared_ptr<HowToPushScreen> howTo() {
    if (!ScreenManager::isCreated(ScreenManager::HOW_TO_SCREEN)) return nullptr;
    return std::dynamic_pointer_cast<HowToPushScreen>(ScreenManager::getScreen(ScreenManager::HOW_TO_SCREEN));
}

std::string title() { return ControlBar::getInst()->title()->text(); }

// Lists the paths in the order they were played, since the start or the last clear() of the audio
// player.
std::vector<std::string> played(AppHarness& h) {
    std::vector<std::string> out;
    for (const auto& play : h.audio().plays()) out.push_back(play.path);
    return out;
}

bool hasPlayed(AppHarness& h, const std::string& path) {
    const auto all = played(h);
    return std::find(all.begin(), all.end(), path) != all.end();
}

// rfind with position 0 matches only at the start of the string, so this keeps the events with
// that prefix, in their order.
std::vector<std::string> howToSteps(AppHarness& h) {
    std::vector<std::string> out;
    for (const auto& e : h.analytics().events())
        if (e.rfind("HOW_TO/", 0) == 0) out.push_back(e);
    return out;
}

// A missing field, or an object that is no text field, gives "(none)", so a comparison fails with
// a readable message and not on a null pointer.
std::string textOf(AppHarness& h, const std::string& name) {
    auto field = std::dynamic_pointer_cast<engine::TextField>(h.find(name));
    return field ? field->text() : "(none)";
}

// If the button is not there the ASSERT leaves this helper only: no time passes and the test goes
// on, so the following checks fail too.
void next(AppHarness& h, double wait = 1.0) {
    ASSERT_TRUE(h.touchNamed("btnNext"));
    h.advance(wait);
}

// The wait also follows the last touch, so several calls in a row keep the same spacing as one
// call with a larger count.
void nose(AppHarness& h, int times) {
    for (int i = 0; i < times; ++i) {
        h.touch(kNoseX, kNoseY);
        h.advance(1.5); // one repetition of the figure
    }
}

// Boot, wait for the illustrations and go through the three set-up pages to the loaded push-up scene.
void toTrialScene(AppHarness& h) {
    // Booted on storage with no finished set-up, the app starts at phase 0; three presses of Next
    // bring it to phase 3, where touches are counted.
    ASSERT_TRUE(h.boot());
    h.advance(1);
    for (int i = 0; i < 3; ++i) next(h);
}
} // namespace

TEST(FirstRunJourneyTest, EmptyStorageToFirstPlanAndMainScreen) {
    // Declared outside the block so that the folder outlives the first app. The end of the block
    // closes that app, and the second one then starts from what it stored.
    TempDir storage;
    {
        AppHarness h({.storage = storage.path()});
        ASSERT_TRUE(h.boot());
        ASSERT_EQ(ScreenManager::currScreenName(), ScreenManager::HOW_TO_SCREEN);
        h.advance(1);
        auto screen = howTo();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->phase(), 0);
        EXPECT_TRUE(h.find("pushEasy") && h.find("pushNormal"));
        EXPECT_TRUE(h.showsText("Ways you can do push ups"));
        EXPECT_TRUE(hasPlayed(h, kVoice + "help/0howUseApp.mp3"));

        struct Page {
            const char* title;
            const char* voice;
        };
        const Page pages[] = {{"Place a book on the floor.", "help/1putBookFloor.mp3"},
                              {"Place your phone horizontally on the book.", "help/2putPhoneOnBook.mp3"},
                              {"Do 3 push ups, touch the trainer with your nose", "help/3do3Pushups.mp3"}};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(pages[i].title);
            next(h);
            EXPECT_EQ(screen->phase(), i + 1);
            EXPECT_EQ(title(), pages[i].title);
            EXPECT_TRUE(hasPlayed(h, kVoice + pages[i].voice));
            h.back(); // does nothing during the calibration
            EXPECT_EQ(screen->phase(), i + 1);
            EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::HOW_TO_SCREEN);
        }
        ASSERT_TRUE(h.find("nosePad") && h.find("pushupCounter") && screen->trainerClip());
        EXPECT_FALSE(h.find("btnNext"));

        // Forgets the sounds of the set-up pages, so the list below holds just what the three
        // touches caused.
        h.audio().clear();
        nose(h, 3);
        // The first two touches speak their number. The third plays the touch click and then the
        // next instruction, without the spoken "3".
        EXPECT_EQ(played(h), (std::vector<std::string>{kVoice + "numbers/1.mp3", kVoice + "numbers/2.mp3",
                                                        "assets/snd/touch.mp3", kVoice + "help/4doAsMany.mp3"}));
        EXPECT_EQ(screen->phase(), 4);
        EXPECT_EQ(title(), "Continue doing as many as you can so we will understand your level.");
        EXPECT_EQ(ControlBar::getInst()->title()->color(), 0xFF0000u);

        // The count goes on from the three trial push-ups and does not start again, so the touches
        // here are the fourth to the eighth. Next appears at the sixth.
        for (int n = 4; n <= 8; ++n) {
            SCOPED_TRACE(n);
            nose(h, 1);
            EXPECT_EQ(textOf(h, "pushupCounterText"), std::to_string(n));
            EXPECT_EQ(bool(h.find("btnNext")), n >= 6);
        }

        next(h);
        EXPECT_EQ(screen->phase(), 5);
        EXPECT_TRUE(h.showsText("You did 8 pushups! Great!"));
        EXPECT_EQ(h.pref("maxPushups"), "8");
        // Seven plan lines numbered from 0, with the planned push-ups last. For a maximum of 8
        // they are 9, 8, 9, 10, 9, 10, 11, which is the maximum plus 1, 0, 1, 2, 1, 2 and 3.
        EXPECT_EQ(h.historyFile(), "0%0%9\n1%0%8\n2%0%9\n3%0%10\n4%0%9\n5%0%10\n6%0%11\n");
        EXPECT_FALSE(h.find("nosePad"));
        EXPECT_TRUE(h.find("goodJobTrainer"));
        nose(h, 1); // no longer counted
        EXPECT_EQ(screen->repsCounter(), 8);

        next(h, 0.5);
        EXPECT_EQ(screen->phase(), 6);
        EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::MAIN_SCREEN);
        EXPECT_EQ(h.pref("setupDone"), "1");
        // The whole list is compared, so a step reported twice, left out or out of order fails
        // here.
        EXPECT_EQ(howToSteps(h), (std::vector<std::string>{
                                     "HOW_TO/Step1_HowToPushUp", "HOW_TO/Step2_PlaceBook", "HOW_TO/Step3_PlacePhone",
                                     "HOW_TO/Step4_Do3PushUps", "HOW_TO/Step5_DoMaxPushUps",
                                     "HOW_TO/Step6_MaxPushUps: 8", "HOW_TO/Step6_ThumbsWorkoutReady",
                                     "HOW_TO/Step7_SetupDone"}));

        // The calibration stays drawn above the main screen, showing only the small thumbs-up.
        auto main = ScreenManager::getScreen(ScreenManager::MAIN_SCREEN);
        // Both screens must hang on the same parent, or their child indexes could not be compared.
        // The higher index is drawn on top.
        ASSERT_TRUE(main && main->parent() && screen->parent() == main->parent());
        EXPECT_GT(main->parent()->getChildIndex(screen.get()), main->parent()->getChildIndex(main.get()));
        auto thumbs = h.find("goodJobTrainer");
        ASSERT_TRUE(thumbs);
        const auto box = thumbs->getBounds(nullptr);
        // A third of the 720 stage height is 240, so the box reaches from y = 480 to the bottom
        // edge and touches the right edge, within one unit.
        EXPECT_NEAR(box.height, 720.0 / 3, 1);
        EXPECT_NEAR(box.right(), 1280, 1);
        EXPECT_NEAR(box.bottom(), 720, 1);
        EXPECT_FALSE(h.find("btnNext"));
        // A touch on the thumbs-up reaches the main screen beneath.
        auto hit = Tapdown::stage()->hitTest({box.x + box.width / 2, box.y + box.height / 2});
        // Hitting nothing passes as well; what must not happen is a hit on the calibration screen
        // or on something inside it.
        EXPECT_FALSE(hit && screen->contains(hit.get()));

        if (ScreenManager::isCreated(ScreenManager::MAIN_SCREEN)) {
            // The first four planned values from the history file above. The squares are numbered
            // from 0 but show their days from 1.
            const char* reps[] = {"9 Reps", "8 Reps", "9 Reps", "10 Reps"};
            for (int k = 0; k < 4; ++k) {
                const std::string square = "workoutSquare" + std::to_string(k);
                EXPECT_EQ(textOf(h, square + "Day"), "Day " + std::to_string(k + 1));
                EXPECT_EQ(textOf(h, square + "Reps"), reps[k]);
            }
        }
    }

    AppHarness again({.storage = storage.path()});
    ASSERT_TRUE(again.boot());
    // The second run lands on the main screen, which offers the reminders never offered before.
    EXPECT_EQ(ScreenManager::prevScreen(), ScreenManager::getScreen(ScreenManager::MAIN_SCREEN));
    EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::REMINDER_SCREEN);
    EXPECT_FALSE(ScreenManager::isCreated(ScreenManager::HOW_TO_SCREEN));
    // This app has its own event list, so an empty result means that no calibration step ran in
    // the second run.
    EXPECT_TRUE(howToSteps(again).empty());
}

TEST(FirstRunJourneyTest, SixTouchesStoreTheLeastMaximumAndPlanAsFromEight) {
    AppHarness h;
    toTrialScene(h);
    nose(h, 5);
    EXPECT_FALSE(h.find("btnNext")); // Next comes with the sixth touch only
    nose(h, 1);
    next(h);
    // The maximum is stored as done, 6, but the plan below is the same as for 8: it starts with 9,
    // where 6 + 1 would give 7.
    EXPECT_EQ(h.pref("maxPushups"), "6");
    EXPECT_EQ(h.historyFile(), "0%0%9\n1%0%8\n2%0%9\n3%0%10\n4%0%9\n5%0%10\n6%0%11\n");
    EXPECT_TRUE(h.showsText("You did 6 pushups! Great!"));
}

TEST(FirstRunJourneyTest, PushKeysCountInTheTrialAndTheMaximum) {
    AppHarness h;
    toTrialScene(h);
    h.key(platform::keys::SPACE);
    EXPECT_EQ(howTo()->repsCounter(), 1);
    h.key('x'); // not a push key
    EXPECT_EQ(howTo()->repsCounter(), 1);
    // One push by SPACE is already counted, so these six keys bring the count to 7. Time passes
    // before each key, as between two nose touches.
    for (int key : {platform::keys::RETURN, platform::keys::PAGE_DOWN, platform::keys::RIGHT, platform::keys::KP_ENTER,
                    platform::keys::GAMEPAD_SOUTH, platform::keys::SPACE}) {
        h.advance(1.5);
        h.key(key);
    }
    EXPECT_EQ(howTo()->repsCounter(), 7);
    EXPECT_EQ(howTo()->phase(), 4) << "the third one moved on to the maximum";
    next(h);
    EXPECT_EQ(h.pref("maxPushups"), "7");
    h.key(platform::keys::SPACE); // the result page no longer counts
    EXPECT_EQ(howTo()->repsCounter(), 7);
}

TEST(FirstRunJourneyTest, CalibrationInterruptedOnTheFirstRunStartsOverAndEndsOnTheRemindersScreen) {
    TempDir storage;
    {
        // Stops at phase 5, one press of Next before the set-up is finished. The storage then
        // holds a maximum and a plan, but the next start must still open the calibration at phase
        // 0.
        AppHarness first({.storage = storage.path()});
        toTrialScene(first);
        nose(first, 7);
        next(first); // phase 5 stores a maximum and a plan, then the app ends
        EXPECT_EQ(first.pref("maxPushups"), "7");
    }

    AppHarness h({.storage = storage.path()});
    ASSERT_TRUE(h.boot());
    ASSERT_EQ(ScreenManager::currScreenName(), ScreenManager::HOW_TO_SCREEN);
    auto screen = howTo();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->phase(), 0);
    // Whatever the reminders screen is, the main screen's offer must end on it.
    struct Reminders : Screen {
        void animateIn() override {}
    };
    // The test keeps the pointer and the registered function returns the same object, so its stage
    // can be checked at the end. It must be registered before the last Next, which leads to the
    // offer.
    auto reminders = std::make_shared<Reminders>();
    ScreenManager::registerScreen(ScreenManager::REMINDER_SCREEN, [reminders] { return reminders; });

    h.advance(1);
    for (int i = 0; i < 3; ++i) next(h);
    // Three trial push-ups and seven more make 10, which must replace the 7 stored by the
    // interrupted run.
    nose(h, 10);
    next(h);
    EXPECT_EQ(h.pref("maxPushups"), "10");
    // The same steps as in the plan from 8, now from 10: 10 + 1 = 11 first and 10 + 3 = 13 last.
    // No line of the earlier plan may remain.
    EXPECT_EQ(h.historyFile(), "0%0%11\n1%0%10\n2%0%11\n3%0%12\n4%0%11\n5%0%12\n6%0%13\n");
    next(h);

    EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::REMINDER_SCREEN);
    // An object has a stage only while it is attached to the display tree. The reminders screen
    // must be the one attached, with both the calibration and the main screen taken off.
    EXPECT_TRUE(reminders->stage());
    EXPECT_FALSE(screen->stage());
    EXPECT_FALSE(ScreenManager::getScreen(ScreenManager::MAIN_SCREEN)->stage());
    EXPECT_EQ(h.pref("setupDone"), "1");
    // Leaving the display gave Lunet's workout atlases back.
    EXPECT_FALSE(AssetHandler::getInst().isLoaded("LunetPushup"));
    EXPECT_FALSE(AssetHandler::getInst().isLoaded("LunetThumbs"));
}
