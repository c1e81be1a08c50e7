/*
 * Boots the whole app, brings it to the finish screen, and checks by measured rectangles that what
 * is drawn stays on the stage and that its parts keep clear of one another. The first suite walks
 * one app through a fixed chain of states (swipe help, card, two result modes, share sheet), so a
 * later step relies on what the earlier ones left behind. The second boots a fresh app for each
 * screen size and looks only at the share sheet. Screenshots are written on the way, but the
 * verdict comes from the rectangles and not from comparing pictures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GUI/GUIButton.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MarkCircle.h"
#include "GUI/SelfieSprite.h"
#include "Screens/WorkoutFinishScreen.h"
#include "Sharing/ShareSheet.h"
#include "Utils/Standards.h"
#include "engine/Image.h"
#include "engine/Quad.h"
#include "platform/ShareServiceFake.h"
#include "support/FinishApp.h"

namespace {
struct Look {
    const char* language;
    int width, height;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Look.
// Without it a failing case would be reported as raw bytes or not readably at all.
void PrintTo(const Look& look, std::ostream* os) {
    *os << look.language << " " << look.width << "x" << look.height;
}

struct FinishRenderTest : ::testing::TestWithParam<Look> {
    // Language, size and state all go into the name, so no run overwrites another's picture: the
    // card state of the first look becomes en_US_960x540_card.png.
    std::filesystem::path shot(const std::string& state) const {
        const Look& look = GetParam();
        return std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "render" / "finish" /
               (std::string(look.language) + "_" + std::to_string(look.width) + "x" + std::to_string(look.height) +
                "_" + state + ".png");
    }
    static engine::Rect bounds(const engine::DisplayObject& o) { return o.getBounds(nullptr); }
    // Half a pixel of overhang is accepted on each side. On a 960 wide stage a right edge at 960.4
    // passes and one at 960.6 fails.
    static bool inside(const engine::Rect& r, double w, double h) {
        return r.x >= -0.5 && r.y >= -0.5 && r.x + r.width <= w + 0.5 && r.y + r.height <= h + 0.5;
    }
};
} // namespace

// Each state of the finish screen drawn, kept as a picture, and checked for what a person would see first.
TEST_P(FinishRenderTest, CirclesCardHelpAndShareSheet) {
    const Look& look = GetParam();
    FinishApp::Setup setup;
    setup.language = look.language;
    setup.width = look.width;
    setup.height = look.height;
    setup.helpSelfie = false;
    FinishApp app(setup);
    ASSERT_TRUE(app.booted);
    const double w = Standards::WIDTH(), h = Standards::HEIGHT();
    app.finish(1, 40, 30, 3);
    auto screen = app.screen();
    auto column = app.h->find("otherAppsColumn");
    ASSERT_TRUE(column);
    // Read once, before the screen changes state, and used as the right-hand limit for the card
    // and for both result modes below.
    const float columnLeft = bounds(*column).x;
    ASSERT_TRUE(screen->swipeHelp());
    EXPECT_TRUE(app.h->screenshot(shot("swipehelp")));
    // The help must be showing before this touch, hence the assertion above. The half second that
    // follows lets the screen react before the card is measured.
    app.h->touch(float(w / 2), float(h / 2));
    app.h->advance(0.5);
    const engine::Rect card = bounds(*screen->sprSelfie());
    EXPECT_TRUE(inside(card, w, h));
    EXPECT_LE(card.x + card.width, columnLeft + 1); // clear of the other apps
    EXPECT_TRUE(app.h->screenshot(shot("card")));

    // The same app and the same screen object serve both modes. Freestyle comes last, so the share
    // button pressed after the loop is the one of the freestyle result.
    for (int mode : {1, 0}) {
        app.finish(mode, 40, 19);
        const std::string state = mode == 1 ? "sets" : "freestyle";
        // The three getters return pointers to different classes, while a braced list in a
        // range-for needs one element type, hence the casts to the common base.
        for (const auto& part : {std::static_pointer_cast<engine::DisplayObject>(screen->pushCirc()->scoreText()),
                                 std::static_pointer_cast<engine::DisplayObject>(screen->pushIcon()),
                                 std::static_pointer_cast<engine::DisplayObject>(screen->btnShare())}) {
            const engine::Rect r = bounds(*part);
            EXPECT_TRUE(inside(r, w, h)) << state;
            EXPECT_LE(r.x + r.width, columnLeft + 1) << state;
        }
        // The number, its icon and the share button do not cover one another.
        EXPECT_LE(bounds(*screen->pushIcon()).y + bounds(*screen->pushIcon()).height,
                  bounds(*screen->pushCirc()->scoreText()).y + 1);
        // One pixel of overlap is allowed: a number ending at y 300 accepts a button that starts
        // at 299 or lower down.
        EXPECT_GE(bounds(*screen->btnShare()).y + 1,
                  bounds(*screen->pushCirc()->scoreText()).y + bounds(*screen->pushCirc()->scoreText()).height);
        EXPECT_TRUE(app.h->screenshot(shot(state)));
    }

    ASSERT_TRUE(app.h->touchNamed("btnShare"));
    // The press has to come first, since this presents the sheet of the latest share request. Both
    // are asserted because the lookups by name below need a sheet on the stage.
    ASSERT_TRUE(app.share().presentLastSheet()); // the desktop's sheet, as the real service shows it
    app.h->advance(0.2);
    ASSERT_TRUE(ShareSheet::visible());
    for (const char* name : {"shareSave", "shareCopy", "shareMail", "sharePost", "shareClose"}) {
        auto button = ShareSheet::getInst().layer()->getChildByName(name);
        ASSERT_TRUE(button) << name;
        EXPECT_TRUE(inside(bounds(*button), w, h)) << name;
    }
    EXPECT_TRUE(app.h->screenshot(shot("sharesheet")));
}

// The share sheet's buttons are each a fingertip wide and high (48 CSS px, about 9 mm) on a phone
// held sideways, whose stage is its screen in device pixels, and on the desktop's windows (a pixel
// each); the buttons stay inside the box, clear of one another and of the texts.
TEST(ShareSheetRenderTest, EveryButtonIsAFingertipOnPhonesAndDesktops) {
    struct Screen {
        const char* name;
        int width, height;
        double pixelsPerCssPx;
    };
    // The last value scales the fingertip: 48 CSS px ask for 144 stage pixels on the 3x phones, 96
    // on the 2x phones and 48 in the windows.
    for (const Screen screen : {Screen{"phone 844x390 at 3x", 2532, 1170, 3}, Screen{"phone 780x360 at 3x", 2340, 1080, 3},
                                Screen{"phone 896x414 at 2x", 1792, 828, 2}, Screen{"phone 640x360 at 2x", 1280, 720, 2},
                                Screen{"window 960x540", 960, 540, 1}, Screen{"window 1280x720", 1280, 720, 1},
                                Screen{"window 2048x1152", 2048, 1152, 1}}) {
        SCOPED_TRACE(screen.name);
        FinishApp::Setup setup;
        setup.width = screen.width;
        setup.height = screen.height;
        setup.helpSelfie = false;
        // A new app per size, because the stage dimensions are fixed by the setup it is built
        // from.
        FinishApp app(setup);
        ASSERT_TRUE(app.booted);
        app.finish(1, 40, 30);
        ASSERT_TRUE(app.h->touchNamed("btnShare"));
        ASSERT_TRUE(app.share().presentLastSheet());
        app.h->advance(0.2);
        ASSERT_TRUE(ShareSheet::visible());
        const auto& layer = ShareSheet::getInst().layer();
        const engine::Rect box = layer->getChildByName("shareBox")->getBounds(nullptr);
        const double finger = 48 * screen.pixelsPerCssPx;
        // Rectangles that the next button must avoid. It starts with the three texts and grows by
        // each button once that is checked, so each pair is compared once: shareSave meets 3
        // rectangles and shareClose meets 7. The texts are not compared among themselves.
        std::vector<engine::Rect> taken;
        for (const char* name : {"shareTitle", "shareText", "shareStatus"})
            taken.push_back(layer->getChildByName(name)->getBounds(nullptr));
        for (const char* name : {"shareSave", "shareCopy", "shareMail", "sharePost", "shareClose"}) {
            SCOPED_TRACE(name);
            const engine::Rect r = layer->getChildByName(name)->getBounds(nullptr);
            EXPECT_GE(r.height, finger);
            EXPECT_GE(r.width, finger);
            EXPECT_TRUE(r.x >= box.x - 0.5 && r.y >= box.y - 0.5 && r.x + r.width <= box.x + box.width + 0.5 &&
                        r.y + r.height <= box.y + box.height + 0.5);
            for (const engine::Rect& other : taken) {
                // Two rectangles are apart as soon as one of the four sides separates them. Half a
                // pixel of overlap still counts as apart: a button ending at x 150 clears a
                // neighbour that starts at 149.6.
                const bool apart = r.x + r.width <= other.x + 0.5 || other.x + other.width <= r.x + 0.5 ||
                                   r.y + r.height <= other.y + 0.5 || other.y + other.height <= r.y + 0.5;
                EXPECT_TRUE(apart) << "overlaps a button or a text at " << other.x << "," << other.y << " " << other.width
                                   << "x" << other.height << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height;
            }
            taken.push_back(r);
        }
        // There is no language in this name, so it cannot collide with the pictures of the
        // parameterized suite in the same folder.
        EXPECT_TRUE(app.h->screenshot(std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "render" / "finish" /
                                      ("sharesheet_" + std::to_string(screen.width) + "x" +
                                       std::to_string(screen.height) + ".png")));
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, FinishRenderTest,
                         ::testing::Values(Look{"en_US", 960, 540}, Look{"he_IL", 960, 540}, Look{"ja_JP", 960, 540},
                                           Look{"en_US", 2048, 1152}, Look{"he_IL", 2048, 1152},
                                           Look{"ja_JP", 2048, 1152}),
                         [](const auto& info) {
                             // GoogleTest accepts only unique names made of letters, digits and
                             // underscores. Language and width suffice, as in en_US_960, while no
                             // two looks share both.
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
