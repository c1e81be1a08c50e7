#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "GUI/RepsProgressBar.h"
#include "GUI/RestTrainer.h"
#include "GUI/SetsPanel.h"
#include "GUI/SpecialTextField.h"
#include "GUI/GUIButton.h"
#include "engine/AssetManager.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "platform/FakeAudioPlayer.h"
#include "scenario/WorkoutFixture.h"
#include "support/RecordingAnalytics.h"

namespace {

// Draws that pick rest animation `a`, `b`, stretch `s`, then `c`, `d` (indices into the lists).
std::function<double()> scripted(std::vector<double> values) {
    // The position sits behind a shared_ptr so that copies of the std::function go on in one
    // script instead of each starting again. After the last value it wraps to the first, and the
    // list must not be empty because of the remainder by its size.
    auto at = std::make_shared<size_t>(0);
    return [values = std::move(values), at] { return values[(*at)++ % values.size()]; };
}
double restPick(int i) { return (i + 0.5) / 4; }
double stretchPick(int i) { return (i + 0.5) / 5; }

// Runs a nine push-up workout (sets 1, 1, 2, 1, 4) until rest `n` (1-based) has just begun.
void toRest(WorkoutApp& app, int n) {
    int rests = 0;
    while (rests < n) {
        if (app.engine().isResting()) {
            app.h->touchNamed("btnPause"); // skip
            app.h->advance(0.1);
            continue;
        }
        app.push();
        if (app.engine().isResting()) ++rests;
        else app.h->advance(1.6);
    }
}

// Frames until the engine's rest has `left` seconds to go (that many ticks from its end).
void untilRestLeft(WorkoutApp& app, int left) {
    // The bound is 1200 frames, or 20 seconds, which covers the 15-second rests used here. A rest
    // that never ended would fail a later check instead of hanging the run.
    for (int i = 0; i < 60 * 20 && app.engine().isResting() && app.engine().getRestTime() > left; ++i)
        app.h->advance(1.0 / 60);
}

int stretchFile(const WorkoutApp& app, size_t from) {
    const auto& plays = app.h->audio().plays();
    for (size_t i = from; i < plays.size(); ++i) {
        const auto at = plays[i].path.find("stretching/stretch");
        // "stretching/stretch" is 18 characters long, so at + 18 is the digit behind it, and '3' -
        // '0' gives 3. The 0 returned below means that no such file was played, as stretches count
        // from 1.
        if (at != std::string::npos) return plays[i].path[at + 18] - '0';
    }
    return 0;
}

TEST(RestTrainerTest, TheStretchIsTheThirdRestAndFollowsHalfTimeAndTheLastSecond) {
    struct Case {
        int stretch; // index into the five stretches
        bool twoParts;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3, false}, Case{4, false}}) {
        SCOPED_TRACE("Stretch" + std::to_string(c.stretch + 1));
        WorkoutApp app;
        ASSERT_TRUE(app.booted);
        RestTrainer::setRandom(scripted({restPick(0), restPick(1), stretchPick(c.stretch), restPick(2), restPick(3)}));
        ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT, "Ezo", 15));
        auto rest = RestTrainer::getInst();
        EXPECT_EQ(rest->sequence(),
                  (std::vector<std::string>{"Water", "Watch", "Stretch" + std::to_string(c.stretch + 1), "Thumbs", "OK"}));
        toRest(app, 2);
        EXPECT_EQ(rest->restClip(), "Watch");
        EXPECT_FALSE(rest->isStretch());
        app.h->touchNamed("btnPause");
        const size_t from = app.mark();
        toRest(app, 1);
        app.h->advance(0.05);
        ASSERT_EQ(rest->restClip(), rest->stretchInfo().name);
        EXPECT_TRUE(rest->isStretch());
        EXPECT_EQ(stretchFile(app, from), c.stretch + 1);
        const auto& info = rest->stretchInfo();
        const int total = int(AssetHandler::getInst().getTrainerTextures(info.name).size());
        ASSERT_GT(total, 0);
        ASSERT_TRUE(rest->trainerClip());
        EXPECT_EQ(rest->trainerClip()->numFrames(), c.twoParts ? info.firstPause : total);

        untilRestLeft(app, 9); // six ticks: still the first part
        EXPECT_EQ(rest->trainerClip()->numFrames(), c.twoParts ? info.firstPause : total);
        const size_t half = app.mark();
        untilRestLeft(app, 8); // the seventh tick is half of 15
        EXPECT_EQ(rest->trainerClip()->numFrames(), c.twoParts ? info.secondPause - info.firstPause : total);
        // Said now, or once the instruction has ended.
        const auto voice = app.voiceSince(half);
        EXPECT_EQ(std::count(voice.begin(), voice.end(), "sides") + (rest->sidesWaiting() ? 1 : 0), c.twoParts ? 1 : 0);

        const auto firstTexture = rest->trainerClip()->frameTexture(0);
        const auto lastTexture = rest->trainerClip()->frameTexture(rest->trainerClip()->numFrames() - 1);
        untilRestLeft(app, 1); // the fourteenth tick: one second left
        if (c.twoParts) {
            EXPECT_EQ(rest->trainerClip()->numFrames(), total - info.secondPause);
        } else {
            EXPECT_TRUE(rest->ending());
            EXPECT_EQ(rest->trainerClip()->frameTexture(0), lastTexture) << "played backwards";
            EXPECT_EQ(rest->trainerClip()->frameTexture(rest->trainerClip()->numFrames() - 1), firstTexture);
        }
        untilRestLeft(app, 0);
        EXPECT_FALSE(app.engine().isResting());
        EXPECT_EQ(rest->parent(), nullptr);
    }
}

// The half-time "switch sides" never cuts the stretch instruction off, whatever the rest's length: it waits for
// the instruction's end (the fake player ends each file after its real length), and is left out when the
// countdown would cut it off in turn.
TEST(RestTrainerTest, SwitchSidesWaitsForTheStretchInstructionToEnd) {
    struct Case {
        int stretch; // the two-part stretches
        int restTime;
        int sidesSaid; // -1: either, as the rest's start falls between two ticks
    };
    const Case cases[] = {{0, 5, 0},  {1, 5, 0},  {0, 10, -1}, {1, 10, -1},
                          {0, 15, 1}, {1, 15, 1}, {0, 30, 1},  {1, 30, 1}};
    for (const Case c : cases) {
        SCOPED_TRACE("Stretch" + std::to_string(c.stretch + 1) + ", " + std::to_string(c.restTime) + " s");
        WorkoutApp app;
        ASSERT_TRUE(app.booted);
        RestTrainer::setRandom(scripted({restPick(0), restPick(1), stretchPick(c.stretch), restPick(2), restPick(3)}));
        ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT, "Ezo", c.restTime));
        toRest(app, 2);
        app.h->touchNamed("btnPause");
        const size_t from = app.mark();
        toRest(app, 1);
        ASSERT_TRUE(RestTrainer::getInst()->isStretch());
        for (int i = 0; i < (c.restTime + 2) * 60 && app.engine().isResting(); ++i)
            app.h->advance(1.0 / 60);
        ASSERT_FALSE(app.engine().isResting());

        const auto& plays = app.h->audio().plays();
        const platform::FakeAudioPlayer::Play* instruction = nullptr;
        const platform::FakeAudioPlayer::Play* sides = nullptr;
        std::optional<double> countdown; // when the rest's first spoken number began
        for (size_t i = from; i < plays.size(); ++i) {
            const auto& play = plays[i];
            if (play.path.find("/stretching/") != std::string::npos) instruction = &play;
            if (play.path.find("/sides/") != std::string::npos) sides = &play;
            if (instruction && play.path.find("/numbers/") != std::string::npos && !countdown)
                countdown = play.startedAt;
        }
        ASSERT_TRUE(instruction);
        ASSERT_TRUE(countdown);
        // Said to its end, or cut by the countdown in a rest too short for it.
        if (!instruction->completed) {
            ASSERT_TRUE(instruction->stoppedAt);
            EXPECT_DOUBLE_EQ(*instruction->stoppedAt, *countdown) << "cut off before the countdown";
        }
        if (c.sidesSaid >= 0) {
            EXPECT_EQ(sides != nullptr, c.sidesSaid == 1);
        }
        if (sides) {
            EXPECT_TRUE(instruction->completed);
            EXPECT_GE(sides->startedAt, instruction->endsAt() - 1e-9);
            EXPECT_LE(sides->endsAt(), *countdown + 1e-9) << "sides cut off by the countdown";
        }
    }
}

// Ezo's workout animations as the asset handler holds them: loaded, or "~Kind" while being read.
std::set<std::string> held() {
    auto& assets = AssetHandler::getInst();
    std::set<std::string> out;
    std::vector<std::string> kinds(AssetHandler::WORKOUT_KINDS.begin(), AssetHandler::WORKOUT_KINDS.end());
    kinds.push_back("Finish");
    for (const auto& kind : kinds) {
        if (assets.isLoading("Ezo" + kind)) out.insert("~" + kind);
        else if (assets.isLoaded("Ezo" + kind)) out.insert(kind);
    }
    return out;
}

// A workout holds the push-ups and what is on show or comes next: the first rest's animation before the first
// set, each later one read during the set before its rest and released when that rest ends (kept when the next
// rest shows it again), the finish read during the last set instead of a fifth rest.
TEST(RestTrainerTest, EachRestHoldsItsOwnAnimationReadDuringTheSetBeforeIt) {
    struct Case {
        std::vector<double> draws;
        // Held when the first set can start, then at the start of sets 2 to 5, then a second into them.
        std::vector<std::set<std::string>> atStart, settled;
    };
    const Case cases[] = {
        {{restPick(0), restPick(1), stretchPick(2), restPick(2), restPick(3)},
         {{"Pushup", "Water"}, {"Pushup", "~Watch"}, {"Pushup", "~Stretch3"}, {"Pushup", "~Thumbs"}, {"Pushup", "~Finish"}},
         {{"Pushup", "Water"}, {"Pushup", "Watch"}, {"Pushup", "Stretch3"}, {"Pushup", "Thumbs"}, {"Pushup", "Finish"}}},
        // Repeats stay loaded; the fifth draw is never read, even when it repeats the fourth.
        {{restPick(0), restPick(0), stretchPick(0), restPick(3), restPick(3)},
         {{"Pushup", "Water"}, {"Pushup", "Water"}, {"Pushup", "~Stretch1"}, {"Pushup", "~OK"}, {"Pushup", "~Finish"}},
         {{"Pushup", "Water"}, {"Pushup", "Water"}, {"Pushup", "Stretch1"}, {"Pushup", "OK"}, {"Pushup", "Finish"}}},
    };
    for (const auto& c : cases) {
        WorkoutApp app;
        ASSERT_TRUE(app.booted);
        RestTrainer::setRandom(scripted(c.draws));
        ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT, "Ezo", 15));
        auto rest = RestTrainer::getInst();
        SCOPED_TRACE(rest->sequence()[0] + " " + rest->sequence()[1] + " " + rest->sequence()[2] + " " +
                     rest->sequence()[3] + " " + rest->sequence()[4]);
        EXPECT_EQ(held(), c.atStart[0]);
        toRest(app, 1);
        for (int set = 2; set <= 5; ++set) {
            SCOPED_TRACE("set " + std::to_string(set));
            ASSERT_TRUE(app.engine().isResting());
            app.h->advance(0.5);
            ASSERT_TRUE(rest->trainerClip()) << "rest " << set - 1 << " shows its animation at once";
            EXPECT_EQ(held(), c.settled[size_t(set - 2)]) << "the rest holds what it shows";
            ASSERT_TRUE(app.h->touchNamed("btnPause")); // skip: the next set starts
            EXPECT_EQ(held(), c.atStart[size_t(set - 1)]);
            app.h->advance(1.0);
            EXPECT_EQ(held(), c.settled[size_t(set - 1)]);
            for (int i = 0; i < 20 && app.engine().isWorkoutRunning() && !app.engine().isResting(); ++i) {
                app.push();
                app.h->advance(1.6);
            }
        }
        for (int i = 0; i < 600 && ScreenManager::currScreenName() != ScreenManager::WORKOUT_FINISHED_SCREEN; ++i)
            app.h->advance(1.0 / 60);
        ASSERT_EQ(ScreenManager::currScreenName(), ScreenManager::WORKOUT_FINISHED_SCREEN);
        EXPECT_EQ(held(), (std::set<std::string>{"Finish"}));
    }
}

// Stopped before its last set, a workout reads the finish then, with the spinner on show meanwhile.
TEST(RestTrainerTest, AWorkoutStoppedEarlyReadsTheFinishBehindTheSpinner) {
    WorkoutApp app;
    ASSERT_TRUE(app.booted);
    RestTrainer::setRandom(scripted({restPick(0), restPick(1), stretchPick(0), restPick(2), restPick(3)}));
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT, "Ezo", 15));
    toRest(app, 1);
    app.h->touchNamed("btnPause"); // skip; set 2 reads the next rest
    app.h->advance(1.0);
    ASSERT_TRUE(app.h->touchNamed("btnPause"));
    app.h->advance(1.0);
    ASSERT_TRUE(app.h->touchNamed("btnStop"));
    EXPECT_EQ(held(), (std::set<std::string>{"Pushup", "~Finish"}));
    EXPECT_TRUE(Loader::getInst()->stage());
    for (int i = 0; i < 600 && ScreenManager::currScreenName() != ScreenManager::WORKOUT_FINISHED_SCREEN; ++i)
        app.h->advance(1.0 / 60);
    ASSERT_EQ(ScreenManager::currScreenName(), ScreenManager::WORKOUT_FINISHED_SCREEN);
    EXPECT_FALSE(Loader::getInst()->stage());
    EXPECT_EQ(held(), (std::set<std::string>{"Finish"}));
}

TEST(RestTrainerTest, EveryAnimationComesUpOverManyWorkouts) {
    WorkoutApp app;
    ASSERT_TRUE(app.booted);
    auto rest = RestTrainer::getInst();
    std::set<std::string> rests, stretches;
    // With even draws a given stretch would stay away 200 times with a chance of 0.8^200, about
    // 4e-20, so a missing name points to the drawing and not to bad luck.
    for (int i = 0; i < 200; ++i) {
        rest->reset();
        ASSERT_EQ(rest->sequence().size(), 5u);
        // Position 2 is kept for the stretch. The other four are drawn from the rest animations
        // and may repeat.
        for (size_t k : {0u, 1u, 3u, 4u}) rests.insert(rest->sequence()[k]);
        stretches.insert(rest->sequence()[2]);
        EXPECT_EQ(rest->sequence()[2], rest->stretchInfo().name);
    }
    EXPECT_EQ(rests, (std::set<std::string>{"Water", "Watch", "Thumbs", "OK"}));
    EXPECT_EQ(stretches, (std::set<std::string>{"Stretch1", "Stretch2", "Stretch3", "Stretch4", "Stretch5"}));
}

TEST(RestTrainerTest, AShortRestSpeaksItsWholeLengthAndTheCountdownTakesTheTrainersColour) {
    struct Case {
        std::string trainer;
        int restTime;
        uint32_t color;
        std::vector<std::string> atStart;
    };
    // The digits are dark on every trainer; the trainer's own colour glows around them.
    const Case cases[] = {{"Ezo", 3, 0xF07A22, {"rest", "3"}},
                          {"Mabe", 2, 0xE03C8C, {"rest", "2"}},
                          {"Telm", 15, 0xFFD23A, {"rest"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trainer);
        WorkoutApp app;
        ASSERT_TRUE(app.booted);
        RestTrainer::setRandom(scripted({restPick(0), restPick(0), stretchPick(0), restPick(0), restPick(0)}));
        ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT, c.trainer, c.restTime));
        const size_t from = app.mark();
        app.push();
        auto rest = RestTrainer::getInst();
        EXPECT_EQ(rest->txtTime()->text(), std::to_string(c.restTime));
        EXPECT_EQ(rest->txtTime()->glowColor(), c.color);
        EXPECT_EQ(rest->txtTime()->outlineColor(), WorkoutConsts::NUMBER_RIM);
        EXPECT_EQ(app.voiceSince(from), c.atStart);
    }
}

// The countdown and the voice never wait for a rest's animation: a rest that begins before its atlas is read shows
// the countdown over the backdrop, and on arrival fades in the part that is due by then; in the last second
// nothing starts that the next set would cut off at once.
TEST(RestTrainerTest, ARestWhoseAnimationIsLateShowsTheCountdownAndFadesInWhatIsDueOnArrival) {
    enum class Part { None, Whole, First, Second };
    struct Case {
        int rest; // 2: "Watch", 3: the two-part "Stretch1"
        std::vector<std::string> before; // engine events that come before the atlas
        Part shown;
    };
    const Case cases[] = {{2, {}, Part::Whole},
                          {2, {WorkoutManager::WORKOUT_HALF_REST_EVENT}, Part::Whole},
                          {2, {WorkoutManager::WORKOUT_1_SEC_REST_EVENT}, Part::None},
                          {3, {}, Part::First},
                          {3, {WorkoutManager::WORKOUT_HALF_REST_EVENT}, Part::Second},
                          {3, {WorkoutManager::WORKOUT_HALF_REST_EVENT, WorkoutManager::WORKOUT_1_SEC_REST_EVENT},
                           Part::None}};
    for (const auto& c : cases) {
        std::string early;
        for (const auto& event : c.before) early += " " + event;
        SCOPED_TRACE("rest " + std::to_string(c.rest) + ", before the atlas:" + early);
        WorkoutApp app;
        ASSERT_TRUE(app.booted);
        RestTrainer::setRandom(scripted({restPick(0), restPick(1), stretchPick(0), restPick(2), restPick(3)}));
        ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT, "Ezo", 15));
        auto rest = RestTrainer::getInst();
        const std::string kind = rest->sequence()[size_t(c.rest - 1)];
        toRest(app, c.rest - 1);
        app.h->touchNamed("btnPause");
        app.h->advance(1.0);
        auto& assets = AssetHandler::getInst();
        ASSERT_TRUE(assets.isLoaded("Ezo" + kind)) << "read during the set";
        const int total = int(assets.getTextures("Ezo" + kind).size());
        // As if the read were slower than the set: not there when the rest begins.
        assets.disposeTrainerAtlas("Ezo", kind);
        const size_t from = app.mark();
        toRest(app, 1);
        ASSERT_EQ(rest->restClip(), kind);
        EXPECT_FALSE(rest->trainerClip());
        EXPECT_TRUE(assets.isLoading("Ezo" + kind));
        EXPECT_EQ(rest->txtTime()->text(), "15");
        EXPECT_EQ(app.voiceSince(from).back(), c.rest == 3 ? "stretching" : "rest") << "said at once";
        for (const auto& event : c.before) app.engine().dispatchEventWith(event);
        for (int i = 0; i < 120 && !assets.isLoaded("Ezo" + kind); ++i) app.h->advance(1.0 / 60);
        ASSERT_TRUE(assets.isLoaded("Ezo" + kind));
        EXPECT_TRUE(app.h->find("restBackdrop")) << "the push-up figure stays hidden";
        const auto& info = rest->stretchInfo();
        if (c.shown == Part::None) {
            EXPECT_FALSE(rest->trainerClip());
            continue;
        }
        ASSERT_TRUE(rest->trainerClip());
        const int frames = c.shown == Part::Whole   ? total
                           : c.shown == Part::First ? info.firstPause
                                                    : info.secondPause - info.firstPause;
        EXPECT_EQ(rest->trainerClip()->numFrames(), frames);
        EXPECT_EQ(rest->trainerClip()->frameTexture(0),
                  assets.getTextures("Ezo" + kind)[size_t(c.shown == Part::Second ? info.firstPause : 0)]);
        EXPECT_LT(rest->trainerClip()->alpha(), 0.5f) << "fades in";
        app.h->advance(0.35);
        EXPECT_FLOAT_EQ(rest->trainerClip()->alpha(), 1.0f);
        EXPECT_TRUE(rest->trainerClip()->isPlaying() || rest->trainerClip()->isComplete());
        EXPECT_EQ(rest->txtTime()->text(), std::to_string(app.engine().getRestTime()));
        if (c.rest != 2) continue;
        // Ends as a rest read in time does: played back towards the start in the last second, 3-2-1 said.
        const auto first = rest->trainerClip()->frameTexture(0);
        untilRestLeft(app, 1);
        EXPECT_TRUE(rest->ending());
        EXPECT_EQ(rest->trainerClip()->frameTexture(rest->trainerClip()->numFrames() - 1), first);
        untilRestLeft(app, 0);
        const auto voice = app.voiceSince(from);
        const std::vector<std::string> countdown = {"3", "2", "1"};
        EXPECT_NE(std::search(voice.begin(), voice.end(), countdown.begin(), countdown.end()), voice.end());
    }
}

TEST(RestTrainerTest, SkippingDuringTheStretchRemovesItAtOnceAndTheNextWorkoutDrawsAgain) {
    WorkoutApp app;
    ASSERT_TRUE(app.booted);
    // Ten values for two workouts of five draws each. The second sequence comes out as OK, OK,
    // Stretch5, OK, OK only if the first workout took exactly five.
    RestTrainer::setRandom(scripted({restPick(0), restPick(1), stretchPick(0), restPick(2), restPick(3), restPick(3),
                                     restPick(3), stretchPick(4), restPick(3), restPick(3)}));
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT, "Ezo", 15));
    toRest(app, 3);
    auto rest = RestTrainer::getInst();
    ASSERT_TRUE(rest->isStretch());
    // Goes past the change at the seventh second, so the skip hits the second part of the stretch.
    app.h->advance(8.0);
    ASSERT_TRUE(app.h->touchNamed("btnPause"));
    EXPECT_EQ(rest->parent(), nullptr);
    EXPECT_FALSE(app.engine().isResting());
    // Outside a rest the same button pauses the workout, and Stop is pressed from there.
    ASSERT_TRUE(app.h->touchNamed("btnPause"));
    ASSERT_TRUE(app.h->touchNamed("btnStop"));
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT, "Ezo", 15));
    EXPECT_EQ(rest->sequence(), (std::vector<std::string>{"OK", "OK", "Stretch5", "OK", "OK"}));
    EXPECT_EQ(rest->setNum(), 0);
}

// A replay on the virtual clock shows the same rests each time it runs, as its screenshots must.
TEST(RestTrainerTest, VirtualTimeRunsDrawTheSameRestsEveryTime) {
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        WorkoutApp app;
        ASSERT_TRUE(app.booted);
        ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT, "Ezo", 15));
        auto rest = RestTrainer::getInst();
        std::vector<std::string> draws = rest->sequence();
        for (int workout = 0; workout < 3; ++workout) {
            rest->reset();
            draws.insert(draws.end(), rest->sequence().begin(), rest->sequence().end());
        }
        runs.push_back(draws);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(WorkoutOverlayTest, TheRepetitionBarLightsOneSegmentAPushupAndTheStripCoversDoneSets) {
    WorkoutApp app(WorkoutApp::plan(60)); // sets 10, 10, 15, 8, 17
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
    auto overlay = app.overlay();
    auto bar = overlay->repsPanel();
    EXPECT_TRUE(bar->visible());
    EXPECT_FALSE(overlay->setsPanel()->visible());
    ASSERT_EQ(bar->numReps(), 10);
    // Counts the segments at nearly full opacity; the margin allows for small float errors.
    auto lit = [&] {
        int n = 0;
        for (int i = 0; i < bar->numReps(); ++i) n += bar->segments()[size_t(i)]->alpha() > 0.99f;
        return n;
    };
    for (int k = 0; k < 3; ++k) {
        app.push();
        app.h->advance(1.6);
    }
    EXPECT_EQ(lit(), 3);
    EXPECT_GT(bar->segments()[2]->alpha(), 0.99f);
    EXPECT_LT(bar->segments()[3]->alpha(), 0.01f);
    for (int k = 3; k < 10; ++k) {
        app.push();
        // The tenth push-up ends the set, and the shorter wait puts the checks early in the rest
        // that follows.
        app.h->advance(k == 9 ? 1.1 : 1.6);
    }
    EXPECT_EQ(lit(), 10);
    auto strip = overlay->setsPanel();
    EXPECT_TRUE(strip->visible());
    EXPECT_FALSE(bar->visible());
    // The right edge of the strip must meet the start of the second column, so that just the
    // finished set is covered.
    EXPECT_NEAR(strip->strip()->x() + strip->strip()->width(), strip->columnX(1), 1.0);
    EXPECT_EQ(strip->numbers()[0]->color(), 0xFFFFFFu);
    EXPECT_EQ(strip->numbers()[1]->color(), 0x000000u);
    EXPECT_EQ(strip->numbers()[0]->text(), "10");
    EXPECT_EQ(strip->numbers()[2]->text(), "15");
    EXPECT_FALSE(overlay->btnSelfie()->visible()) << "no camera, no selfie button";
    const auto events = app.h->analytics().events();
    // Ten push-ups give ten reports. The one that completes the set already carries the next set's
    // number, hence nine and one.
    EXPECT_EQ(std::count(events.begin(), events.end(), "WORKOUT/SetNum =0"), 9);
    EXPECT_EQ(std::count(events.begin(), events.end(), "WORKOUT/SetNum =1"), 1);
}

TEST(WorkoutOverlayTest, ThePoolOfSegmentsOnlyGrowsAndIndicesPastTheSetsAreIgnored) {
    WorkoutApp app;
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
    auto overlay = app.overlay();
    auto bar = overlay->repsPanel();
    // Even a count of 0 leaves one segment in the bar.
    overlay->setNumReps(0);
    EXPECT_EQ(bar->numReps(), 1);
    EXPECT_EQ(bar->numChildren(), 2); // the row and one segment
    overlay->setNumReps(20);
    overlay->setNumReps(12);
    // The pool keeps the 20 segments made for the larger set, but only 12 stay in the display: the
    // row and 12 segments are 13 children.
    EXPECT_EQ(bar->segments().size(), 20u);
    EXPECT_EQ(bar->numChildren(), 13);
    const float gap = float(Standards::MARGIN()) / 2;
    const auto& last = bar->segments()[11];
    EXPECT_NEAR(last->x() + last->width() + gap, Standards::WIDTH(), 1.0);
    auto strip = overlay->setsPanel();
    overlay->setProgress(2, 0);
    app.h->advance(1.0);
    const float x = strip->strip()->x();
    // The five sets have indices 0 to 4, so 5 must leave both the strip and prevSet as they were.
    overlay->setProgress(5, 0);
    app.h->advance(1.0);
    EXPECT_EQ(strip->strip()->x(), x);
    EXPECT_EQ(strip->prevSet(), 2);
}

} // namespace
