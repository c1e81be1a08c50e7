/*
 * Runs the workout through its visible states in several languages and window sizes, saving a
 * screenshot of each state and checking the layout behind it. The single parameterised test boots
 * a new app for each group of pages, brings it to the wanted state by touches and simulated time,
 * and calls a local helper that checks the visible texts before it saves the picture. Rest
 * animations are normally drawn at random, so a scripted number source is given to the rest
 * trainer to reach each kind in turn.
 */
#include <gtest/gtest.h>

#include "GUI/GUIButton.h"
#include "GUI/MsgBox.h"
#include "GUI/PushupCounter.h"
#include "GUI/RestTrainer.h"
#include "GUI/TrainerClip.h"
#include "Localization/Localer.h"
#include "engine/DisplayObjectContainer.h"
#include "engine/MovieClip.h"
#include "engine/TextField.h"
#include "scenario/WorkoutFixture.h"

// Screenshots of the workout's looks (a set, the pause layer, every rest kind, the freestyle help),
// with the layout facts a reader would check on them.
struct WorkoutLook {
    const char* language;
    int width, height;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WorkoutLook; failures then show "en_US 960x540" instead of raw bytes.
void PrintTo(const WorkoutLook& look, std::ostream* os) {
    *os << look.language << " " << look.width << "x" << look.height;
}

class WorkoutScreenLook : public ::testing::TestWithParam<WorkoutLook> {};

namespace {
void collectTexts(engine::DisplayObject& object, std::vector<engine::TextField*>& out) {
    // Returning here drops the whole subtree, so a text inside a hidden or fully transparent
    // parent is not checked either.
    if (!object.visible() || object.alpha() <= 0) return;
    if (auto* field = dynamic_cast<engine::TextField*>(&object)) out.push_back(field);
    if (auto* container = dynamic_cast<engine::DisplayObjectContainer*>(&object))
        for (const auto& child : container->children()) collectTexts(*child, out);
}

void expectTextsFit(WorkoutApp& app, const std::string& page) {
    std::vector<engine::TextField*> fields;
    collectTexts(*app.screen(), fields);
    for (auto* field : fields) {
        if (field->text().empty()) continue;
        const auto& layout = field->layoutResult();
        // Non-fatal checks let one run report every text that overflows or lacks glyphs on the
        // page.
        EXPECT_TRUE(layout.fits) << page << ": \"" << field->text() << "\" overflows " << field->name();
        EXPECT_EQ(layout.missingGlyphs, 0u) << page << ": \"" << field->text() << "\"";
    }
}

// Scripts the random draws in rounds of five: the third draw of a round picks the stretch, the
// others the rest clip. The added half aims at the middle of a slot, away from its edges: rest 1
// of 4 gives 1.5 / 4 = 0.375, stretch 3 of 5 gives 3.5 / 5 = 0.7.
std::function<double()> firstRestIs(int rest, int stretch) {
    // The counter is shared by pointer, so copies of the returned function continue one sequence
    // instead of each starting again at zero.
    auto at = std::make_shared<int>(0);
    return [=] {
        const int i = (*at)++ % 5;
        return i == 2 ? (stretch + 0.5) / 5 : (rest + 0.5) / 4;
    };
}
} // namespace

TEST_P(WorkoutScreenLook, SetPauseRestsAndHelp) {
    const WorkoutLook look = GetParam();
    const auto dir = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "screens";
    const std::string prefix = std::string("workout_") + look.language + "_" + std::to_string(look.width) + "x" +
                               std::to_string(look.height) + "_";
    const std::map<std::string, std::string> prefs = {{"Language", look.language}};
    auto shoot = [&](WorkoutApp& app, const std::string& page) {
        SCOPED_TRACE(page);
        expectTextsFit(app, page);
        EXPECT_TRUE(app.h->screenshot(dir / (prefix + page + ".png")));
    };
    const float w = float(look.width), hh = float(look.height);

    {
        // A total of 60 makes a first set of ten, long enough to show a counter in the middle of a
        // set.
        WorkoutApp app(WorkoutApp::plan(60), prefs, look.width, look.height);
        ASSERT_TRUE(app.booted);
        ASSERT_EQ(Localer::getInstance().getLocale(), look.language);
        ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
        for (int i = 0; i < 4; ++i) {
            app.push();
            // The trainer must be back up before the next touch counts; 1.6 s is enough for that.
            app.h->advance(1.6);
        }
        app.h->advance(0.4);
        // The figure stands on the bottom edge, centred, and the counter lies within the screen.
        const auto figure = app.screen()->trainerClip()->getBounds(nullptr);
        EXPECT_NEAR(figure.bottom(), hh, 2.0);
        EXPECT_NEAR(figure.x + figure.width / 2, w / 2, 2.0);
        const auto counter = app.screen()->pushupCounter()->getBounds(nullptr);
        EXPECT_GE(counter.y, 0);
        EXPECT_LE(counter.bottom(), hh);
        // Ten repetitions less the four pushes above.
        EXPECT_EQ(app.screen()->pushupCounter()->getNumPushups(), 6);
        shoot(app, "set");
        ASSERT_TRUE(app.h->touchNamed("btnPause"));
        // The play and stop buttons slide apart from the centre; their places are measured once
        // they have arrived.
        app.h->advance(1.1);
        const auto play = app.overlay()->btnPlay()->getBounds(nullptr), stop = app.overlay()->btnStop()->getBounds(nullptr);
        EXPECT_LE(play.right(), w / 2);
        EXPECT_GE(stop.x, w / 2);
        EXPECT_NEAR(play.y + play.height / 2, hh / 2, 2.0);
        shoot(app, "pause");
    }
    // The order matters: the index is the slot that firstRestIs() aims the draw at.
    const char* rests[] = {"Water", "Watch", "Thumbs", "OK"};
    for (int r = 0; r < 4; ++r) {
        WorkoutApp app(WorkoutApp::plan(9), prefs, look.width, look.height);
        ASSERT_TRUE(app.booted);
        // Set before the workout starts, so that the first rest already takes its clip from the
        // script.
        RestTrainer::setRandom(firstRestIs(r, 0));
        ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
        // The first set of plan(9) is a single repetition, so one touch leads straight to the
        // rest.
        app.push();
        app.h->advance(1.2);
        ASSERT_EQ(RestTrainer::getInst()->restClip(), rests[r]);
        const auto clip = RestTrainer::getInst()->trainerClip();
        ASSERT_TRUE(clip);
        EXPECT_NEAR(clip->getBounds(nullptr).bottom(), hh, 2.0);
        shoot(app, std::string("rest-") + rests[r]);
    }
    for (int s = 0; s < 5; ++s) {
        WorkoutApp app(WorkoutApp::plan(9), prefs, look.width, look.height);
        ASSERT_TRUE(app.booted);
        RestTrainer::setRandom(firstRestIs(0, s));
        ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT));
        // A stretch comes as the third rest. The loop pushes through the sets and skips the first
        // two rests; the count rises only in the resting branch, hence no step in the loop head.
        for (int rest = 0; rest < 3;) {
            if (app.engine().isResting()) {
                if (++rest == 3) break;
                ASSERT_TRUE(app.h->touchNamed("btnPause"));
                app.h->advance(0.1);
            } else {
                app.push();
                // No wait after the push that ends a set, so the rest is met at its beginning.
                if (!app.engine().isResting()) app.h->advance(1.6);
            }
        }
        app.h->advance(1.5);
        ASSERT_TRUE(RestTrainer::getInst()->isStretch());
        shoot(app, "rest-Stretch" + std::to_string(s + 1));
    }
    {
        WorkoutApp app(WorkoutApp::plan(9), prefs, look.width, look.height);
        ASSERT_TRUE(app.booted);
        ASSERT_TRUE(app.start(WorkoutConsts::MODE_DYNAMIC));
        app.h->advance(0.5);
        ASSERT_TRUE(app.screen()->helpLayer());
        shoot(app, "freestyle-help");
        // This touch only closes the help; the twelve that follow are the counted ones.
        app.push();
        for (int i = 0; i < 12; ++i) {
            app.push();
            app.h->advance(0.7);
        }
        shoot(app, "freestyle");
    }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, WorkoutScreenLook,
                         ::testing::Values(WorkoutLook{"en_US", 960, 540}, WorkoutLook{"en_US", 2048, 1152},
                                           WorkoutLook{"he_IL", 960, 540}, WorkoutLook{"he_IL", 2048, 1152},
                                           WorkoutLook{"ja_JP", 960, 540}, WorkoutLook{"ja_JP", 2048, 1152}),
                         [](const auto& info) {
                             // Test names must be unique and may hold letters, digits and
                             // underscores, as in "he_IL_2048". Two looks with the same language
                             // and width would clash.
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
