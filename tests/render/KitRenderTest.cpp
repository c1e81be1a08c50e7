/*
 * Puts single widgets on a bare stage, without the app around them, and checks their geometry,
 * text layout and a few pixels. The fixture sets the sizes, the stage and the locale texts in that
 * order, then steps the time by hand until the texts are ready. Each test adds its widgets, lets
 * some frames pass, draws the stage once and only then measures. When the pictures or atlases have
 * not been built the tests are skipped instead of failing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AppContext.h"
#include "GUI/CommonAssets.h"
#include "GUI/ControlBar.h"
#include "GUI/DisplayHub.h"
#include "GUI/GUIButton.h"
#include "GUI/GUICheckBox.h"
#include "GUI/GUIToggleButton.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MsgBox.h"
#include "GUI/PictureCache.h"
#include "GUI/PushupCounter.h"
#include "GUI/TrainerClip.h"
#include "GUI/SquareButton.h"
#include "Exercising/WorkoutConsts.h"
#include "Services/AssetHandler.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Localization/Localer.h"
#include "Utils/Standards.h"
#include "engine/Juggler.h"
#include "engine/Quad.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "support/TestPlatform.h"

namespace {
struct Size {
    int width, height;
};

// Must live in the same namespace as Size, or GoogleTest will not find it when it prints the
// parameter of a failing case.
void PrintTo(const Size& size, std::ostream* os) {
    *os << size.width << "x" << size.height;
}

// The kit's widgets on the packaged pictures and fonts, drawn by the software renderer.
struct KitRenderTest : ::testing::TestWithParam<Size>, AppFixtureBase {
    std::shared_ptr<engine::Stage> stage;

    void SetUp() override {
        const Size size = GetParam();
        // A skip inside SetUp also keeps the test body from running, so the bodies may take the
        // pictures for granted.
        if (!PictureCache::get(CommonAssets::YES) || !PictureCache::get(GUICheckBox::BOX_ON))
            GTEST_SKIP() << "the packaged pictures are not built (run the picture forge)";
        // Comes before the stage and any widget, since the tests and widgets take their measures
        // from Standards.
        Standards::init(size.width, size.height);
        stage = std::make_shared<engine::Stage>(float(size.width), float(size.height), 0xFFFFFF);
        DisplayHub::setStage(stage);
        bool ready = false;
        Localer::Init([&] { ready = true; });
        advance(2.0, ready);
        ASSERT_TRUE(ready);
    }
    // The flag is taken by reference so that a callback fired during a step can end the loop
    // early; a copy would stay false and run the full time. With the default it runs to the end:
    // advance(0.5) makes 30 steps, and advance(2.0, ready) makes at most 120. Platform time and
    // the juggler move together in each step.
    void advance(double seconds, const bool& until = false) {
        for (int i = 0; i < int(seconds * 60) && !until; ++i) {
            test.advance(1.0 / 60);
            DisplayHub::juggler().advanceTime(1.0 / 60);
        }
    }
    static engine::Rect bounds(const engine::DisplayObject& o) { return o.getBounds(nullptr); }
    // Draws the stage on the software renderer and keeps it as render/<name>_<W>x<H>.png.
    std::unique_ptr<engine::Renderer> drawAndSave(const std::string& name) {
        const Size size = GetParam();
        auto renderer = engine::Renderer::createSoftware(size.width, size.height);
        // Callers assert on the returned pointer, so a renderer that cannot be created ends the
        // test there, before any measuring.
        if (!renderer) return nullptr;
        renderer->renderStage(*stage);
        const auto dir = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "render";
        std::filesystem::create_directories(dir);
        const auto file = dir / (name + "_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png");
        EXPECT_TRUE(renderer->saveStagePng(*stage, file));
        // Handed back so that a test can read the pixels of the frame just drawn.
        return renderer;
    }
    static void expectFits(engine::TextField& field, const char* what) {
        EXPECT_TRUE(field.layoutResult().fits) << what << ": \"" << field.text() << "\"";
        EXPECT_EQ(field.layoutResult().missingGlyphs, 0u) << what;
    }
    // Whole-pixel placement may leave an object up to a pixel outside.
    static void expectInside(const engine::Rect& inner, const engine::Rect& outer, const char* what) {
        EXPECT_GE(inner.x, outer.x - 1.0f) << what;
        EXPECT_GE(inner.y, outer.y - 1.0f) << what;
        EXPECT_LE(inner.right(), outer.right() + 1.0f) << what;
        EXPECT_LE(inner.bottom(), outer.bottom() + 1.0f) << what;
    }
};
} // namespace

TEST_P(KitRenderTest, MessageBoxControlBarAndCheckBox) {
    const Size size = GetParam();
    const engine::Rect screen{0, 0, float(size.width), float(size.height)};
    auto page = std::make_shared<engine::Sprite>();
    stage->addChild(page);
    auto bar = ControlBar::getInst();
    page->addChild(bar);
    bar->init("SETTINGS", "BACK");
    // Below the box, ticked and not.
    auto check = std::make_shared<GUICheckBox>("EVERY_DAY");
    auto unticked = std::make_shared<GUICheckBox>("REMINDERS");
    for (auto& c : {check, unticked}) {
        page->addChild(c);
        c->setHeight(float(Standards::HEIGHT() / 10));
    }
    check->setPosition(float(Standards::DOUBLE_MARGIN()), float(Standards::HEIGHT() * 0.8));
    unticked->setPosition(float(Standards::WIDTH() / 2), float(Standards::HEIGHT() * 0.8));
    check->setToggle(true);
    MsgBox::show("QUIT_APP", [](bool) {});
    // Sixty frames pass between showing the box and drawing it.
    advance(1.0);

    // Drawn first: every field lays its text out and rasterizes it in one go.
    auto renderer = drawAndSave("kit");
    ASSERT_TRUE(renderer);

    const MsgBox& box = MsgBox::getInst();
    const engine::Rect boxRect = bounds(*box.box()), yes = bounds(*box.btnYes()), no = bounds(*box.btnNo());
    const engine::Rect message = bounds(*box.txtField());
    expectInside(boxRect, screen, "box");
    expectInside(yes, boxRect, "Yes");
    expectInside(no, boxRect, "No");
    expectInside(message, boxRect, "message");
    // Yes stands to the left of No, and the message ends above whichever of the two buttons
    // reaches higher.
    EXPECT_LE(yes.right(), no.x + 0.5f);
    EXPECT_LE(message.bottom(), std::min(yes.y, no.y) + 0.5f);
    // The dimmed screen around the box and the white box itself.
    const auto pixels = renderer->readPixels(size.width, size.height);
    // Four bytes per pixel: 960x540 gives 2,073,600 bytes. Asserted, because the lookup below
    // indexes the buffer without a bounds check.
    ASSERT_EQ(pixels.size(), size_t(size.width) * size_t(size.height) * 4);
    // Rows follow one another from the top, and red is the first byte of a pixel. At 960 wide, the
    // point (958, 538) is read from byte (538 * 960 + 958) * 4 = 2,069,752.
    auto red = [&](float x, float y) { return int(pixels[(size_t(y) * size_t(size.width) + size_t(x)) * 4]); };
    // The stage is cleared to white, so a red value below 128 in the corner can only come from
    // something dark drawn over it. The box is sampled two pixels inside its corner, clear of the
    // edge itself.
    EXPECT_LT(red(screen.width - 2, screen.height - 2), 128);
    EXPECT_GT(red(boxRect.x + 2, boxRect.y + 2), 240);
    expectFits(*box.txtField(), "message");
    expectFits(*box.btnYes()->label(), "Yes label");
    expectFits(*box.btnNo()->label(), "No label");

    const engine::Rect title = bounds(*bar->title()), next = bounds(*bar->nextButton());
    expectInside(next, screen, "bar button");
    EXPECT_LT(title.right(), next.x);
    expectFits(*bar->title(), "title");
    expectFits(*bar->nextButton()->txtField, "bar button label");

    // Both boxes must lie wholly below the message box, with the label to the right of the tick
    // and still on the screen.
    for (auto& c : {check, unticked}) {
        const engine::Rect tick = bounds(*c->box()), label = bounds(*c->txtLabel);
        EXPECT_GT(tick.y, boxRect.bottom());
        EXPECT_LT(tick.right(), label.x);
        expectInside(label, screen, "check box label");
        expectFits(*c->txtLabel, "check box label");
    }
    // The two check boxes share a row, so the first one's label may not run into the second one's
    // box.
    EXPECT_LT(bounds(*check->txtLabel).right(), bounds(*unticked->box()).x);
}

TEST_P(KitRenderTest, TrainerFigureWithCounter) {
    const Size size = GetParam();
    bool loaded = false;
    AssetHandler::getInst().loadTrainer("Ezo", [&] { loaded = true; });
    advance(5.0, loaded);
    ASSERT_TRUE(loaded);
    // The callback tells that loading has ended, not that there is anything to show, so the
    // textures are looked at separately.
    if (AssetHandler::getInst().getTextures("EzoPushup").empty()) GTEST_SKIP() << "the trainer atlases are not built";
    auto figure = std::make_shared<TrainerClip>();
    stage->addChild(figure);
    figure->loadTrainer("Ezo");
    // Sized and placed as the workout does: the trainer width, bottom-centred.
    AuxiliaryFuncs::setWidth(*figure, float(CommonAssets::getTrainerWidth()));
    // Must follow the scaling, because it uses the resulting width and height. A figure 300 wide
    // on a 960 stage goes to x 330.
    figure->setPosition(float((Standards::WIDTH() - figure->width()) / 2), float(Standards::HEIGHT() - figure->height()));
    auto counter = std::make_shared<PushupCounter>();
    stage->addChild(counter);
    counter->setColor(WorkoutConsts::getCounterColorByTrainer("Ezo"));
    counter->updatePushups(12);
    // Near the bottom, as the calibration places it: its top one and a half heights above the bottom.
    counter->setY(float(Standards::HEIGHT() - 1.5 * counter->height()));
    advance(0.5);

    ASSERT_TRUE(drawAndSave("trainer"));
    const engine::Rect fig = bounds(*figure);
    // The foot of the figure has to meet the bottom of the screen and its middle the centre line,
    // with 1.5 pixels of leeway for rounding.
    EXPECT_NEAR(fig.bottom(), float(size.height), 1.5f);
    EXPECT_NEAR(fig.x + fig.width / 2, float(size.width) / 2, 1.5f);
    // The digits are larger than their box on purpose (twice the largest size in a sixth of the height).
    EXPECT_EQ(counter->textField()->layoutResult().missingGlyphs, 0u);
    EXPECT_EQ(counter->textField()->text(), "12");
}

INSTANTIATE_TEST_SUITE_P(Sizes, KitRenderTest, ::testing::Values(Size{960, 540}, Size{2048, 1152}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
