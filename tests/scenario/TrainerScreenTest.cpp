/*
 * Drives the trainer screen the way a user does, by touches and elapsed time, and checks the
 * figure, voice, preferences, loaded atlases and layout that result. A test builds a TrainerApp
 * from a preference map, asserts that it booted, opens the screen through the Start Workout
 * button, and only then presses arrows or GO. Time moves only when the harness is advanced, so
 * checks placed right after a press see the state before another frame runs. Two notions of the
 * chosen trainer run through the tests: the current selection, which follows the arrows, and the
 * stored "lastTrainer", which changes only with GO. Clips are compared by their texture objects,
 * and loaded animations are looked up in the shared AssetHandler.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Exercising/WorkoutConsts.h"
#include "GUI/CommonAssets.h"
#include "GUI/ControlBar.h"
#include "GUI/GUIButton.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MsgBox.h"
#include "GUI/SquareButton.h"
#include "Preferences/UserPrefsInfo.h"
#include "Screens/MainScreen.h"
#include "Screens/ScreenManager.h"
#include "Screens/TrainerScreen.h"
#include "Services/AssetHandler.h"
#include "Services/Backer.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/TextField.h"
#include "platform/FakeAudioPlayer.h"
#include "platform/Log.h"
#include "support/AppHarness.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Seven rows written as the history file before the app starts. One test compares the file with
// this text byte for byte afterwards, so any write to the history in between shows up.
constexpr const char* kPlan = "0%0%6\n1%0%7\n2%0%7\n3%0%8\n4%0%9\n5%0%9\n6%0%10\n";
constexpr const char* kVoice = "assets/snd/en_US/trainer/";

// Deliberately leaves out "lastTrainer": the first-showing test needs it absent, and tests that
// want a particular start add it to their own copy.
std::map<std::string, std::string> landedPrefs() {
    return {{"setupDone", "1"},  {"RunCount", "1"},    {"offeredReminders", "1"}, {"PROPERTY_CURR_WORKOUT", "0"},
            {"REST_TIME", "45"}, {"maxPushups", "10"}, {"Language", "en_US"}};
}

// The app started on our own storage (and package, when given), up to the main screen.
struct TrainerApp {
    // Declared before the harness so that it is destroyed after it: members go in reverse order,
    // and the folder has to outlive the app that was started on it.
    TempDir storage;
    platform::LogCapture log;
    std::unique_ptr<AppHarness> h;
    // The constructor keeps the result of boot here because a fatal gtest assertion cannot be used
    // in a constructor. Each test asserts it before doing anything else.
    bool booted = false;

    explicit TrainerApp(const std::map<std::string, std::string>& prefs, const fs::path& installDir = {},
                        const std::string& language = "en_US", int width = 960, int height = 540) {
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [k, v] : prefs)
            doc[k] = v;
        // The stream is a temporary, so it is flushed and closed at the end of this statement.
        // Both files are therefore complete on disk before boot runs below.
        std::ofstream(storage.path() / "UserPrefs.json") << doc.dump(2);
        std::ofstream(storage.path() / "WorkoutHistory.his") << kPlan;
        AppHarness::Options options;
        options.storage = storage.path();
        options.installDir = installDir;
        options.language = language;
        options.width = width;
        options.height = height;
        h = std::make_unique<AppHarness>(options);
        // Boot comes last: the storage files and all the options have to be in place when the app
        // starts.
        booted = h->boot();
    }

    // Start Workout on the main screen, then on until the trainer's idle loop plays.
    bool openTrainerScreen() {
        // The Start Workout button fades in after the main screen appears, so time has to pass
        // before it is touched. The same wait serves tests that come back to the main screen and
        // open the trainer again.
        h->advance(1.1);
        if (!h->touchNamed("btnStartWorkout")) return false;
        // Gives the change of screen at most 600 frames of 1/60 s, which is 10 seconds, and stops
        // as soon as the trainer screen is current. Running out is no error here; the return value
        // below reports it.
        for (int i = 0; i < 600 && ScreenManager::currScreenName() != "trainer"; ++i)
            h->advance(1.0 / 60);
        h->advance(0.2);
        // The name of the screen alone is not enough: callers go on to dereference the trainer
        // clip, so it has to exist as well.
        return ScreenManager::currScreenName() == "trainer" && screen()->trainerClip();
    }
    // Looks the screen up anew on each call. The cast gives null if the registered screen is of
    // another type, and the helpers below dereference the result unchecked, so they belong after a
    // successful openTrainerScreen.
    std::shared_ptr<TrainerScreen> screen() const {
        return std::dynamic_pointer_cast<TrainerScreen>(ScreenManager::getScreen(ScreenManager::TRAINER_SCREEN));
    }
    // Touches the centre of the object's current bounds instead of calling its handler, so the
    // press takes the same route as a finger. The position is read at the moment of the press,
    // which matters for objects that slide.
    void press(const engine::DisplayObject& o) {
        const auto b = o.getBounds(nullptr);
        h->touch(b.x + b.width / 2, b.y + b.height / 2);
    }
    void right() { press(*screen()->btnArrowRight()); }
    void left() { press(*screen()->btnArrowLeft()); }
    void go() { press(*ControlBar::getInst()->nextButton()); }
    std::string name() const { return screen()->txtTrainerName()->text(); }
    // Lists the voice clips that really played, oldest first. Other sounds and failed plays are
    // left out, so back() is the latest thing the trainer said.
    std::vector<std::string> voice() const {
        std::vector<std::string> out;
        for (const auto& p : h->audio().plays())
            if (p.voice && !p.failed) out.push_back(p.path);
        return out;
    }
    // How often the workout screen was shown (its screen views).
    long workoutShowings() const {
        const auto screens = h->analytics().screens();
        return std::count(screens.begin(), screens.end(), ScreenManager::WORKOUT_SCREEN);
    }
    std::vector<std::string> events(const std::string& category) const {
        std::vector<std::string> out;
        // rfind with position 0 matches only at the start of the text. With the slash added,
        // "TrainerSelect" finds "TrainerSelect/Kestin" but not a category that merely begins with
        // the same letters.
        for (const auto& e : h->analytics().events())
            if (e.rfind(category + "/", 0) == 0) out.push_back(e);
        return out;
    }
    // Every trainer clip on the screen (the figure on show, and a morph on its way).
    int clipsOnScreen() const {
        int n = 0;
        // Counts direct children only. A result of 1 means the idle figure and a morph are not
        // drawn on top of each other.
        for (const auto& child : screen()->children())
            if (std::dynamic_pointer_cast<engine::MovieClip>(child)) ++n;
        return n;
    }
    // Tests the condition before each frame and once more at the end, so a condition that already
    // holds costs no time and one met on the last frame still counts. The default limit is about
    // 600 frames.
    bool runUntil(const std::function<bool()>& done, double limit = 10) {
        for (double t = 0; t < limit && !done(); t += 1.0 / 60)
            h->advance(1.0 / 60);
        return done();
    }
};

std::vector<std::shared_ptr<engine::Texture>> frames(const std::string& animation) {
    return AssetHandler::getInst().getTextures(animation);
}

// Collects the clip's textures in playing order. Comparing two such lists compares pointers, so a
// test passes only if the clip shows the very textures the AssetHandler gives out, not merely
// similar pictures.
std::vector<std::shared_ptr<engine::Texture>> framesOf(const engine::MovieClip& clip) {
    std::vector<std::shared_ptr<engine::Texture>> out;
    for (int i = 0; i < clip.numFrames(); ++i)
        out.push_back(clip.frameTexture(i));
    return out;
}

// The idle loop there and back: A B C C B A.
std::vector<std::shared_ptr<engine::Texture>> thereAndBack(std::vector<std::shared_ptr<engine::Texture>> v) {
    // The reversed half is copied first, because inserting a vector's own elements into itself
    // would read through iterators that the insertion invalidates.
    const auto back = std::vector<std::shared_ptr<engine::Texture>>(v.rbegin(), v.rend());
    v.insert(v.end(), back.begin(), back.end());
    return v;
}

std::vector<std::shared_ptr<engine::Texture>> reversed(const std::vector<std::shared_ptr<engine::Texture>>& v) {
    return {v.rbegin(), v.rend()};
}

// Gives the neighbour a number of places away in the trainer order, wrapping at both ends. The
// name has to be one of TRAINERS_ARR, and a step may go back by at most six, or the index would
// turn negative.
std::string stepFrom(const std::string& trainer, int by) {
    const auto& names = WorkoutConsts::TRAINERS_ARR;
    const auto at = std::find(names.begin(), names.end(), trainer) - names.begin();
    // Adding 6 keeps the left side of % from going negative: one left of index 0 is (0 - 1 + 6) %
    // 6 = 5, and one right of index 5 is (5 + 1 + 6) % 6 = 0.
    return names[size_t((at + by + 6) % 6)];
}

bool packaged(const std::string& relative) {
    return fs::exists(TestPlatform::packageDir() / relative);
}

struct TrainerScreenTest : ::testing::Test {
    void SetUp() override {
        // One picture and one trainer atlas stand for the whole set of built assets. Skipping in
        // SetUp keeps the test body from running, so a checkout without assets reports skipped
        // tests instead of failures.
        if (!packaged("assets/iconArrowLeft.png") || !packaged("assets/trainers/Ezo/EzoIdle_0.xml"))
            GTEST_SKIP() << "the package has no pictures or trainer atlases (assets not built)";
    }
};

TEST_F(TrainerScreenTest, FirstShowingIsEzoBreathingThereAndBack) {
    auto prefs = landedPrefs(); // no "lastTrainer" stored yet
    TrainerApp app(prefs);
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.openTrainerScreen());
    auto screen = app.screen();
    EXPECT_EQ(screen->selectedTrainer(), "Ezo");
    // The selection in memory already names Ezo although the preference file holds no trainer.
    EXPECT_EQ(UserPrefsInfo::getInst().getSelectedTrainer(), "Ezo");
    EXPECT_EQ(app.name(), "Ezo");
    const auto clip = screen->trainerClip();
    // Equal lengths and equal order are both checked here: an idle animation of n pictures has to
    // give a clip of 2n frames.
    EXPECT_EQ(framesOf(*clip), thereAndBack(frames("EzoIdle")));
    EXPECT_FLOAT_EQ(clip->fps(), TrainerScreen::IDLE_FPS);
    EXPECT_TRUE(clip->loop());
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(screen->backdrop()->vertexColor(0), CommonAssets::TRAINER_BACKDROP);
    EXPECT_TRUE(app.h->showsText("Choose Your Trainer"));
    EXPECT_EQ(ControlBar::getInst()->nextButton()->txtField->text(), "GO");
    ASSERT_FALSE(app.voice().empty());
    EXPECT_EQ(app.voice().back(), "assets/snd/en_US/trainer/choose.mp3");
    // The arrows: a sixth of the width each, at mid height, near the edges.
    const float w = 960, h = 540;
    for (const auto& arrow : {screen->btnArrowLeft(), screen->btnArrowRight()}) {
        const auto b = arrow->getBounds(nullptr);
        EXPECT_NEAR(b.width, w / 6, 1.0f);
        EXPECT_NEAR(b.y + b.height / 2, h / 2, 1.0f);
    }
    EXPECT_LT(screen->btnArrowLeft()->getBounds(nullptr).x, w / 10);
    EXPECT_GT(screen->btnArrowRight()->getBounds(nullptr).right(), w * 0.9f);
}

// One walk through the trainers: the stored trainer it starts from, the direction, and how many
// presses follow. The text only labels a failure.
struct StepCase {
    const char* what;
    const char* start;
    bool right;
    int steps;
};

// Each case starts its own app, then follows the expected trainer in `on` beside the real screen.
// Every press is checked twice: at once, while the morph plays, and a second later, when the new
// idle loop has taken over.
TEST_F(TrainerScreenTest, EveryArrowStepMorphsAndSpeaksTheNewNameAndSixStepsComeBack) {
    const StepCase cases[] = {{"six right steps from Ezo", "Ezo", true, 6},
                              {"six left steps from Ezo (first: Ezo's morph backwards, to Telm)", "Ezo", false, 6},
                              {"right from Telm: Ezo's morph forwards", "Telm", true, 1},
                              {"left from Kestin", "Kestin", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto prefs = landedPrefs();
        prefs["lastTrainer"] = c.start;
        TrainerApp app(prefs);
        ASSERT_TRUE(app.booted);
        ASSERT_TRUE(app.openTrainerScreen());
        auto screen = app.screen();
        std::string on = c.start;
        for (int i = 0; i < c.steps; ++i) {
            const std::string departing = on;
            on = stepFrom(on, c.right ? 1 : -1);
            SCOPED_TRACE(departing + " -> " + on);
            c.right ? app.right() : app.left();
            EXPECT_EQ(screen->selectedTrainer(), on);
            // The preferences object follows every step in memory, while the stored value read at
            // the end of the case does not.
            EXPECT_EQ(UserPrefsInfo::getInst().getSelectedTrainer(), on);
            // The arriving trainer's morph forwards, or the departing one's backwards.
            ASSERT_TRUE(screen->morphClip());
            // One morph serves both directions between two neighbours. Right from Ezo to Mabe
            // plays MabeMorph forwards; left from Mabe to Ezo plays the same MabeMorph backwards.
            const auto morph = frames((c.right ? on : departing) + "Morph");
            // Without this, an animation that failed to load could compare as two empty lists and
            // pass.
            ASSERT_FALSE(morph.empty());
            EXPECT_EQ(framesOf(*screen->morphClip()), c.right ? morph : reversed(morph));
            EXPECT_FLOAT_EQ(screen->morphClip()->fps(), TrainerScreen::MORPH_FPS);
            EXPECT_FALSE(screen->morphClip()->loop());
            EXPECT_EQ(app.clipsOnScreen(), 1) << "the figure on show gives way to the morph";
            // The name is spoken at once; the name text waits for the idle loop.
            ASSERT_FALSE(app.voice().empty());
            EXPECT_EQ(app.voice().back(), kVoice + on + ".mp3");
            EXPECT_EQ(app.name(), departing);

            // A second is long enough for the morph to end, after which the morph clip has to be
            // gone and a trainer clip back in its place.
            app.h->advance(1.0);
            EXPECT_FALSE(screen->morphClip());
            ASSERT_TRUE(screen->trainerClip());
            EXPECT_EQ(framesOf(*screen->trainerClip()), thereAndBack(frames(on + "Idle")));
            EXPECT_EQ(app.name(), on);
            EXPECT_EQ(screen->backdrop()->vertexColor(0), CommonAssets::TRAINER_BACKDROP);
            EXPECT_EQ(app.clipsOnScreen(), 1);
        }
        // Only the six-step cases walk the full circle; the single steps end on a neighbour.
        if (c.steps == 6) {
            EXPECT_EQ(on, c.start);
        }
        // Arrow steps store nothing.
        EXPECT_EQ(app.h->pref("lastTrainer"), c.start);
    }
}

// Three presses, 0.2 s apart, each land while the morph before is still playing. The steps must
// not be queued or dropped: Ezo to Mabe, to Kestin, and back to Mabe.
TEST_F(TrainerScreenTest, PressesDuringAMorphEachStepAndTheLastChoiceStays) {
    TrainerApp app(landedPrefs());
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.openTrainerScreen());
    auto screen = app.screen();
    app.right(); // Mabe
    app.h->advance(0.2);
    app.right(); // Kestin
    app.h->advance(0.2);
    app.left(); // Mabe again, through Kestin's morph backwards
    EXPECT_EQ(framesOf(*screen->morphClip()), reversed(frames("KestinMorph")));
    const auto voice = app.voice();
    // Guards the iterator arithmetic below, which would step before the start of a shorter list.
    // Only the last three entries are compared because the opening line was spoken before them.
    ASSERT_GE(voice.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(voice.end() - 3, voice.end()),
              (std::vector<std::string>{kVoice + std::string("Mabe.mp3"), kVoice + std::string("Kestin.mp3"),
                                        kVoice + std::string("Mabe.mp3")}));
    // Long enough for the last morph to end. A leftover from one of the interrupted morphs would
    // show as a wrong name or a second clip.
    app.h->advance(1.5);
    EXPECT_EQ(screen->selectedTrainer(), "Mabe");
    EXPECT_EQ(app.name(), "Mabe");
    EXPECT_EQ(framesOf(*screen->trainerClip()), thereAndBack(frames("MabeIdle")));
    EXPECT_EQ(app.clipsOnScreen(), 1);
}

TEST_F(TrainerScreenTest, BackAfterArrowStepsKeepsTheStoredTrainer) {
    auto prefs = landedPrefs();
    prefs["lastTrainer"] = "Lunet";
    TrainerApp app(prefs);
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.openTrainerScreen());
    // From Lunet, one step right is Dovka and the second is Telm. The wait after the second press
    // is short, so that leaving happens in mid-morph.
    app.right();
    app.h->advance(0.3);
    app.right();
    app.h->advance(0.2);
    EXPECT_EQ(app.screen()->selectedTrainer(), "Telm");
    // Leaving in the middle of a morph: nothing goes on playing off screen.
    app.h->back();
    EXPECT_EQ(ScreenManager::currScreenName(), "main");
    // Time runs on after leaving, so that a morph which still finished in the background would get
    // the chance to put up a new figure.
    app.h->advance(1.0);
    EXPECT_FALSE(app.screen()->morphClip());
    EXPECT_FALSE(app.screen()->trainerClip());
    EXPECT_EQ(app.h->pref("lastTrainer"), "Lunet");
    // Opening again has to start from the stored trainer and not from Telm, the last one shown;
    // the selection in memory is set back as well.
    ASSERT_TRUE(app.openTrainerScreen());
    EXPECT_EQ(app.screen()->selectedTrainer(), "Lunet");
    EXPECT_EQ(app.name(), "Lunet");
    EXPECT_EQ(UserPrefsInfo::getInst().getSelectedTrainer(), "Lunet");
    EXPECT_EQ(app.workoutShowings(), 0);
}

// Follows one GO from the press to the workout screen and then to the next showing. The screen
// pointer is kept throughout, so the later checks look at the same object being put back in order.
TEST_F(TrainerScreenTest, GoIsTakenOnceStoresAtOnceIgnoresArrowsAndHandsOverToTheWorkout) {
    TrainerApp app(landedPrefs());
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.openTrainerScreen());
    auto screen = app.screen();
    app.right();
    app.h->advance(0.2);
    app.right(); // Kestin, its morph still playing when GO comes
    app.go();
    // No time passes between the two presses, so the second comes before any frame could have
    // reacted to the first.
    app.go();
    // At once: stored, reported once, confirmed by voice; the back key and the arrows do nothing now.
    EXPECT_EQ(app.h->pref("lastTrainer"), "Kestin");
    // Comparing the whole list, not just its last entry, also proves that the second press
    // reported nothing and that the arrow steps before it were not reported.
    EXPECT_EQ(app.events("TrainerSelect"), (std::vector<std::string>{"TrainerSelect/Kestin"}));
    EXPECT_EQ(app.voice().back(), "assets/snd/en_US/trainer/letsGo.mp3");
    EXPECT_TRUE(screen->okWorking());
    EXPECT_FALSE(Backer::getInst().hasCallback());
    app.right();
    app.left();
    app.h->back();
    EXPECT_EQ(screen->selectedTrainer(), "Kestin");
    EXPECT_EQ(UserPrefsInfo::getInst().getSelectedTrainer(), "Kestin");
    EXPECT_EQ(ScreenManager::currScreenName(), "trainer");

    // The cheer, once, at 25 frames a second, while the name and arrows slide away and the bar fades.
    ASSERT_TRUE(app.runUntil([&] { return screen->trainerClip() && !screen->trainerClip()->loop(); }));
    EXPECT_EQ(framesOf(*screen->trainerClip()), frames("KestinSelect"));
    EXPECT_FLOAT_EQ(screen->trainerClip()->fps(), TrainerScreen::SELECT_FPS);
    EXPECT_FALSE(screen->morphClip());
    EXPECT_EQ(app.clipsOnScreen(), 1);
    // Ezo was left two steps ago and Kestin's morph is over, so neither atlas may stay in memory
    // during the cheer.
    EXPECT_FALSE(AssetHandler::getInst().isLoaded("EzoIdle"));
    EXPECT_FALSE(AssetHandler::getInst().isLoaded("KestinMorph"));
    app.h->advance(0.55);
    // The group with the name and arrows has moved down by 540, the full height of this app, which
    // puts it just off the screen.
    EXPECT_NEAR(screen->sprGUI()->y(), 540.0f, 0.5f);
    EXPECT_FLOAT_EQ(ControlBar::getInst()->alpha(), 0.0f);
    // A further press where the button was, now that the bar has faded out. The event count near
    // the end shows that it had no effect.
    app.go();

    ASSERT_TRUE(app.runUntil([&] { return app.workoutShowings() > 0; }));
    // The extra second leaves room for a second change of screen to happen, so that the count of
    // exactly one means something.
    app.h->advance(1.0);
    EXPECT_EQ(app.workoutShowings(), 1);
    EXPECT_EQ(ScreenManager::currScreenName(), "workout");
    EXPECT_FALSE(screen->okWorking());
    // The atlases change hands here: the push-up pages are held for the workout, and those of the
    // cheer are released.
    EXPECT_TRUE(AssetHandler::getInst().isLoaded("KestinPushup"));
    EXPECT_FALSE(AssetHandler::getInst().isLoaded("KestinSelect"));
    EXPECT_EQ(app.events("TrainerSelect").size(), 1u);
    EXPECT_EQ(UserPrefsInfo::getInst().getSelectedTrainer(), "Kestin");

    // The next showing starts over from the stored trainer, with everything back in place.
    ScreenManager::showScreen(ScreenManager::TRAINER_SCREEN);
    app.h->advance(0.6);
    EXPECT_EQ(screen->selectedTrainer(), "Kestin");
    EXPECT_FLOAT_EQ(screen->sprGUI()->y(), 0.0f);
    EXPECT_FLOAT_EQ(ControlBar::getInst()->alpha(), 1.0f);
    EXPECT_TRUE(Backer::getInst().hasCallback());
}

// ---- What the screens hold -------------------------------------------------------------------------

// The trainers' idle and morph animations that are loaded now, e.g. {"EzoIdle", "MabeMorph"}.
std::set<std::string> heldIdlesAndMorphs() {
    std::set<std::string> out;
    for (const char* trainer : WorkoutConsts::TRAINERS_ARR)
        for (const char* kind : {"Idle", "Morph"})
            if (AssetHandler::getInst().isLoaded(std::string(trainer) + kind)) out.insert(std::string(trainer) + kind);
    return out;
}

TEST_F(TrainerScreenTest, TheMainScreenHoldsOnlyTheIdleLoopTheTrainerScreenOpensWith) {
    auto prefs = landedPrefs();
    prefs["lastTrainer"] = "Lunet";
    TrainerApp app(prefs);
    ASSERT_TRUE(app.booted);
    app.h->advance(1.5); // the Start Workout button fades in, then the idle loop is read
    EXPECT_TRUE(MainScreen::trainerReady());
    EXPECT_EQ(heldIdlesAndMorphs(), (std::set<std::string>{"LunetIdle"}));

    // Back from the trainer screen after steps to other trainers: theirs go, the stored one's idle stays.
    ASSERT_TRUE(app.openTrainerScreen());
    app.right();
    // Each step gets a full second, so the screen settles on the new trainer and has a chance to
    // load that trainer's own animations before going on.
    app.h->advance(1.0);
    app.right();
    app.h->advance(1.0);
    EXPECT_EQ(app.screen()->selectedTrainer(), "Telm");
    app.h->back();
    ASSERT_EQ(ScreenManager::currScreenName(), "main");
    // The same wait as at the start, which gives the main screen time to read its idle loop again
    // if it needs to.
    app.h->advance(1.5);
    EXPECT_EQ(heldIdlesAndMorphs(), (std::set<std::string>{"LunetIdle"}));
}

// One press and what has to be loaded once its morph is over. `held` is the complete set of idles
// and morphs, not a minimum.
struct HoldCase {
    const char* what;
    bool right;
    const char* onShow;
    std::set<std::string> held;
};

// The rule is three animations at rest: the shown trainer's idle, the same trainer's morph for a
// step left, and the right neighbour's morph for a step right. For Telm, whose right neighbour is
// Ezo, that gives TelmIdle, TelmMorph and EzoMorph.
TEST_F(TrainerScreenTest, TheTrainerScreenHoldsItsTrainerAndTheMorphsItsArrowsLeadTo) {
    TrainerApp app(landedPrefs()); // Ezo first
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.openTrainerScreen());
    // Left from Ezo plays Ezo's morph backwards, right plays Mabe's forwards: both are there at once.
    EXPECT_EQ(heldIdlesAndMorphs(), (std::set<std::string>{"EzoIdle", "EzoMorph", "MabeMorph"}));
    const HoldCase steps[] = {
        {"right to Mabe", true, "Mabe", {"MabeIdle", "MabeMorph", "KestinMorph"}},
        {"right to Kestin", true, "Kestin", {"KestinIdle", "KestinMorph", "LunetMorph"}},
        {"left back to Mabe", false, "Mabe", {"MabeIdle", "MabeMorph", "KestinMorph"}},
        {"left to Ezo", false, "Ezo", {"EzoIdle", "EzoMorph", "MabeMorph"}},
        {"left round to Telm", false, "Telm", {"TelmIdle", "TelmMorph", "EzoMorph"}},
        {"right round to Ezo", true, "Ezo", {"EzoIdle", "EzoMorph", "MabeMorph"}},
    };
    // The steps share one app and each starts where the last one ended, so their order in the
    // table matters.
    for (const auto& c : steps) {
        SCOPED_TRACE(c.what);
        c.right ? app.right() : app.left();
        // The morph starts at once: it was read before the press.
        ASSERT_TRUE(app.screen()->morphClip());
        app.h->advance(1.0);
        EXPECT_EQ(app.name(), c.onShow);
        EXPECT_EQ(heldIdlesAndMorphs(), c.held);
    }
    // GO lets every idle and morph go.
    app.go();
    ASSERT_TRUE(app.runUntil([&] { return app.workoutShowings() > 0; }));
    EXPECT_TRUE(heldIdlesAndMorphs().empty());
}

// The package with one trainer's push-up pages taken away (everything else linked to the real one).
struct PackageWithout {
    TempDir dir;
    explicit PackageWithout(const std::string& trainer, const std::string& animation) {
        // The underscore limits the match to this animation's own pages, such as EzoPushup_0.xml;
        // another animation whose name merely starts the same way is kept.
        link(TestPlatform::packageDir(), dir.path(), "assets/trainers/" + trainer, animation + "_");
    }
    // A folder is linked, a file copied: the image loader follows no link to a picture.
    static void mirror(const fs::directory_entry& entry, const fs::path& to) {
        if (entry.is_regular_file()) fs::copy_file(entry.path(), to);
        else fs::create_symlink(entry.path(), to);
    }
    // Mirrors `from` into `to`, every entry except the folders on the way to `keepOut` and the
    // files in it whose names begin with `drop`.
    static void link(const fs::path& from, const fs::path& to, const fs::path& keepOut, const std::string& drop) {
        fs::create_directories(to);
        const fs::path first = keepOut.empty() ? fs::path() : *keepOut.begin();
        // Takes one folder off the front of the path for the next level: "assets/trainers/Ezo"
        // becomes "trainers/Ezo", then "Ezo".
        fs::path rest = keepOut.empty() ? fs::path() : keepOut.lexically_relative(first);
        // Relative to itself, the last folder gives "." and not an empty path. It has to be
        // cleared, because an empty keepOut is what tells the next level to filter files; with "."
        // nothing would match and everything would be mirrored.
        if (rest == ".") rest.clear();
        for (const auto& entry : fs::directory_iterator(from)) {
            const auto name = entry.path().filename();
            if (keepOut.empty()) {
                if (name.string().rfind(drop, 0) != 0) mirror(entry, to / name);
            } else if (name == first) {
                // Folders on the way are created for real and walked into. Linking them whole
                // would bring in the very files that are to be left out.
                link(entry.path(), to / name, rest, drop);
            } else {
                mirror(entry, to / name);
            }
        }
    }
};

TEST_F(TrainerScreenTest, AMissingWorkoutAnimationTellsTheUserAndGoesBackToTheMainScreen) {
    PackageWithout package("Ezo", "EzoPushup");
    // These two checks are about the made-up package itself: the push-up pages are gone while the
    // cheer is still there, so GO gets as far as the cheer before the load fails.
    ASSERT_FALSE(fs::exists(package.dir.path() / "assets/trainers/Ezo/EzoPushup_0.xml"));
    ASSERT_TRUE(fs::exists(package.dir.path() / "assets/trainers/Ezo/EzoSelect_0.xml"));
    TrainerApp app(landedPrefs(), package.dir.path());
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.openTrainerScreen());
    app.go();
    ASSERT_TRUE(app.runUntil([&] { return ScreenManager::currScreenName() == "main"; }));
    app.h->advance(0.5);
    EXPECT_EQ(app.workoutShowings(), 0);
    EXPECT_TRUE(MsgBox::visible());
    EXPECT_TRUE(app.h->showsText("This trainer could not be loaded. Please choose another one."));
    const auto& lines = app.log.lines();
    // Exactly one line: the failure has to be logged, but not again on every frame.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("no push-up animation of Ezo") != std::string::npos; }),
        1);
    // The flag set by GO has to be cleared on this way out too, since the screen is used again for
    // the next try.
    EXPECT_FALSE(app.screen()->okWorking());
    EXPECT_FALSE(AssetHandler::getInst().isLoaded("EzoSelect"));
    // Nothing was recorded: the plan is as it was.
    EXPECT_EQ(app.h->historyFile(), kPlan);

    // The box answered, the user can start again.
    const auto ok = MsgBox::getInst().btnYes()->getBounds(nullptr);
    app.h->touch(ok.x + ok.width / 2, ok.y + ok.height / 2);
    EXPECT_FALSE(MsgBox::visible());
    ASSERT_TRUE(app.openTrainerScreen());
    EXPECT_FALSE(app.screen()->okWorking());
}

// ---- Screenshots and layout facts ------------------------------------------------------------------

struct ShotCase {
    const char* language;
    int width, height;
};

// Checks the left, right and lower edges of the drawn text against its box, with half a pixel
// allowed for rounding. The box starts at 0, and the field's name and text are added to a failure
// so that the language at fault can be seen.
void expectTextFits(engine::TextField& t) {
    const auto r = t.textBounds();
    EXPECT_GE(r.x, -0.5f) << t.name() << ": " << t.text();
    EXPECT_LE(r.x + r.width, t.boxWidth() + 0.5f) << t.name() << ": " << t.text();
    EXPECT_LE(r.y + r.height, t.boxHeight() + 0.5f) << t.name() << ": " << t.text();
}

// Shows the screen in three languages at two sizes, checks positions at each stage and saves four
// pictures per case. The idle figure's bounds are the reference that the morph and the cheer are
// measured against.
TEST_F(TrainerScreenTest, ScreenshotsOfTheIdleTheMorphAndTheCheer) {
    const ShotCase cases[] = {{"en_US", 960, 540},   {"en_US", 2048, 1152}, {"he_IL", 960, 540},
                              {"he_IL", 2048, 1152}, {"ja_JP", 960, 540},   {"ja_JP", 2048, 1152}};
    const fs::path out = fs::path(TAPDOWN_TEST_OUTPUT_DIR) / "screens";
    for (const auto& c : cases) {
        // Gives names such as trainer_he_IL_2048x1152, so no case overwrites the pictures of
        // another.
        const std::string tag =
            std::string("trainer_") + c.language + "_" + std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(tag);
        auto prefs = landedPrefs();
        // The language goes in both as a stored preference and as the harness's own option, so the
        // two agree.
        prefs["Language"] = c.language;
        prefs["lastTrainer"] = "Lunet";
        TrainerApp app(prefs, {}, c.language, c.width, c.height);
        ASSERT_TRUE(app.booted);
        ASSERT_TRUE(app.openTrainerScreen());
        app.h->advance(0.6);
        auto screen = app.screen();
        // The arrows, the name and the GO button may pass the left, right and lower edges by one
        // pixel at most, which allows for rounding.
        const engine::Rect whole{0, 0, float(c.width), float(c.height)};
        for (const auto& o : std::vector<std::shared_ptr<engine::DisplayObject>>{
                 screen->btnArrowLeft(), screen->btnArrowRight(), screen->txtTrainerName(),
                 ControlBar::getInst()->nextButton()}) {
            const auto b = o->getBounds(nullptr);
            EXPECT_GE(b.x, whole.x - 1) << o->name();
            EXPECT_LE(b.right(), whole.right() + 1) << o->name();
            EXPECT_LE(b.bottom(), whole.bottom() + 1) << o->name();
        }
        expectTextFits(*screen->txtTrainerName());
        expectTextFits(*ControlBar::getInst()->title());
        EXPECT_EQ(screen->txtTrainerName()->color(), CommonAssets::TITLE_COLOR);
        // The figure stands on the bottom edge, centred, as wide as the trainer width.
        const auto fig = screen->trainerClip()->getBounds(nullptr);
        EXPECT_NEAR(fig.bottom(), float(c.height), 1.0f);
        // The expected width is about 873 at 960 pixels and about 1862 at 2048.
        EXPECT_NEAR(fig.width, c.width / 1.1f, 1.0f);
        EXPECT_TRUE(app.h->screenshot(out / (tag + "_idle.png")));

        app.right(); // Dovka, halfway through the hop
        app.h->advance(0.3);
        ASSERT_TRUE(screen->morphClip());
        const auto morph = screen->morphClip()->getBounds(nullptr);
        // The morph has to sit exactly where the idle figure stood; otherwise the trainer would
        // visibly jump when one clip replaces the other.
        EXPECT_NEAR(morph.x, fig.x, 0.5f);
        EXPECT_NEAR(morph.y, fig.y, 0.5f);
        EXPECT_NEAR(morph.width, fig.width, 0.5f);
        EXPECT_TRUE(app.h->screenshot(out / (tag + "_morph.png")));

        app.h->advance(1.0);
        expectTextFits(*screen->txtTrainerName());
        EXPECT_TRUE(app.h->screenshot(out / (tag + "_next.png")));

        app.go();
        ASSERT_TRUE(app.runUntil([&] { return screen->trainerClip() && !screen->trainerClip()->loop(); }));
        // Moves into the cheer before measuring, by which time the name, arrows and bar are out of
        // the picture.
        app.h->advance(0.6);
        const auto cheer = screen->trainerClip()->getBounds(nullptr);
        EXPECT_NEAR(cheer.y, fig.y, 0.5f);
        EXPECT_NEAR(cheer.width, fig.width, 0.5f);
        EXPECT_TRUE(app.h->screenshot(out / (tag + "_select.png")));
    }
}

} // namespace
