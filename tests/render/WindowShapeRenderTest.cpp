/*
 * Boots the workout app in windows of three shapes and checks where things land on the stage it
 * lays out. A shared walk over the display tree finds the buttons being shown and compares their
 * bounds with the stage size; the tests bring up one screen after another, let app time pass, and
 * then call it. Two further tests compare figures, text and dividers on the rest and history
 * screens, and send touches to the bars around the stage. The app has to be booted and the screen
 * given time before anything is measured, since the bounds are read from the live display tree.
 * Screenshots are saved next to the checks, but their pixels are not compared here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GUI/GUIButton.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MarkCircle.h"
#include "GUI/PushupCounter.h"
#include "GUI/RestTrainer.h"
#include "GUI/SetsPanel.h"
#include "GUI/SquareButton.h"
#include "Screens/HistoryScreen.h"
#include "Screens/WorkoutFinishScreen.h"
#include "Tapdown.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/Stage.h"
#include "platform/Runtime.h"
#include "scenario/WorkoutFixture.h"
#include "support/FinishApp.h"

// Windows of other shapes than the 16:9 the screens are drawn for, as they start: the stage is laid
// out in landscape and letterboxed into the window, every button lies on it, and on the workout screen
// the bars are part of the nose pad.
namespace {
// One test parameter: the window to open and the stage expected in it. A window taller than 16:9
// keeps its width and gets a lower stage, so 1080x1350 expects 1080 * 9 / 16 = 607.5, rounded to
// 608. The wide 2560x1080 window expects a stage that fills it.
struct Shape {
    int width, height;
    int stageWidth, stageHeight; // as laid out
};
// GoogleTest finds this by argument lookup and prints a failing parameter as "800x800" instead of
// as raw bytes. It has to stay in the namespace of Shape for that.
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}
// Serves both as the test name suffix and as the start of the screenshot file names. GoogleTest
// accepts only letters, digits and underscores in a parameter name, so the separator must be one
// of these.
std::string shapeName(const Shape& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// An object can be visible itself and still not be drawn because a parent is hidden or fully
// transparent, so the whole chain up to the root is checked.
bool shown(const engine::DisplayObject& o) {
    for (const engine::DisplayObject* p = &o; p; p = p->parent())
        if (!p->visible() || p->alpha() <= 0) return false;
    return true;
}

// Visits the object first and then its children, depth first. The pointer must not be null, as it
// is dereferenced before the cast.
void walk(const std::shared_ptr<engine::DisplayObject>& o, const std::function<void(engine::DisplayObject&)>& fn) {
    fn(*o);
    if (auto c = std::dynamic_pointer_cast<engine::DisplayObjectContainer>(o))
        for (const auto& child : c->children())
            walk(child, fn);
}

// Measures the text itself, not the box of its field. Two opposite corners are converted to global
// coordinates; the minimum and the absolute difference keep the size positive even if a parent
// mirrors the field.
engine::Rect inkOf(engine::TextField& field) {
    const engine::Rect local = field.textBounds();
    const engine::Point a = field.localToGlobal({local.x, local.y});
    const engine::Point b = field.localToGlobal({local.right(), local.bottom()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Allows one unit on each side, so that rounding, as in 607.5 to 608, does not fail a button that
// sits on the edge.
bool within(const engine::Rect& r, float w, float h) {
    return r.x >= -1 && r.y >= -1 && r.right() <= w + 1 && r.bottom() <= h + 1;
}

// Every button shown on the stage lies on it; the workout's side buttons stick out past the edges by
// design, so for them their label must be on the stage.
void expectButtonsOnStage(const std::string& screen) {
    SCOPED_TRACE(screen);
    auto stage = Tapdown::stage();
    // A failed ASSERT leaves this function only; the calling test goes on to its next step.
    ASSERT_TRUE(stage);
    const float w = stage->stageWidth(), h = stage->stageHeight();
    int buttons = 0;
    walk(stage, [&](engine::DisplayObject& o) {
        if (!shown(o)) return;
        auto* button = dynamic_cast<GUIButton*>(&o);
        auto* square = dynamic_cast<SquareButton*>(&o);
        if (!button && !square) return;
        ++buttons;
        const engine::Rect r = o.getBounds(nullptr);
        // These two are judged by their label, which is read through the GUIButton pointer, so an
        // object with either name must be a GUIButton.
        if (o.name() == "btnPause" || o.name() == "btnSelfie") {
            ASSERT_TRUE(button->label());
            EXPECT_TRUE(within(inkOf(*button->label()), w, h)) << o.name() << "'s label leaves the stage";
            // The part of the button between the left and right stage edges must be more than half
            // its width. A button 100 wide at x = -40 shows 60 and passes; at x = -60 it shows 40
            // and fails.
            EXPECT_GT(std::min(r.right(), w) - std::max(r.x, 0.0f), r.width / 2) << o.name();
            return;
        }
        EXPECT_TRUE(within(r, w, h)) << (o.name().empty() ? "a button" : o.name()) << " at " << r.x << "," << r.y << " "
                                     << r.width << "x" << r.height << " leaves the " << w << "x" << h << " stage";
    });
    // Without this a screen that shows no buttons at all would pass, since the walk would have
    // nothing to check.
    EXPECT_GT(buttons, 0);
}

// Gives a path such as 800x800_finish.png and creates its folder first, so a caller can write to
// it at once. A folder that already exists is no error.
std::filesystem::path shot(const Shape& shape, const std::string& screen) {
    const auto dir = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "render" / "shapes";
    std::filesystem::create_directories(dir);
    return dir / (shapeName(shape) + "_" + screen + ".png");
}

struct WindowShapeRenderTest : ::testing::TestWithParam<Shape> {};
} // namespace

TEST_P(WindowShapeRenderTest, EveryScreensButtonsLieOnTheLandscapeStage) {
    const Shape shape = GetParam();
    WorkoutApp app(WorkoutApp::plan(9), {}, shape.width, shape.height);
    ASSERT_TRUE(app.booted);
    // width and height of the runtime are the stage, while viewWidth is the window. The screens
    // take their layout from Standards, so it has to agree with the runtime.
    EXPECT_EQ(app.h->runtime().width(), shape.stageWidth);
    EXPECT_EQ(app.h->runtime().height(), shape.stageHeight);
    EXPECT_EQ(app.h->runtime().viewWidth(), shape.width);
    EXPECT_EQ(int(Standards::WIDTH()), shape.stageWidth);
    EXPECT_EQ(int(Standards::HEIGHT()), shape.stageHeight);

    for (const std::string& screen : {ScreenManager::MAIN_SCREEN, ScreenManager::TRAINER_SCREEN,
                                      ScreenManager::STATS_SCREEN, ScreenManager::SETTINGS_SCREEN}) {
        ScreenManager::showScreen(screen);
        app.h->advance(2);
        expectButtonsOnStage(screen);
        EXPECT_TRUE(app.h->screenshot(shot(shape, screen)));
    }
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
    app.h->advance(0.5);
    expectButtonsOnStage("workout");
    // Pausing brings up other buttons over the workout, so the same check is run a second time on
    // the paused state.
    ASSERT_TRUE(app.h->touchNamed("btnPause"));
    app.h->advance(1.1);
    expectButtonsOnStage("workout paused");
    EXPECT_TRUE(app.h->screenshot(shot(shape, "workout-paused")));
}

TEST_P(WindowShapeRenderTest, FinishScreensButtonsLieOnTheLandscapeStage) {
    const Shape shape = GetParam();
    FinishApp::Setup setup;
    setup.width = shape.width;
    setup.height = shape.height;
    FinishApp app(setup);
    ASSERT_TRUE(app.booted);
    app.finish(1, 40, 19);
    expectButtonsOnStage("finish");
    EXPECT_TRUE(app.h->screenshot(shot(shape, "finish")));
}

TEST_P(WindowShapeRenderTest, RestTrainerStandsUnderTheSetStripAndTheHistoryGridFits) {
    const Shape shape = GetParam();
    WorkoutApp app(WorkoutApp::plan(9), {}, shape.width, shape.height);
    ASSERT_TRUE(app.booted);
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
    // Does push-ups until the set is over and the rest begins. The limit of 20 keeps the loop from
    // running for ever if no rest comes; the assertion after it then reports that.
    for (int i = 0; i < 20 && !app.engine().isResting(); ++i) {
        app.push();
        app.h->advance(1.6);
    }
    ASSERT_TRUE(app.engine().isResting());
    app.h->advance(1.2);
    const auto clip = RestTrainer::getInst()->trainerClip();
    ASSERT_TRUE(clip);
    const engine::Rect figure = clip->getBounds(nullptr);
    const engine::Rect strip = app.overlay()->setsPanel()->getBounds(nullptr);
    EXPECT_GE(figure.y, strip.bottom() - 1) << "the rest figure runs under the set strip";
    EXPECT_TRUE(within(figure, w, h));
    EXPECT_TRUE(app.h->screenshot(shot(shape, "rest")));

    ScreenManager::showScreen(ScreenManager::STATS_SCREEN);
    app.h->advance(2);
    auto history = std::dynamic_pointer_cast<HistoryScreen>(ScreenManager::getScreen(ScreenManager::STATS_SCREEN));
    ASSERT_TRUE(history);
    // The top edges of the divider and of the bottom phrase split the history grid in two rows:
    // the workout figures must end above the divider, the push-up figures must lie between the two
    // edges.
    const float divider = history->quadHoriz->getBounds(nullptr).y;
    const float strip2 = history->phrase->getBounds(nullptr).y;
    for (const auto& figure : {history->workouts30, history->workoutsTotal}) {
        EXPECT_LT(inkOf(*figure->labelText()).bottom(), divider) << figure->name() << " is crossed by the divider";
        EXPECT_LT(inkOf(*figure->scoreText()).bottom(), divider) << figure->name();
    }
    for (const auto& figure : {history->pushups30, history->pushupsTotal}) {
        EXPECT_GT(inkOf(*figure->scoreText()).y, divider) << figure->name();
        EXPECT_LT(inkOf(*figure->labelText()).bottom(), strip2) << figure->name() << " is cut by the bottom bar";
    }
}

TEST_P(WindowShapeRenderTest, TheBarsAreTheNosePadOnTheWorkoutScreenOnly) {
    const Shape shape = GetParam();
    WorkoutApp app(WorkoutApp::plan(9), {}, shape.width, shape.height);
    ASSERT_TRUE(app.booted);
    auto& runtime = app.h->runtime();
    // A point in a bar of the window, and the same kind of point on the stage itself.
    const bool barsAboveAndBelow = shape.stageHeight < shape.height;
    // Picks a point two pixels inside the window's edge. For 1080x1350 the stage is lower than the
    // window, so the point is (540, 1348), near the bottom edge; otherwise it would be at the left
    // edge, halfway down.
    const float barX = barsAboveAndBelow ? float(shape.width) / 2 : 2.0f;
    const float barY = barsAboveAndBelow ? float(shape.height) - 2 : float(shape.height) / 2;
    // Touches are given in window coordinates, because a bar lies outside the stage. No time
    // passes between the two phases; the caller advances the app afterwards.
    auto touchView = [&](float x, float y) {
        runtime.injectViewTouch(0, platform::TouchPhase::Began, x, y);
        runtime.injectViewTouch(0, platform::TouchPhase::Ended, x, y);
    };
    // For 2560x1080 there is no bar to touch. SUCCEED does not end a test, so the return is
    // needed.
    if (shape.stageWidth == shape.width && shape.stageHeight == shape.height) {
        SUCCEED() << "no bars at this shape";
        return;
    }
    // On the main screen a touch in a bar does nothing (the bottom bar lies under Start Workout).
    ScreenManager::showScreen(ScreenManager::MAIN_SCREEN);
    app.h->advance(2);
    touchView(barX, barY);
    app.h->advance(1);
    EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::MAIN_SCREEN);

    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
    app.h->advance(0.5);
    // The count is compared with its value just before the touch, so the test does not depend on
    // where the counter starts.
    const int before = app.screen()->pushupCounter()->getNumPushups();
    touchView(barX, barY);
    app.h->advance(2);
    EXPECT_EQ(app.screen()->pushupCounter()->getNumPushups(), before + 1) << "a nose touch in a bar did not count";
    EXPECT_TRUE(app.h->screenshot(shot(shape, "workout")));
}

// The last argument names the runs after their window, such as 1080x1350, in place of a bare
// index.
INSTANTIATE_TEST_SUITE_P(Shapes, WindowShapeRenderTest,
                         ::testing::Values(Shape{1080, 1350, 1080, 608}, Shape{800, 800, 800, 450},
                                           Shape{2560, 1080, 2560, 1080}),
                         [](const auto& info) { return shapeName(info.param); });
