// The calibration screen's pages one by one: what the touches do, when things appear and go, and
// how every page looks in three languages at two sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GUI/ControlBar.h"
#include "GUI/GUIButton.h"
#include "GUI/Loader.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MsgBox.h"
#include "GUI/TrainerClip.h"
#include "Screens/HowToPushScreen.h"
#include "Screens/ScreenManager.h"
#include "Tapdown.h"
#include "Services/AssetHandler.h"
#include "Localization/Localer.h"
#include "engine/DisplayObjectContainer.h"
#include "engine/MovieClip.h"
#include "engine/Sprite.h"
#include "engine/TextField.h"
#include "platform/FakeAudioPlayer.h"
#include "support/AppHarness.h"

namespace {
// Looks the screen up afresh on each call. The cast gives null if the manager holds another type
// under that name, so call it only after a successful boot().
std::shared_ptr<HowToPushScreen> howTo() {
    return std::dynamic_pointer_cast<HowToPushScreen>(ScreenManager::getScreen(ScreenManager::HOW_TO_SCREEN));
}

std::string title() { return ControlBar::getInst()->title()->text(); }

// Compares whole paths, so the language folder and the extension must match too. Any recorded play
// counts, not just the latest.
bool hasPlayed(AppHarness& h, const std::string& path) {
    const auto& plays = h.audio().plays();
    return std::any_of(plays.begin(), plays.end(), [&](const auto& p) { return p.path == path; });
}

// A failed ASSERT returns from this helper only: the wait is skipped, but the calling test runs on
// and its own checks then fail.
void next(AppHarness& h, double wait = 1.0) {
    ASSERT_TRUE(h.touchNamed("btnNext"));
    h.advance(wait);
}

// Boot and wait for the illustrations, then go `pages` pages on.
void toPage(AppHarness& h, int pages) {
    // If the start fails, no page is turned. The caller is not stopped, for the same reason as in
    // next().
    ASSERT_TRUE(h.boot());
    h.advance(1);
    // The second press, from the book to the phone page, gets the longer wait. With pages = 3 the
    // waits are 1.0, 1.5 and 1.0 seconds, after the first second spent on the illustrations.
    for (int i = 0; i < pages; ++i) next(h, i == 1 ? 1.5 : 1.0);
}

// Touches the middle of the width at 60% of the height, which is (640, 432) at the default size.
// The 1.5 seconds after each touch are one full repetition of the figure, so the next touch finds
// it waiting again. Pass the real size when the harness is not 1280x720.
void nose(AppHarness& h, int times, float width = 1280, float height = 720) {
    for (int i = 0; i < times; ++i) {
        h.touch(width / 2, height * 0.6f);
        h.advance(1.5);
    }
}

// Touches the centre of the button's bounds as a finger would, so the message box must be showing
// already.
void touchOk(AppHarness& h) {
    const auto ok = MsgBox::getInst().btnYes()->getBounds(nullptr);
    h.touch(ok.x + ok.width / 2, ok.y + ok.height / 2);
}

// A missing object gives an empty rectangle at (-1, -1), so a layout check on it fails with
// readable numbers and no null pointer is followed.
engine::Rect bounds(AppHarness& h, const std::string& name) {
    auto object = h.find(name);
    return object ? object->getBounds(nullptr) : engine::Rect{-1, -1, 0, 0};
}
} // namespace

TEST(HowToPushScreenTest, SpinnerKeepsNextOutOfReachUntilTheIllustrationsPlay) {
    AppHarness h;
    ASSERT_TRUE(h.boot());
    auto screen = howTo();
    EXPECT_TRUE(Loader::getInst()->isSpinning());
    // The result of the touch is not checked, because only the phase tells whether the page has
    // turned. No time passes between the boot and this touch, so the spinner is still up.
    h.touchNamed("btnNext");
    EXPECT_EQ(screen->phase(), 0);
    h.advance(1);
    EXPECT_FALSE(Loader::getInst()->isSpinning());
    EXPECT_TRUE(h.find("pushEasy") && h.find("pushNormal"));
    next(h);
    EXPECT_EQ(screen->phase(), 1);
}

TEST(HowToPushScreenTest, EasyNormalAndTheIllustrationsAskForNextWhileOrDoesNothing) {
    struct Case {
        const char* name;
        bool asks;
    };
    // Each case starts its own app, so a message box left open by one cannot swallow the touch of
    // the next.
    for (const Case& c : {Case{"txtEasy", true}, Case{"txtNormal", true}, Case{"pushEasy", true},
                          Case{"pushNormal", true}, Case{"txtOR", false}}) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        toPage(h, 0);
        ASSERT_TRUE(h.touchNamed(c.name));
        h.advance(0.1);
        EXPECT_EQ(MsgBox::visible(), c.asks);
        EXPECT_EQ(howTo()->phase(), 0);
        // txtOR is done here, as there is no box to look at. The other four must show a box with
        // only the yes button, and closing it must leave the page where it was.
        if (!c.asks) continue;
        EXPECT_TRUE(h.showsText("Click next to continue"));
        EXPECT_TRUE(MsgBox::getInst().btnYes()->visible());
        EXPECT_FALSE(MsgBox::getInst().btnNo()->visible());
        touchOk(h);
        EXPECT_FALSE(MsgBox::visible());
        EXPECT_EQ(howTo()->phase(), 0);
    }
}

// Deactivating on the first page leaves rendering on. Once that page has been left, the same call
// stops rendering and activating starts it again, so the two halves differ only by the press on
// next.
TEST(HowToPushScreenTest, FirstPageLeftInstallsTheActivationHandlers) {
    AppHarness h;
    toPage(h, 0);
    h.app().deactivate();
    EXPECT_TRUE(Tapdown::isRendering());
    h.app().activate();
    next(h);
    h.app().deactivate();
    EXPECT_FALSE(Tapdown::isRendering());
    h.app().activate();
    EXPECT_TRUE(Tapdown::isRendering());
}

TEST(HowToPushScreenTest, BookPageReleasesTheIllustrationsAndSettlesFloorAndBook) {
    AppHarness h;
    toPage(h, 1);
    EXPECT_FALSE(h.find("pushEasy") || h.find("pushNormal") || h.find("txtEasy"));
    // Taking the pictures off the stage is not enough: the asset sets behind them must be unloaded
    // as well.
    EXPECT_FALSE(AssetHandler::getInst().isLoaded(AssetHandler::PUSHUPS_EASY));
    EXPECT_FALSE(AssetHandler::getInst().isLoaded(AssetHandler::PUSHUPS_NORMAL));
    const auto floor = bounds(h, "imgFloor"), book = bounds(h, "book2");
    EXPECT_NEAR(floor.width, 1280, 0.5);
    EXPECT_NEAR(floor.bottom(), 720, 0.5);
    EXPECT_NEAR(book.height, 720 * 0.6, 0.5);
    EXPECT_NEAR(book.x + book.width / 2, 640, 0.5);
    // The book stands above the lower edge by 3 * (1280 / 640) * 7 = 42 pixels, so its bottom is
    // at 678. With a height of 432 its top is at 246.
    EXPECT_NEAR(book.bottom(), 720 - 3 * 1280.0 / 640 * 7, 0.5);
}

TEST(HowToPushScreenTest, PhonePageRaisesTheHandUprightAndTheTrialPageClearsTheScene) {
    AppHarness h;
    toPage(h, 2);
    auto hand = h.find("imgHand");
    ASSERT_TRUE(hand);
    EXPECT_FLOAT_EQ(hand->rotation(), 0);
    const auto box = hand->getBounds(nullptr);
    EXPECT_NEAR(box.x, 1280 * 0.06, 0.5);
    EXPECT_NEAR(box.width, 1280 * 0.7, 0.5);
    // A tenth of the hand's height stays below the lower edge of the screen. From the left it
    // starts at 76.8 and is 896 wide.
    EXPECT_NEAR(box.y, 720 - 0.9 * box.height, 0.5);
    next(h);
    EXPECT_FALSE(h.find("imgHand") || h.find("book2") || h.find("imgFloor"));
}

TEST(HowToPushScreenTest, TrialVoiceAndStepGoOutBeforeTheFigureIsLoaded) {
    AppHarness h;
    toPage(h, 2);
    // Touched directly and not through next(), whose wait would skip the moment under test. With
    // no time passed, the phase, the voice and the analytics event are already there, while the
    // nose pad is not and the title is still that of the phone page.
    ASSERT_TRUE(h.touchNamed("btnNext"));
    auto screen = howTo();
    EXPECT_EQ(screen->phase(), 3);
    EXPECT_TRUE(hasPlayed(h, "assets/snd/en_US/help/3do3Pushups.mp3"));
    EXPECT_EQ(h.analytics().events().back(), "HOW_TO/Step4_Do3PushUps");
    EXPECT_FALSE(h.find("btnNext"));
    EXPECT_FALSE(h.find("nosePad"));
    EXPECT_EQ(title(), "Place your phone horizontally on the book.");
    h.advance(1);
    EXPECT_EQ(title(), "Do 3 push ups, touch the trainer with your nose");
    EXPECT_TRUE(h.find("nosePad") && h.find("pushupCounter") && h.find("trainerClip"));
}

TEST(HowToPushScreenTest, LunetKeepsOneAndAHalfSecondsPerRepetition) {
    AppHarness h;
    toPage(h, 3);
    auto clip = howTo()->trainerClip();
    ASSERT_TRUE(clip && clip->mvcPushup() && clip->mvcPushup()->numFrames() > 0);
    // The touches add up on one app: the length is checked after 0, 3 and 8 repetitions. Up and
    // down together must stay at 1.5 seconds, however many touches came before.
    for (int touches : {0, 3, 5}) {
        SCOPED_TRACE(touches);
        nose(h, touches);
        EXPECT_NEAR(clip->mvcPushup()->totalTime() + clip->mvcPushdown()->totalTime(), 1.5, 1e-6);
    }
    // A touch brings the waiting figure to the top after half a repetition.
    EXPECT_FALSE(clip->mvcPushup()->isPlaying() || clip->mvcPushdown()->isPlaying());
    // The same point as in nose(), but without its wait, so that the figure can be caught halfway.
    // The checks at 0.7 and 0.8 seconds lie on either side of 0.75, half of a repetition.
    h.touch(640, 432);
    h.advance(0.7);
    EXPECT_TRUE(clip->mvcPushup()->isPlaying());
    h.advance(0.1);
    EXPECT_TRUE(clip->mvcPushdown()->isPlaying());
}

// Screenshots of every page, with the layout facts a reader would check on them.
struct Look {
    const char* language;
    int width, height;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Look. Without
// it a failing case would be reported as raw bytes.
void PrintTo(const Look& look, std::ostream* os) {
    *os << look.language << " " << look.width << "x" << look.height;
}

class HowToPushScreenLook : public ::testing::TestWithParam<Look> {};

namespace {
// A hidden or fully transparent object ends the walk for its whole subtree. The pointers collected
// are plain ones, to be used before the scene changes.
void collectTexts(engine::DisplayObject& object, std::vector<engine::TextField*>& out) {
    if (!object.visible() || object.alpha() <= 0) return;
    if (auto* field = dynamic_cast<engine::TextField*>(&object)) out.push_back(field);
    if (auto* container = dynamic_cast<engine::DisplayObjectContainer*>(&object))
        for (const auto& child : container->children()) collectTexts(*child, out);
}

// Every text this screen shows (its own, the bar's and the message box's) fits its box in full glyphs.
void expectTextsFit(const std::string& page) {
    std::vector<engine::TextField*> fields;
    // A screen that is off the stage adds no texts. The message box has a layer of its own and is
    // walked separately.
    if (auto screen = howTo(); screen->stage()) collectTexts(*screen, fields);
    if (MsgBox::visible()) collectTexts(*MsgBox::getInst().layer(), fields);
    for (auto* field : fields) {
        if (field->text().empty()) continue;
        const auto& layout = field->layoutResult();
        EXPECT_TRUE(layout.fits) << page << ": \"" << field->text() << "\" overflows " << field->name();
        EXPECT_EQ(layout.missingGlyphs, 0u) << page << ": \"" << field->text() << "\"";
    }
}
} // namespace

TEST_P(HowToPushScreenLook, EveryPage) {
    const Look look = GetParam();
    const float w = float(look.width), hh = float(look.height);
    AppHarness h({.language = look.language, .width = look.width, .height = look.height});
    ASSERT_TRUE(h.boot());
    h.advance(1);
    // Makes sure the wanted language is really active, or the pictures would be filed under the
    // wrong one.
    ASSERT_EQ(Localer::getInstance().getLocale(), look.language);
    const auto dir = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "screens";
    const std::string prefix = std::string("howTo_") + look.language + "_" + std::to_string(look.width) + "x" +
                               std::to_string(look.height) + "_";
    // Checks the texts first, then writes a picture with a name such as
    // howTo_en_US_960x540_0-ways.png. No time passes here, so the caller decides which moment is
    // caught.
    auto shoot = [&](const std::string& page) {
        SCOPED_TRACE(page);
        expectTextsFit(page);
        EXPECT_TRUE(h.screenshot(dir / (prefix + page + ".png")));
    };

    // The titles row sits between the bar and the illustrations.
    const float barBottom = float(ControlBar::getInst()->getBounds(nullptr).bottom());
    // Has to be measured on the first page, because the book page removes both illustrations.
    const auto texts = bounds(h, "sprTexts"), easy = bounds(h, "pushEasy"), normal = bounds(h, "pushNormal");
    EXPECT_LE(barBottom, texts.y);
    EXPECT_LE(texts.bottom(), std::min(easy.y, normal.y));
    EXPECT_LE(easy.right(), normal.x);
    if (std::string(look.language) == "he_IL") {
        const std::string raw = Localer::getInstance().manager()->getString(Localer::BUNDLE_NAME, "WAYS_DO_PUSHUPS");
        EXPECT_EQ(title(), Localer::reverseText(raw)); // drawn right to left
    }
    shoot("0-ways");
    ASSERT_TRUE(h.touchNamed("txtEasy"));
    shoot("0-click-next");
    // The box must be gone before the walk goes on to the next page.
    touchOk(h);
    ASSERT_FALSE(MsgBox::visible());

    next(h);
    shoot("1-book");
    next(h, 1.5);
    shoot("2-phone");
    next(h);
    shoot("3-trial");
    // The touch point follows the size of the case: at 960x540 it is (480, 324).
    nose(h, 7, w, hh);
    shoot("4-max");
    next(h);
    shoot("5-result");
    next(h, 0.5);
    shoot("6-hand-over");
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, HowToPushScreenLook,
                         ::testing::Values(Look{"en_US", 960, 540}, Look{"en_US", 1280, 720},
                                           Look{"en_US", 2048, 1152}, Look{"he_IL", 960, 540},
                                           Look{"he_IL", 2048, 1152}, Look{"ja_JP", 960, 540},
                                           Look{"ja_JP", 1280, 720}, Look{"ja_JP", 2048, 1152}),
                         [](const auto& info) {
                             // Gives names such as en_US_960. gtest needs them unique, so a second
                             // height for the same language and width would need the height in the
                             // name too.
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
