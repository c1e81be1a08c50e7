/*
 * Plays whole workouts on the booted app and checks what the user would hear, see and find stored:
 * spoken lines, counters, rests, pauses, keys and history. A test starts a planned workout in sets
 * or a freestyle one, then alternates touches or keys with simulated time and reads the engine,
 * the screen and the recorded sounds. Timing carries much of the meaning: in sets mode a touch
 * counts only when the trainer is back up, while freestyle accepts touches at any pace. The clock
 * stands still until the first counted touch. Listeners added to the shared engine are removed at
 * the end of the test that added them.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "GUI/MsgBox.h"
#include "GUI/PushupCounter.h"
#include "GUI/RepsProgressBar.h"
#include "GUI/RestTrainer.h"
#include "GUI/SetsPanel.h"
#include "GUI/SpecialTextField.h"
#include "GUI/TrainerClip.h"
#include "Screens/ScreenManager.h"
#include "Tapdown.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "platform/Keys.h"
#include "platform/Runtime.h"
#include "scenario/WorkoutFixture.h"
#include "support/FakeDevice.h"

namespace {

using Lines = std::vector<std::string>;

// A planned total whose first set has `size` repetitions.
int totalForFirstSet(int size) { return size == 1 ? 9 : size * 6; }

// Pushes one counted push-up in sets mode: the trainer needs its repetition time to be back up.
void pushCounted(WorkoutApp& app) {
    app.push();
    app.h->advance(1.6);
}

TEST(WorkoutScreenTest, SetsModeSpeaksTheEncouragementAtHalfAndCountsTheLastThreeDown) {
    struct Case {
        int setSize;
        std::vector<Lines> perPush; // voice lines begun by each push-up of the first set
    };
    // In the set of five the third push passes half and leaves two, so the encouragement and "2"
    // come together; in the set of ten half falls on the fifth push, clear of the countdown. The
    // push that ends a set says "rest" in place of a number.
    const Case cases[] = {
        {1, {{"rest"}}},
        {5, {{}, {"3"}, {"encourage", "2"}, {"1"}, {"rest"}}},
        {10, {{}, {}, {}, {}, {"encourage"}, {}, {"3"}, {"2"}, {"1"}, {"rest"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("set of " + std::to_string(c.setSize));
        WorkoutApp app(WorkoutApp::plan(totalForFirstSet(c.setSize)));
        ASSERT_TRUE(app.booted);
        ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
        ASSERT_EQ(app.engine().getTotalRepsInCurrSet(), c.setSize);
        for (size_t k = 0; k < c.perPush.size(); ++k) {
            const size_t from = app.mark();
            // Cleared for each push, so that a missing sound is reported against the push that
            // asked for it.
            app.log.clear();
            app.push();
            // Read before time moves on, so these are the lines begun by the touch itself.
            EXPECT_EQ(app.voiceSince(from), c.perPush[k]) << "push-up " << k + 1;
            // A line asked for but not packaged ("4") plays nothing: it shows only as a log line.
            EXPECT_FALSE(app.log.contains("no such sound file")) << "push-up " << k + 1;
            EXPECT_EQ(app.taps(from), 1) << "push-up " << k + 1;
            app.h->advance(1.6);
        }
        // The last wait of 1.6 s already belongs to the rest, which lasts 15 s and is still
        // running.
        EXPECT_TRUE(app.engine().isResting());
        // The counter shows the next set's full size as soon as a set is done.
        EXPECT_EQ(app.screen()->pushupCounter()->getNumPushups(), app.engine().getSetReps());
    }
}

TEST(WorkoutScreenTest, FreestyleSpeaksFirstCountsTensAndHundreds) {
    WorkoutApp app;
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_DYNAMIC));
    app.push(); // dismisses the freestyle help
    std::map<int, Lines> spoken;
    for (int n = 1; n <= 110; ++n) {
        const size_t from = app.mark();
        app.push();
        // The last count gets 3 s instead of 0.25 because no later push follows in whose window
        // its encouragement could be heard.
        app.h->advance(n == 110 ? 3.0 : 0.25);
        // Holds the lines begun from push n up to just before push n + 1, so a delayed line may be
        // filed under a later count.
        spoken[n] = app.voiceSince(from);
    }
    EXPECT_EQ(app.engine().getPushups(), 110);
    // An empty string means silence. Above a hundred just the tens are spoken: 110 begins with
    // "10".
    const std::map<int, std::string> first = {{1, "1"}, {2, "2"}, {3, "3"}, {4, ""}, {9, ""},
                                              {10, "10"}, {50, "50"}, {100, "100"}, {110, "10"}};
    for (const auto& [n, line] : first) {
        SCOPED_TRACE("count " + std::to_string(n));
        if (line.empty()) EXPECT_TRUE(spoken[n].empty());
        else {
            ASSERT_FALSE(spoken[n].empty());
            EXPECT_EQ(spoken[n].front(), line);
        }
    }
    // The encouragement follows 10 … 90 once the number has ended, but never a hundred.
    auto encouragedAfter = [&](int n) {
        // Searches nine counts, about 2.25 s at this pace: for 10 that is 10 to 18, which ends
        // before the next ten can add its own line.
        for (int k = n; k < n + 9 && k <= 110; ++k)
            for (const auto& l : spoken[k])
                if (l == "encourage") return true;
        return false;
    };
    EXPECT_TRUE(encouragedAfter(10));
    EXPECT_TRUE(encouragedAfter(90));
    EXPECT_FALSE(encouragedAfter(100));
    EXPECT_TRUE(encouragedAfter(110));
}

TEST(WorkoutScreenTest, ATouchBeforeTheTrainerIsBackUpIsTooFastAndChangesNothing) {
    // A total of 30 gives a first set of five, so the counter shows 4 after one push.
    WorkoutApp app(WorkoutApp::plan(30));
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
    auto screen = app.screen();
    app.push();
    EXPECT_EQ(screen->pushupCounter()->getNumPushups(), 4);
    EXPECT_TRUE(screen->pushupCounter()->visible());
    EXPECT_FALSE(app.engine().workoutPaused()) << "the clock starts with the first touch";
    app.h->advance(0.3);
    // The phase and its frame are kept to prove that the early touch neither restarts nor switches
    // the animation.
    const auto phase = screen->trainerClip()->currentPhase();
    const int frame = phase->currentFrame();
    const size_t from = app.mark();
    app.push(); // the trainer is still on its way up
    EXPECT_EQ(app.voiceSince(from), Lines{"tooFast"});
    EXPECT_EQ(app.taps(from), 0);
    EXPECT_EQ(screen->pushupCounter()->getNumPushups(), 4);
    EXPECT_EQ(app.engine().getCurrRep(), 1);
    EXPECT_EQ(screen->trainerClip()->currentPhase(), phase);
    EXPECT_GE(phase->currentFrame(), frame) << "the figure keeps its course";
    // With the 0.3 s above this makes the usual 1.6 s since the counted push; the refused touch
    // did not start the wait again.
    app.h->advance(1.3); // back at the top
    EXPECT_TRUE(screen->validToPush());
    // The gate was just seen to be open, so if the counter stays at 4, it is the place of the
    // touch that was refused.
    app.h->touch(app.w() / 2, app.ht() / 30); // on the repetition bar's row: no nose touch
    EXPECT_EQ(screen->pushupCounter()->getNumPushups(), 4);
    app.push();
    EXPECT_EQ(screen->pushupCounter()->getNumPushups(), 3);
}

TEST(WorkoutScreenTest, FreestylePaceIsTheMeanOfTheLastThreeShortIntervals) {
    // With the help marked as already shown, the first touch counts instead of closing the help.
    WorkoutApp app({}, {{"helpFreestyle", "1"}});
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_DYNAMIC));
    auto screen = app.screen();
    // Until real intervals are measured, the pace rests on three defaults of 1.5 s.
    EXPECT_EQ(screen->lastRepTimes(), (std::array<double, 3>{1.5, 1.5, 1.5}));
    app.push(); // only starts the measuring
    EXPECT_EQ(screen->lastRepTimes(), (std::array<double, 3>{1.5, 1.5, 1.5}));
    // Three measured gaps push out all three defaults, the oldest first.
    for (double gap : {1.0, 2.0, 3.0}) {
        app.h->advance(gap);
        app.push();
    }
    const auto near = [](std::array<double, 3> a, std::array<double, 3> b) {
        // Simulated time moves in steps, so the intervals are compared with a tolerance of 0.02 s.
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[size_t(i)] - b[size_t(i)]) > 0.02) return false;
        return true;
    };
    EXPECT_TRUE(near(screen->lastRepTimes(), {1.0, 2.0, 3.0}));
    app.h->advance(8.0); // a pause the pace ignores
    app.push();
    EXPECT_TRUE(near(screen->lastRepTimes(), {1.0, 2.0, 3.0}));
    const auto frames = screen->trainerClip()->mvcPushup()->numFrames();
    // The mean of 1, 2 and 3 is 2 s, and the clip plays at twice its frames per mean interval: one
    // run takes 1 s, half of a repetition.
    EXPECT_NEAR(screen->trainerClip()->mvcPushup()->fps(), 2.0 * frames / 2.0, 0.1);
    app.h->advance(0.5);
    app.push();
    // The new 0.5 s drops the oldest value, 1.0; the 8 s pause has left no trace in the window.
    EXPECT_TRUE(near(screen->lastRepTimes(), {2.0, 3.0, 0.5}));
    // Two touches 0.2 s apart both count.
    const int before = app.engine().getPushups();
    // No time has passed since the touch before it, and it still counts: freestyle has no gate.
    app.push();
    app.h->advance(0.2);
    app.push();
    EXPECT_EQ(app.engine().getPushups(), before + 2);
}

TEST(WorkoutScreenTest, ARestCountsDownAndTheNextSetStartsOnTime) {
    WorkoutApp app;
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT, "Ezo", 15));
    auto screen = app.screen();
    auto rest = RestTrainer::getInst();
    app.push(); // the whole first set: a rest begins
    ASSERT_TRUE(app.engine().isResting());
    EXPECT_FALSE(screen->nosePad()->touchable());
    // The full time is shown at once, before the first second has passed.
    EXPECT_EQ(rest->txtTime()->text(), "15");
    EXPECT_TRUE(app.overlay()->setsPanel()->visible());
    EXPECT_FALSE(app.overlay()->repsPanel()->visible());
    EXPECT_TRUE(app.h->showsText("Skip"));
    std::vector<std::string> shown;
    const size_t from = app.mark();
    // Fourteen of the fifteen seconds, so the last text seen is "1" and the rest is still on.
    for (int s = 0; s < 14; ++s) {
        app.h->advance(1.0);
        shown.push_back(rest->txtTime()->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"14", "13", "12", "11", "10", "9", "8", "7", "6", "5", "4", "3", "2",
                                                "1"}));
    const auto voice = app.voiceSince(from);
    // Other lines may be spoken earlier in the rest; just the last three have to be the countdown.
    const Lines countdown(voice.end() - 3, voice.end());
    EXPECT_EQ(countdown, (Lines{"3", "2", "1"}));
    // The fifteenth second ends the rest without a touch.
    app.h->advance(1.0);
    EXPECT_FALSE(app.engine().isResting());
    EXPECT_TRUE(screen->nosePad()->touchable());
    // Without a parent the rest trainer is off the display tree, so it is no longer drawn.
    EXPECT_EQ(rest->parent(), nullptr);
    EXPECT_TRUE(app.h->showsText("Stop"));
    EXPECT_TRUE(screen->validToPush()) << "the reset trainer lets the next touch count";
}

TEST(WorkoutScreenTest, SkippingARestStartsTheSetAndSaysTheSkipLineLast) {
    WorkoutApp app;
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
    app.push();
    ASSERT_TRUE(app.engine().isResting());
    int exerNext = 0;
    // The address of the counter serves as the owner key, by which the listener is removed below.
    // The engine outlives this scope, and the lambda refers to a local variable.
    app.engine().addEventListener(WorkoutManager::WORKOUT_NEXT_EXERCISE_EVENT, [&](auto&) { ++exerNext; }, &exerNext);
    const size_t from = app.mark();
    // During a rest the pause button acts as "Skip".
    ASSERT_TRUE(app.h->touchNamed("btnPause"));
    EXPECT_FALSE(app.engine().isResting());
    EXPECT_EQ(exerNext, 0);
    // Both lines begin within the same touch, so their order here is the order in which they were
    // asked for.
    EXPECT_EQ(app.voiceSince(from), (Lines{"exerciseStart", "skipRest"}));
    EXPECT_EQ(RestTrainer::getInst()->parent(), nullptr);
    EXPECT_TRUE(app.screen()->nosePad()->touchable());
    // Longer than the whole 15 s rest, so a countdown left running would have shown itself by now.
    app.h->advance(20);
    EXPECT_EQ(exerNext, 0) << "no rest runs out after a skip";
    app.engine().removeEventListenersOf(&exerNext);
}

TEST(WorkoutScreenTest, EachSetStartsWithItsLineAndTheLastSetWithItsOwn) {
    // Sets of 1, 1, 2, 1 and 4; each rest skipped at once.
    WorkoutApp app(WorkoutApp::plan(9));
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
    std::vector<std::string> starts;
    // Four of the five sets are done here; the fifth is left open so that its opening line can be
    // heard.
    for (int set = 0; set < 4; ++set) {
        for (int rep = 0; rep < app.engine().getTotalRepsInCurrSet(); ++rep)
            pushCounted(app);
        ASSERT_TRUE(app.engine().isResting()) << "set " << set + 1;
        const size_t from = app.mark();
        ASSERT_TRUE(app.h->touchNamed("btnPause"));
        const auto voice = app.voiceSince(from);
        // The skip line follows in the same touch, so the first entry is the one that belongs to
        // the set.
        starts.push_back(voice.empty() ? "(none)" : voice.front());
    }
    EXPECT_EQ(starts, (Lines{"exerciseStart", "exerciseStart", "exerciseStart", "lastSet"}));
    // The set index counts from zero: index 4 is the fifth and last set.
    EXPECT_EQ(app.engine().getCurrSet() + 1, app.engine().getTotalSets());
}

TEST(WorkoutScreenTest, PauseStopsTheClockAndResumeGoesOn) {
    WorkoutApp app;
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
    app.push();
    // Well inside the 15 s rest, so the next touch on the button skips and does not pause.
    app.h->advance(3.0);
    ASSERT_TRUE(app.h->touchNamed("btnPause")); // skips the rest
    EXPECT_FALSE(app.engine().isResting());
    app.h->advance(1.6);
    ASSERT_TRUE(app.h->touchNamed("btnPause")); // now pauses
    EXPECT_TRUE(app.overlay()->isPauseShown());
    EXPECT_TRUE(app.engine().workoutPaused());
    // Both values are taken while paused; the touch, the key and five more seconds must leave them
    // unchanged.
    const int ticks = app.engine().getTickCount();
    const int counter = app.screen()->pushupCounter()->getNumPushups();
    app.h->advance(1.1); // the play and stop buttons slide apart from the centre
    app.push();           // between them: the pause layer takes it
    app.h->key(platform::keys::SPACE);
    app.h->advance(5);
    EXPECT_EQ(app.engine().getTickCount(), ticks);
    EXPECT_EQ(app.screen()->pushupCounter()->getNumPushups(), counter);
    ASSERT_TRUE(app.h->touchNamed("btnPlay"));
    EXPECT_FALSE(app.overlay()->isPauseShown());
    EXPECT_FALSE(app.engine().workoutPaused());
}

TEST(WorkoutScreenTest, DeactivationDuringARestPausesItAndActivationContinues) {
    WorkoutApp app;
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT, "Ezo", 15));
    app.push();
    app.h->advance(5.0);
    // The seconds left are kept so that the rest can be compared with them after a long absence.
    const int left = app.engine().getRestTime();
    app.h->app().deactivate();
    EXPECT_TRUE(app.screen()->deactPause());
    // Twice the length of the whole rest: the countdown would have run out had it not been paused.
    app.h->advance(30.0);
    EXPECT_TRUE(app.engine().isResting());
    EXPECT_EQ(app.engine().getRestTime(), left);
    EXPECT_FALSE(app.overlay()->isPauseShown()) << "no pause layer for a deactivation";
    app.h->app().activate();
    EXPECT_FALSE(app.engine().workoutPaused());
    // The rest goes on from where it stood, so the seconds left plus a small margin end it.
    app.h->advance(double(left) + 0.1);
    EXPECT_FALSE(app.engine().isResting());
}

TEST(WorkoutScreenTest, AUserPausedWorkoutStaysPausedAcrossDeactivation) {
    WorkoutApp app;
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_DYNAMIC));
    app.push(); // help
    // Starts the clock. Before it the engine counts as paused anyway, and the check below would
    // prove nothing about the user's pause.
    app.push();
    ASSERT_TRUE(app.h->touchNamed("btnPause"));
    app.h->app().deactivate();
    app.h->app().activate();
    EXPECT_TRUE(app.engine().workoutPaused());
    // The pause was the user's and not the deactivation's, so the activation had nothing to
    // resume.
    EXPECT_FALSE(app.screen()->deactPause());
}

TEST(WorkoutScreenTest, TheLastPushupOfTheLastSetRecordsTheWorkoutAndAsksForTheFinish) {
    WorkoutApp app;
    ASSERT_TRUE(app.booted);
    // A rest of 2 s keeps the run through all five sets short.
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT, "Ezo", 2));
    bool finished = false;
    app.engine().addEventListener(WorkoutManager::WORKOUT_FINISHED_EVENT, [&](auto&) { finished = true; }, &finished);
    int touches = 0;
    // The cap of 30 ends the loop if touches keep being accepted but the workout does not finish;
    // nine are expected.
    while (!finished && touches < 30) {
        // The pad does not take touches during a rest, so the loop lets time pass there instead of
        // wasting a touch.
        if (app.screen()->nosePad()->touchable()) {
            pushCounted(app);
            ++touches;
        } else {
            app.h->advance(1.0);
        }
    }
    EXPECT_TRUE(finished);
    // Sets of 1, 1, 2, 1 and 4 add up to the planned nine.
    EXPECT_EQ(touches, 9);
    EXPECT_EQ(app.engine().getWorkoutPushups(), 9);
    // The plan has moved on from workout 0 to workout 1.
    EXPECT_EQ(app.h->pref("PROPERTY_CURR_WORKOUT"), "1");
    const auto records = WorkoutHistory::getInst().readHistory();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().id, 0);
    EXPECT_TRUE(records.front().isDone());
    EXPECT_EQ(records.front().pushups, 9);
    EXPECT_EQ(RestTrainer::getInst()->parent(), nullptr) << "no rest after the fifth set";
    EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::WORKOUT_FINISHED_SCREEN) << "the finish screen is shown";
    app.engine().removeEventListenersOf(&finished);
}

TEST(WorkoutScreenTest, FreestyleHelpComesOnceEverAndItsTouchDoesNotCount) {
    WorkoutApp app;
    ASSERT_TRUE(app.booted);
    // Marked before the start, since the opening line would be spoken while the screen opens.
    const size_t from = app.mark();
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_DYNAMIC));
    auto screen = app.screen();
    ASSERT_TRUE(screen->helpLayer());
    EXPECT_TRUE(app.h->showsText("In ‘Freestyle’ you do as many push ups as you like.\nThe trainer will keep up with "
                                 "you!"));
    const auto voice = app.voiceSince(from);
    EXPECT_EQ(std::count(voice.begin(), voice.end(), "exerciseStart"), 0) << voice.size();
    // Stored when the help appears, before the touch that closes it.
    EXPECT_EQ(app.h->pref("helpFreestyle"), "1");
    app.push();
    EXPECT_FALSE(screen->helpLayer());
    EXPECT_EQ(app.engine().getPushups(), 0);
    EXPECT_TRUE(app.engine().workoutPaused()) << "the help's touch does not start the clock";
    app.push();
    EXPECT_EQ(app.engine().getPushups(), 1);
    ASSERT_TRUE(app.h->touchNamed("btnPause"));
    ASSERT_TRUE(app.h->touchNamed("btnStop"));

    // A second freestyle workout: no help.
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_DYNAMIC));
    EXPECT_FALSE(app.screen()->helpLayer());
}

TEST(WorkoutScreenTest, PushKeysCountLikeANoseTouchAndAHeldKeyCountsOnce) {
    WorkoutApp app({}, {{"helpFreestyle", "1"}});
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_DYNAMIC));
    const int keys[] = {platform::keys::SPACE, platform::keys::RETURN, platform::keys::KP_ENTER,
                        platform::keys::PAGE_DOWN, platform::keys::RIGHT, platform::keys::GAMEPAD_SOUTH};
    int expected = 0;
    for (int key : keys) {
        app.h->key(key);
        // The macro evaluates its arguments once, so the increment inside it is sound.
        EXPECT_EQ(app.engine().getPushups(), ++expected) << std::hex << key;
        app.h->advance(0.3);
    }
    // Neither a letter nor the left arrow is a push key, so the count stays as it was.
    app.h->key('a');
    app.h->key(SDLK_LEFT);
    EXPECT_EQ(app.engine().getPushups(), expected);

    // Through the runtime as the window system delivers them: a repeat never counts.
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_SPACE;
    app.h->runtime().handle(down);
    down.key.repeat = 1;
    app.h->runtime().handle(down);
    app.h->runtime().handle(down);
    EXPECT_EQ(app.engine().getPushups(), expected + 1);
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    app.h->runtime().handle(pad);
    EXPECT_EQ(app.engine().getPushups(), expected + 2);
}

TEST(WorkoutScreenTest, KeysFollowTheGateInSetsModeAndIgnoreRests) {
    WorkoutApp app(WorkoutApp::plan(30));
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
    app.h->key(platform::keys::SPACE);
    EXPECT_EQ(app.engine().getCurrRep(), 1);
    const size_t from = app.mark();
    app.h->key(platform::keys::PAGE_DOWN);
    EXPECT_EQ(app.voiceSince(from), Lines{"tooFast"});
    // The refused key did not count: one push before and four here fill the set of five.
    for (int i = 0; i < 4; ++i) {
        app.h->advance(1.6);
        app.h->key(platform::keys::SPACE);
    }
    ASSERT_TRUE(app.engine().isResting());
    const int set = app.engine().getCurrSet();
    // A key in the rest must neither skip it nor count towards the next set.
    app.h->key(platform::keys::SPACE);
    EXPECT_TRUE(app.engine().isResting());
    EXPECT_EQ(app.engine().getCurrSet(), set);
    EXPECT_EQ(app.engine().getCurrRep(), 0);
}

TEST(WorkoutScreenTest, TheIdlePromptComesBetweenFiveAndSixSecondsOncePerPause) {
    WorkoutApp app(WorkoutApp::plan(30));
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
    // Far beyond the prompt's limit, yet the idle time does not run before the workout's clock
    // does.
    app.h->advance(10);
    EXPECT_FALSE(app.screen()->whatClip()) << "no ticks before the first touch";
    app.push();
    size_t from = app.mark();
    app.h->advance(4.9);
    EXPECT_TRUE(app.voiceSince(from).empty());
    // 6.1 s after the push in all, just past the upper end of the window.
    app.h->advance(1.2);
    auto voice = app.voiceSince(from);
    EXPECT_EQ(std::count(voice.begin(), voice.end(), "what"), 1);
    ASSERT_TRUE(app.screen()->whatClip());
    EXPECT_TRUE(app.screen()->whatClip()->parent());
    from = app.mark();
    app.h->advance(10);
    voice = app.voiceSince(from);
    EXPECT_EQ(std::count(voice.begin(), voice.end(), "what"), 0) << "once per pause";
    app.push();
    app.h->advance(0.5);
    // The clip object is kept after use; having no parent is what shows that it is hidden.
    EXPECT_FALSE(app.screen()->whatClip()->parent()) << "a counted push-up hides it";
}

TEST(WorkoutScreenTest, AFreestyleWorkoutIsStoredBeforeTheNextPlannedOne) {
    // The middle field is the time of completion: workout 0 has one and is done, 1 and 2 hold 0
    // and are open.
    WorkoutApp app("0%1700000000%9\n1%0%8\n2%0%9\n", {{"PROPERTY_CURR_WORKOUT", "1"}, {"helpFreestyle", "1"}});
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_DYNAMIC));
    for (int i = 0; i < 5; ++i) {
        app.push();
        app.h->advance(0.5);
    }
    ASSERT_TRUE(app.h->touchNamed("btnPause"));
    ASSERT_TRUE(app.h->touchNamed("btnStop"));
    const auto records = WorkoutHistory::getInst().readHistory();
    // Three records from the file and the new one, which stands between the last done workout and
    // the first open one.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].id, 0);
    EXPECT_EQ(records[1].id, WorkoutRecord::DYNAMIC_FLAG);
    EXPECT_EQ(records[1].pushups, 5);
    EXPECT_TRUE(records[1].isDone());
    EXPECT_EQ(records[2].id, 1);
    EXPECT_FALSE(records[2].isDone());
    EXPECT_EQ(app.h->pref("PROPERTY_CURR_WORKOUT"), "1") << "freestyle does not advance the plan";
}

TEST(WorkoutScreenTest, AMissingPushupAnimationGoesBackToTheMainScreenRecordingNothing) {
    WorkoutApp app;
    ASSERT_TRUE(app.booted);
    const std::string before = app.h->historyFile();
    auto& info = UserPrefsInfo::getInst();
    // Set up by hand, because start() would load the trainer first and the case would not arise.
    info.setSelectedTrainer("Mabe"); // never loaded
    info.setMode(WorkoutConsts::MODE_WORKOUT);
    info.setCurrWorkout(WorkoutHistory::getInst().readHistory().front());
    ScreenManager::showScreen(ScreenManager::WORKOUT_SCREEN);
    app.h->advance(0.5);
    EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::MAIN_SCREEN);
    EXPECT_TRUE(MsgBox::visible());
    EXPECT_TRUE(app.h->showsText("This trainer could not be loaded. Please choose another one."));
    EXPECT_FALSE(app.engine().isWorkoutRunning());
    // The history file must be the same to the last character, since no workout ever began.
    EXPECT_EQ(app.h->historyFile(), before);
    EXPECT_TRUE(app.log.contains("push-up animation of Mabe"));
}

} // namespace
