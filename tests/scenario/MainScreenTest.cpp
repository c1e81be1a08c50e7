/*
 * Starts the whole app on a storage folder written beforehand and checks what the main screen
 * makes of it: the plan row, the buttons, the greeting, the reminders offer, the quit question and
 * the layout. MainApp writes the preferences and the history, boots the harness and keeps the
 * result in booted, which each test asserts before touching the screen. Workouts are done by
 * driving WorkoutManager directly and then showing the main screen again. Target screens may be
 * absent from the harness, so some tests accept either the screen or the log line that asks for
 * it. Time moves only through advance(), and the waits decide which state a touch meets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Exercising/WorkoutConsts.h"
#include "Exercising/WorkoutManager.h"
#include "GUI/GUIButton.h"
#include "GUI/Loader.h"
#include "GUI/MsgBox.h"
#include "GUI/WorkoutSquare.h"
#include "GUI/WorkoutsPanel.h"
#include "Preferences/UserPrefsInfo.h"
#include "Screens/MainScreen.h"
#include "Screens/ScreenManager.h"
#include "Utils/Standards.h"
#include "engine/Quad.h"
#include "engine/TextField.h"
#include "platform/FakeAudioPlayer.h"
#include "platform/Log.h"
#include "support/AppHarness.h"
#include "support/FakeDevice.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// One line per workout: number, time done, push-ups. Numbers start at 0 and days at 1, so 3%0%8 is
// shown as "Day 4 / 8 Reps". A time of 0 marks a workout still to be done.
constexpr const char* kPlan = "0%0%6\n1%0%7\n2%0%7\n3%0%8\n4%0%9\n5%0%9\n6%0%10\n";

// Calibrated, a later run, reminders already offered: start-up lands on the main screen and stays.
std::map<std::string, std::string> landedPrefs() {
    // Built anew on each call, so a test can change or erase entries before handing the map to
    // MainApp. RunCount is the value before this start, which the app then raises to 2.
    return {{"setupDone", "1"},  {"RunCount", "1"},    {"offeredReminders", "1"}, {"PROPERTY_CURR_WORKOUT", "0"},
            {"REST_TIME", "45"}, {"maxPushups", "10"}, {"Language", "en_US"}};
}

// A storage folder of our own choosing, and the whole app started on it.
struct MainApp {
    // Members are destroyed in reverse order, so the app in h goes first, while its folder and the
    // log capture still exist. Keep h declared after both.
    TempDir storage;
    platform::LogCapture log;
    std::unique_ptr<AppHarness> h;

    explicit MainApp(const std::map<std::string, std::string>& prefs, const std::string& history = kPlan,
                     int width = 960, int height = 540) {
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [k, v] : prefs)
            doc[k] = v;
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete on disk before the harness is built and reads it.
        std::ofstream(storage.path() / "UserPrefs.json") << doc.dump(2);
        std::ofstream(storage.path() / "WorkoutHistory.his") << history;
        AppHarness::Options options;
        options.storage = storage.path();
        options.width = width;
        options.height = height;
        h = std::make_unique<AppHarness>(options);
        // Only stored, because gtest's ASSERT macros cannot be used in a constructor. The tests
        // assert it themselves.
        booted = h->boot();
    }
    bool booted = false;

    std::string text(const std::string& name) const {
        auto field = std::dynamic_pointer_cast<engine::TextField>(h->find(name));
        return field ? field->text() : "<none: " + name + ">";
    }
    // Reads the four squares from left to right by name and joins day and count, for example "Day
    // 1 / 6 Reps". A missing square shows up as the marker from text().
    std::vector<std::string> row() const {
        std::vector<std::string> out;
        for (int k = 0; k < 4; ++k) {
            const std::string sq = "workoutSquare" + std::to_string(k);
            out.push_back(text(sq + "Day") + " / " + text(sq + "Reps"));
        }
        return out;
    }
    std::shared_ptr<MainScreen> screen() const {
        return std::dynamic_pointer_cast<MainScreen>(ScreenManager::getScreen(ScreenManager::MAIN_SCREEN));
    }
    bool hasEvent(const std::string& e) const {
        // Kept in a local so that both iterators below belong to the same list.
        const auto events = h->analytics().events();
        return std::find(events.begin(), events.end(), e) != events.end();
    }
    // Voice lines started, in order (effects such as the click left out).
    std::vector<std::string> voice() const {
        std::vector<std::string> out;
        // Lines that failed to play are left out too, so an entry here means the voice was really
        // started.
        for (const auto& p : h->audio().plays())
            if (p.voice && !p.failed) out.push_back(p.path);
        return out;
    }
    // Does a programmed workout of the current plan the way the engine does after the trainer screen.
    void doWorkout(int pushups) {
        auto& manager = WorkoutManager::getInst();
        // The order matters: the workout is opened, counted and closed before the main screen is
        // shown again, since that showing is what the tests read the new row from. The count need
        // not reach the plan: 4 push-ups on a day of 6 still move the row on to day 2.
        manager.startNewWorkout();
        for (int i = 0; i < pushups; ++i)
            manager.didPushup();
        manager.endWorkout();
        ScreenManager::showScreen(ScreenManager::MAIN_SCREEN);
    }
};

// The path is relative to the package folder, and a directory counts as well as a file.
bool packaged(const std::string& relative) {
    return fs::exists(TestPlatform::packageDir() / relative);
}

// The screen is made of the packaged pictures: without them there is nothing to touch or look at.
struct MainScreenTest : ::testing::Test {
    // Skipping in SetUp keeps gtest from running the test body, so on a package without pictures
    // the tests are reported as skipped and not as failed.
    void SetUp() override {
        if (!packaged("assets/btnMain.png") || !packaged("assets/splash.jpg"))
            GTEST_SKIP() << "the package has no pictures (assets not built)";
    }
};

TEST_F(MainScreenTest, PlanRowShowsTheNextFourPlannedWorkoutsFromTheHistory) {
    auto prefs = landedPrefs();
    prefs["PROPERTY_CURR_WORKOUT"] = "3";
    // Workouts 0 to 2 carry a time and count as done, so the row starts at number 3, which is day
    // 4. The line numbered -1 lies between them and must take no place in the row.
    MainApp app(prefs, "0%1700000000000%6\n1%1700000100000%7\n-1%1700000200000%30\n2%1700000300000%5\n"
                       "3%0%8\n4%0%9\n5%0%9\n6%0%10\n");
    ASSERT_TRUE(app.booted);
    EXPECT_EQ(ScreenManager::currScreenName(), "main");
    EXPECT_EQ(app.row(),
              (std::vector<std::string>{"Day 4 / 8 Reps", "Day 5 / 9 Reps", "Day 6 / 9 Reps", "Day 7 / 10 Reps"}));
    const auto& squares = app.screen()->workoutsPanel()->arrWorkouts();
    EXPECT_EQ(squares[0]->color(), WorkoutSquare::C_CURRENT);
    EXPECT_EQ(squares[1]->color(), WorkoutSquare::C_FUTURE);
    // Workouts were done: the normal arrangement.
    EXPECT_NE(app.h->find("btnFreestyle"), nullptr);
    EXPECT_EQ(app.h->find("txtNextWorkout"), nullptr);
}

TEST_F(MainScreenTest, AfterADoneWorkoutTheRowMovesOnAndTheNormalArrangementReturns) {
    MainApp app(landedPrefs());
    ASSERT_TRUE(app.booted);
    EXPECT_EQ(app.row(),
              (std::vector<std::string>{"Day 1 / 6 Reps", "Day 2 / 7 Reps", "Day 3 / 7 Reps", "Day 4 / 8 Reps"}));
    // Nothing done yet: the invitation instead of Freestyle, Start Workout at the left margin.
    EXPECT_EQ(app.text("txtNextWorkout"), "Your next workout is Today. Let’s Go!");
    EXPECT_EQ(app.h->find("btnFreestyle"), nullptr);
    // The pointer is kept over the workout, so the last check is made on the same button, moved
    // from the left margin to the middle of the screen.
    auto start = app.screen()->btnWorkout();
    EXPECT_NEAR(start->x(), Standards::MARGIN(), 1.0);

    // Lets the button finish fading in before it is touched. After only 0.2 seconds the trainers
    // are not ready yet, as the spinner test below shows.
    app.h->advance(1.1);
    ASSERT_TRUE(app.h->touchNamed("btnStartWorkout"));
    app.doWorkout(4);

    EXPECT_EQ(app.row(),
              (std::vector<std::string>{"Day 2 / 7 Reps", "Day 3 / 7 Reps", "Day 4 / 8 Reps", "Day 5 / 9 Reps"}));
    EXPECT_NE(app.h->find("btnFreestyle"), nullptr);
    EXPECT_EQ(app.h->find("txtNextWorkout"), nullptr);
    EXPECT_NEAR(start->x() + start->width() / 2, Standards::WIDTH() / 2, 1.0);
}

TEST_F(MainScreenTest, EveryThirdWorkoutTheRowShowsTheNewPlanNumberingOn) {
    MainApp app(landedPrefs());
    ASSERT_TRUE(app.booted);
    const auto before = app.row();
    // Three workouts take the row from days 1 to 4 on to days 4 to 7. Each round waits again,
    // because the main screen has just been shown anew.
    for (int i = 0; i < 3; ++i) {
        app.h->advance(1.1);
        ASSERT_TRUE(app.h->touchNamed("btnStartWorkout"));
        app.doWorkout(2);
    }
    const auto after = app.row();
    EXPECT_EQ(app.text("workoutSquare0Day"), "Day 4");
    EXPECT_EQ(app.text("workoutSquare3Day"), "Day 7");
    // Both entries are for day 4, which was last in the old row and is first in the new one. They
    // can therefore differ only in the count, which was 8 in the stored plan.
    EXPECT_NE(after[0], before[3]) << "the counts come from the recomputed plan";
}

struct StartCase {
    const char* button;
    int mode;
    const char* event;
};

TEST_F(MainScreenTest, StartButtonsSetTheSettingsModelAndReport) {
    const StartCase cases[] = {{"btnStartWorkout", WorkoutConsts::MODE_WORKOUT, "WORKOUT/START_WORKOUT"},
                               {"btnFreestyle", WorkoutConsts::MODE_DYNAMIC, "WORKOUT/START_FREESTYLE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto prefs = landedPrefs();
        prefs["PROPERTY_CURR_WORKOUT"] = "1";
        // The first workout is marked as done, because the Freestyle button is absent until one
        // is.
        MainApp app(prefs, "0%1700000000000%6\n1%0%7\n2%0%7\n3%0%8\n4%0%9\n5%0%9\n6%0%10\n");
        ASSERT_TRUE(app.booted);
        auto& info = UserPrefsInfo::getInst();
        // Differs from the stored 45, so it shows who writes the value: the planned workout must
        // bring back 45, while freestyle must keep 7.
        info.setRestTime(7); // freestyle must leave it as it is
        app.h->advance(1.1);
        ASSERT_TRUE(app.h->touchNamed(c.button));
        EXPECT_EQ(info.getMode(), c.mode);
        ASSERT_TRUE(info.getCurrWorkout().has_value());
        // Both buttons hand over the current workout, number 1. Its 7 push-ups are checked for the
        // planned mode only.
        EXPECT_EQ(info.getCurrWorkout()->id, 1);
        if (c.mode == WorkoutConsts::MODE_WORKOUT) {
            EXPECT_EQ(info.getCurrWorkout()->pushups, 7);
            EXPECT_FALSE(info.getCurrWorkout()->isDone());
            EXPECT_EQ(info.getRestTime(), 45);
        } else {
            EXPECT_EQ(info.getRestTime(), 7);
        }
        EXPECT_TRUE(app.hasEvent(c.event));
        const auto played = app.h->audio().pathsPlayed();
        EXPECT_NE(std::find(played.begin(), played.end(), "assets/click.mp3"), played.end());
    }
}

TEST_F(MainScreenTest, StartBeforeTheTrainersAreLoadedWaitsUnderTheSpinnerThenGoesOn) {
    MainApp app(landedPrefs());
    ASSERT_TRUE(app.booted);
    app.h->advance(0.2); // the button is fading in; its fade ends the wait for the trainers
    EXPECT_FALSE(MainScreen::trainerReady());
    ASSERT_TRUE(app.h->touchNamed("btnStartWorkout"));
    EXPECT_TRUE(Loader::getInst()->isSpinning());
    // Asking for a screen the manager does not hold leaves this line in the log, so its absence
    // shows that the trainer screen has not been requested yet.
    EXPECT_FALSE(app.log.contains("no screen named trainer"));
    // The spinner takes every touch meanwhile.
    EXPECT_FALSE(app.h->touchNamed("btnHistory") && app.log.contains("no screen named history"));
    // Steps frame by frame and stops as soon as the trainers are ready. The limit of 600 frames is
    // ten seconds of app time, so a load that never ends fails the next line and does not hang the
    // run.
    for (int i = 0; i < 600 && !MainScreen::trainerReady(); ++i)
        app.h->advance(1.0 / 60);
    ASSERT_TRUE(MainScreen::trainerReady());
    EXPECT_FALSE(Loader::getInst()->isSpinning());
    // The spinner must also leave the display list: stopping it is not enough, as it takes the
    // touches while it is up.
    EXPECT_EQ(Loader::getInst()->parent(), nullptr);
    // The trainer screen is asked for by itself once loading ends.
    const bool trainer = app.log.contains("no screen named trainer") || ScreenManager::currScreenName() == "trainer";
    EXPECT_TRUE(trainer);
}

TEST_F(MainScreenTest, HistoryAndSettingsButtonsLeadToTheirScreens) {
    for (const std::string target : {"history", "settings"}) {
        SCOPED_TRACE(target);
        MainApp app(landedPrefs());
        ASSERT_TRUE(app.booted);
        ASSERT_TRUE(app.h->touchNamed(target == "history" ? "btnHistory" : "btnSettings"));
        // As for the trainer, a log line about a missing screen counts as much as the screen
        // itself.
        const bool shown = app.log.contains("no screen named " + target) || ScreenManager::currScreenName() == target;
        EXPECT_TRUE(shown);
    }
}

struct WelcomeCase {
    const char* what;
    const char* storedRunCount; // before start-up counts this run; "" = absent
    bool welcomed;
};

TEST_F(MainScreenTest, WelcomeOncePerRunAndNeverOnTheFirst) {
    if (!packaged("assets/snd/en_US/welcome.mp3")) GTEST_SKIP() << "the package has no voice lines";
    const WelcomeCase cases[] = {{"first run", "", false}, {"second run", "1", true}, {"tenth run", "9", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto prefs = landedPrefs();
        // An empty count stands for a first run, so the key is removed altogether and not stored
        // as an empty text.
        if (*c.storedRunCount)
            prefs["RunCount"] = c.storedRunCount;
        else
            prefs.erase("RunCount");
        MainApp app(prefs);
        ASSERT_TRUE(app.booted);
        app.h->advance(8); // the welcome line's length and more
        // Shown again in the same run: no second greeting.
        ScreenManager::showScreen(ScreenManager::MAIN_SCREEN);
        // Waits as long as the first time, so a wrongly repeated greeting would have time to start
        // and be counted.
        app.h->advance(8);
        const auto voice = app.voice();
        if (!c.welcomed) {
            // The message is evaluated only when the check fails, that is, when there is a first
            // line to print.
            EXPECT_TRUE(voice.empty()) << voice.front();
            continue;
        }
        // Two lines in all over both showings: the welcome, then one from the backToWorkout
        // folder. Which file that is stays open, so only the start and the ending of its path are
        // compared.
        ASSERT_EQ(voice.size(), 2u);
        EXPECT_EQ(voice[0], "assets/snd/en_US/welcome.mp3");
        EXPECT_EQ(voice[1].rfind("assets/snd/en_US/backToWorkout/", 0), 0u) << voice[1];
        EXPECT_TRUE(voice[1].ends_with(".mp3"));
    }
}

struct OfferCase {
    const char* what;
    const char* storedRunCount;
    const char* offered;
    bool expectOffer;
};

TEST_F(MainScreenTest, RemindersAreOfferedOnALaterRunUntilOffered) {
    // An offer needs both a later run and a flag still at 0. The second and third cases each break
    // one of the two conditions.
    const OfferCase cases[] = {{"second run, never offered", "1", "0", true},
                               {"first run", "", "0", false},
                               {"second run, offered before", "1", "1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto prefs = landedPrefs();
        prefs["offeredReminders"] = c.offered;
        if (*c.storedRunCount)
            prefs["RunCount"] = c.storedRunCount;
        else
            prefs.erase("RunCount");
        MainApp app(prefs);
        ASSERT_TRUE(app.booted);
        const auto screens = app.h->analytics().screens();
        // The offer shows either in the screens reported to analytics or in the log line about a
        // screen that is not registered.
        const bool offered = std::find(screens.begin(), screens.end(), "reminders") != screens.end() ||
                             app.log.contains("no screen named reminders");
        EXPECT_EQ(offered, c.expectOffer);
        // Start-up counts the run whether or not there is an offer: a stored 1 becomes 2, and an
        // absent count becomes 1.
        EXPECT_EQ(app.h->pref("RunCount"), *c.storedRunCount ? "2" : "1");
    }
}

TEST_F(MainScreenTest, BackAsksWhetherToQuitAndOnlyYesExits) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        MainApp app(landedPrefs());
        ASSERT_TRUE(app.booted);
        app.h->advance(8); // past the greeting
        // Empties the record, so that the voice line found below must come from the back key and
        // not from the greeting.
        app.h->audio().clear();
        app.h->back();
        ASSERT_TRUE(MsgBox::visible());
        EXPECT_TRUE(app.h->showsText("Do you want to stop training and quit?"));
        // The line is looked for only when the package has the folder, and any file in it will do.
        if (packaged("assets/snd/en_US/exit")) {
            ASSERT_FALSE(app.voice().empty());
            EXPECT_EQ(app.voice().back().rfind("assets/snd/en_US/exit/", 0), 0u);
        }
        const auto button = yes ? MsgBox::getInst().btnYes() : MsgBox::getInst().btnNo();
        const auto b = button->getBounds(nullptr);
        app.h->touch(b.x + b.width / 2, b.y + b.height / 2);
        EXPECT_FALSE(MsgBox::visible());
        // The fake device only notes the wish to exit, so the app is still there to be checked and
        // its current screen stays the main one, even after yes.
        EXPECT_EQ(app.h->device().exitRequested(), yes);
        EXPECT_EQ(ScreenManager::currScreenName(), "main");
        if (!yes) {
            // Still running and still asking on the next back key.
            app.h->back();
            EXPECT_TRUE(MsgBox::visible());
        }
    }
}

// ---- Screenshots and layout facts ------------------------------------------------------------------

struct ShotCase {
    const char* language;
    int width, height;
};

// Every visible text of the main screen fits its box.
void expectTextsFit(MainScreen& screen) {
    std::vector<std::shared_ptr<engine::DisplayObject>> stack(screen.children().begin(), screen.children().end());
    while (!stack.empty()) {
        auto o = stack.back();
        stack.pop_back();
        if (!o->visible()) continue;
        if (auto c = std::dynamic_pointer_cast<engine::DisplayObjectContainer>(o))
            stack.insert(stack.end(), c->children().begin(), c->children().end());
        auto t = std::dynamic_pointer_cast<engine::TextField>(o);
        if (!t || t->text().empty()) continue;
        // The bounds are compared with the field's own box, with half a pixel allowed for
        // rounding.
        const auto r = t->textBounds();
        EXPECT_GE(r.x, -0.5f) << t->name() << ": " << t->text();
        EXPECT_LE(r.x + r.width, t->boxWidth() + 0.5f) << t->name() << ": " << t->text();
        EXPECT_LE(r.y + r.height, t->boxHeight() + 0.5f) << t->name() << ": " << t->text();
    }
}

// Serves both arrangements: Freestyle and the invitation are checked only when they are there.
// From top to bottom the order is buttons, line, panel, start button, with no overlap.
void expectArrangement(AppHarness& h) {
    const auto line = h.find("mainLine")->getBounds(nullptr);
    const auto panel = h.find("workoutsPanel")->getBounds(nullptr);
    const auto start = h.find("btnStartWorkout")->getBounds(nullptr);
    const float w = float(Standards::WIDTH());
    for (const char* name : {"btnHistory", "btnSettings", "btnFreestyle", "txtNextWorkout"})
        if (auto o = h.find(name)) {
            EXPECT_LE(o->getBounds(nullptr).y + o->getBounds(nullptr).height, line.y) << name;
        }
    EXPECT_LT(line.y + line.height, panel.y);
    EXPECT_LT(panel.y + panel.height, start.y);
    // The panel takes 60% of the width and is centred: at 960 it is 576 wide with its middle at
    // 480.
    EXPECT_NEAR(panel.width, w * 0.6f, 1.0f);
    EXPECT_NEAR(panel.x + panel.width / 2, w / 2, 1.0f);
    EXPECT_LE(start.y + start.height, Standards::HEIGHT());
    const auto history = h.find("btnHistory")->getBounds(nullptr), settings = h.find("btnSettings")->getBounds(nullptr);
    EXPECT_LT(history.x + history.width, settings.x) << "settings outermost";
    EXPECT_LE(settings.x + settings.width, w);
    // Found only while no workout has been done. The invitation must then end before the history
    // button begins.
    if (auto text = h.find("txtNextWorkout")) {
        EXPECT_LT(text->getBounds(nullptr).x + text->getBounds(nullptr).width, history.x);
    }
}

TEST_F(MainScreenTest, ScreenshotsBeforeAndAfterADoneWorkout) {
    const ShotCase cases[] = {{"en_US", 960, 540},   {"en_US", 1280, 720},  {"en_US", 2048, 1152},
                              {"he_IL", 960, 540},   {"he_IL", 2048, 1152}, {"ja_JP", 960, 540},
                              {"ja_JP", 1280, 720},  {"ja_JP", 2048, 1152}};
    const fs::path out = fs::path(TAPDOWN_TEST_OUTPUT_DIR) / "screens";
    for (const auto& c : cases) {
        // Gives tags such as main_en_US_960x540. The endings _new and _after keep the two pictures
        // of a case apart.
        const std::string tag =
            std::string("main_") + c.language + "_" + std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(tag);
        auto prefs = landedPrefs();
        prefs["Language"] = c.language;
        MainApp app(prefs, kPlan, c.width, c.height);
        ASSERT_TRUE(app.booted);
        // Lets the greeting and the fades pass, so that the layout is measured at rest and the
        // trainers have time to load before the start button is touched.
        app.h->advance(8);
        expectArrangement(*app.h);
        expectTextsFit(*app.screen());
        EXPECT_TRUE(app.h->screenshot(out / (tag + "_new.png")));

        ASSERT_TRUE(app.h->touchNamed("btnStartWorkout"));
        app.doWorkout(5);
        // The workout has switched the screen to its normal arrangement, so it gets time to settle
        // before it is measured again.
        app.h->advance(2);
        expectArrangement(*app.h);
        expectTextsFit(*app.screen());
        EXPECT_TRUE(app.h->screenshot(out / (tag + "_after.png")));
    }
}

} // namespace
