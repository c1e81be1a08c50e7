/*
 * Runs the workout and the finish screen through the locales the app lists and checks that the
 * labels stay where the layout leaves room for them. The language is switched on a running app, so
 * labels are measured after a switch and not only after a start. Text is measured by its drawn
 * extent in stage coordinates, which is then compared with the visible part of a button, with a
 * column, or with the path of the moving button. Each locale is checked, but only a few are kept
 * as pictures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GUI/GUIButton.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MarkCircle.h"
#include "GUI/WorkoutOverlayPanel.h"
#include "Localization/Localer.h"
#include "Screens/WorkoutFinishScreen.h"
#include "Utils/Standards.h"
#include "scenario/WorkoutFixture.h"
#include "support/FinishApp.h"

// Every language's labels on the buttons and figures whose size is fixed by the layout, not by the text:
// the workout's side buttons (which stick out past the screen's edges) and the finish screen's two
// result labels with the bouncing Share button under them.
namespace {
struct Size {
    int width, height;
};

void PrintTo(const Size& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}

// Serves both the picture names and the test names, so it may hold only characters that GoogleTest
// allows in a test name.
std::string sizeName(const Size& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// Where a field's text is drawn, in stage coordinates.
engine::Rect inkOf(engine::TextField& field) {
    // Two opposite corners are carried to the stage, and min and abs then restore a positive width
    // and height should a mirrored parent swap them. This gives the true box for shifts, scales
    // and mirroring, but not for a slanted rotation.
    const engine::Rect local = field.textBounds();
    const engine::Point a = field.localToGlobal({local.x, local.y});
    const engine::Point b = field.localToGlobal({local.right(), local.bottom()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool within(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.right() <= outer.right() + 0.5f &&
           inner.bottom() <= outer.bottom() + 0.5f;
}

// Strict on purpose of the comparison, unlike the half pixel allowed in within: a right edge at
// 100 and a left edge at 100 count as touching, not apart.
bool apart(const engine::Rect& a, const engine::Rect& b) {
    return a.right() < b.x || b.right() < a.x || a.bottom() < b.y || b.bottom() < a.y;
}

std::filesystem::path shotDir() {
    const auto dir = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "render" / "labels";
    std::filesystem::create_directories(dir);
    return dir;
}

// The part of a button's face that is on the screen.
engine::Rect visibleFace(GUIButton& button) {
    // The face is cut down to the screen, since a label may be on its button and still be out of
    // sight. A face from x -40 to 160 leaves 0 to 160.
    const engine::Rect face = button.getBounds(nullptr);
    const engine::Rect screen{0, 0, float(Standards::WIDTH()), float(Standards::HEIGHT())};
    const float l = std::max(face.x, screen.x), t = std::max(face.y, screen.y);
    const float r = std::min(face.right(), screen.right()), b = std::min(face.bottom(), screen.bottom());
    return {l, t, r - l, b - t};
}

void expectLabelOnFace(GUIButton& button, const std::string& what) {
    // Leaves only this helper when it fails; the calling loop goes on with the next label.
    ASSERT_TRUE(button.label()) << what;
    auto& label = *button.label();
    EXPECT_TRUE(label.layoutResult().fits) << what << ": \"" << label.text() << "\"";
    EXPECT_EQ(label.layoutResult().missingGlyphs, 0u) << what << ": \"" << label.text() << "\"";
    EXPECT_TRUE(within(inkOf(label), visibleFace(button))) << what << ": \"" << label.text() << "\" leaves the face";
}

struct LabelFitRenderTest : ::testing::TestWithParam<Size> {};
} // namespace

TEST_P(LabelFitRenderTest, WorkoutSideButtonLabelsStayOnTheirVisibleFaces) {
    const Size size = GetParam();
    WorkoutApp app(WorkoutApp::plan(9), {}, size.width, size.height);
    ASSERT_TRUE(app.booted);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
    auto overlay = app.overlay();
    auto& localer = Localer::getInstance();
    for (const char* code : Localer::arrLocales) {
        localer.setLocale(code);
        // Gives the labels time to take up the new language before they are measured.
        app.h->advance(0.1);
        expectLabelOnFace(*overlay->btnPause(), std::string(code) + " PAUSE");
        expectLabelOnFace(*overlay->btnSelfie(), std::string(code) + " SELFIE");
        if (std::string(code) == "ru_RU" || std::string(code) == "de_DE" || std::string(code) == "ja_JP") {
            EXPECT_TRUE(app.h->screenshot(shotDir() / ("set_" + std::string(code) + "_" + sizeName(size) + ".png")));
        }
    }
    // The first set is done in a few push-ups; the rest shows Skip.
    localer.setLocale("en_US");
    // Ends as soon as the rest begins. The limit of 20 push-ups, 32 seconds of app time, keeps the
    // loop finite, and the assertion after it reports a rest that never came.
    for (int i = 0; i < 20 && !app.engine().isResting(); ++i) {
        app.push();
        app.h->advance(1.6);
    }
    ASSERT_TRUE(app.engine().isResting());
    for (const char* code : Localer::arrLocales) {
        localer.setLocale(code);
        app.h->advance(0.1);
        // The rest reuses the pause button with another text. Without this check the loop could
        // measure the pause label a second time and still pass.
        ASSERT_EQ(overlay->btnPause()->label()->locStr(), "SKIP");
        expectLabelOnFace(*overlay->btnPause(), std::string(code) + " SKIP");
        if (std::string(code) == "ru_RU" || std::string(code) == "de_DE" || std::string(code) == "ja_JP") {
            EXPECT_TRUE(app.h->screenshot(shotDir() / ("rest_" + std::string(code) + "_" + sizeName(size) + ".png")));
        }
    }
}

TEST_P(LabelFitRenderTest, FinishLabelsKeepToTheirColumnsAndClearOfTheBouncingShare) {
    const Size size = GetParam();
    FinishApp::Setup setup;
    setup.width = size.width;
    setup.height = size.height;
    FinishApp app(setup);
    ASSERT_TRUE(app.booted);
    // The result labels get two adjoining columns. At 1280 wide they run from 512 to 716.8 and
    // from there to 921.6.
    const float circleWidth = float(Standards::WIDTH() * 0.16), left = float(Standards::WIDTH() * 0.4);
    for (const char* code : Localer::arrLocales) {
        SCOPED_TRACE(code);
        // Set before the finish screen is entered again, so that its labels are laid out in this
        // language.
        Localer::getInstance().setLocale(code);
        app.finish(1, 40, 19);
        auto screen = app.screen();
        auto& comp = *screen->compCirc()->labelText();
        auto& push = *screen->pushCirc()->labelText();
        for (auto* label : {&comp, &push}) {
            EXPECT_TRUE(label->layoutResult().fits) << "\"" << label->text() << "\"";
            // Two lines at most, as further lines would grow down towards the Share button.
            EXPECT_LE(label->numLines(), 2) << "\"" << label->text() << "\"";
        }
        const engine::Rect compInk = inkOf(comp), pushInk = inkOf(push);
        EXPECT_TRUE(apart(compInk, pushInk)) << "\"" << comp.text() << "\" touches \"" << push.text() << "\"";
        EXPECT_TRUE(within(compInk, {left, 0, circleWidth, float(Standards::HEIGHT())})) << comp.text();
        EXPECT_TRUE(within(pushInk, {left + circleWidth, 0, circleWidth, float(Standards::HEIGHT())})) << push.text();
        // Every point of one bounce, up and down and the pause.
        float highest = screen->btnShare()->getBounds(nullptr).y, lowest = highest;
        // Forty samples 0.0375 seconds apart cover 1.5 seconds. Since y grows downwards, the top
        // of the bounce is the smallest value.
        for (int i = 0; i < 40; ++i) {
            app.h->advance(1.5 / 40);
            highest = std::min(highest, screen->btnShare()->getBounds(nullptr).y);
            lowest = std::max(lowest, screen->btnShare()->getBounds(nullptr).y);
        }
        // Guards the next check: with a button standing still, highest would be just its resting
        // place and would prove nothing about the bounce.
        EXPECT_LT(highest, lowest - 1) << "no bounce seen";
        EXPECT_LT(std::max(compInk.bottom(), pushInk.bottom()), highest)
            << "the Share button reaches the labels at the top of its bounce";
        if (std::string(code) == "ru_RU" || std::string(code) == "es_ES" || std::string(code) == "de_DE") {
            EXPECT_TRUE(app.h->screenshot(shotDir() / ("finish_" + std::string(code) + "_" + sizeName(size) + ".png")));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LabelFitRenderTest, ::testing::Values(Size{1280, 720}, Size{2048, 1152}),
                         [](const auto& info) { return sizeName(info.param); });
