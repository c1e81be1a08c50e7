#include <gtest/gtest.h>

#include "Exercising/WorkoutConsts.h"
#include "GUI/MarkCircle.h"
#include "GUI/SpecialTextField.h"
#include "Screens/ScreenManager.h"
#include "Screens/WorkoutFinishScreen.h"
#include "Sharing/ExportHandler.h"
#include "engine/Quad.h"
#include "platform/ShareServiceFake.h"
#include "scenario/WorkoutFixture.h"

namespace {
class RemindersStandIn final : public Screen {
public:
    // Holds a reference to the test's own counter, so the count can be read without reaching the
    // screen object.
    explicit RemindersStandIn(int& shown) : _shown(shown) {}
    void animateIn() override { ++_shown; }

private:
    int& _shown;
};
} // namespace

// A new user's first programmed workout, from the workout screen through the finish screen: the
// result counts up, Share hands the result to the share sheet, Next leads to the reminders offer.
TEST(FirstWorkoutFinishTest, FromTheLastPushupThroughShareToTheRemindersOffer) {
    WorkoutApp app(WorkoutApp::plan(9), {{"RunCount", "0"}, {"offeredReminders", "0"}, {"Rated", "0"}});
    ASSERT_TRUE(app.booted);
    int reminders = 0;
    ScreenManager::registerScreen(ScreenManager::REMINDER_SCREEN,
                                  [&] { return std::make_shared<RemindersStandIn>(reminders); });
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT, "Ezo", 2));
    // At most 60 rounds of 1.6 s, so a workout that never ends fails at the check below and does
    // not hang the test.
    for (int guard = 0; guard < 60 && ScreenManager::currScreenName() == ScreenManager::WORKOUT_SCREEN; ++guard) {
        // Pushes only while the pad takes touches; in other rounds only time passes.
        if (app.screen()->nosePad()->touchable()) app.push();
        app.h->advance(1.6);
    }
    ASSERT_EQ(ScreenManager::currScreenName(), ScreenManager::WORKOUT_FINISHED_SCREEN);
    // Gives the result time to count up, so the final figures are read.
    app.h->advance(2);
    auto finish = std::dynamic_pointer_cast<WorkoutFinishScreen>(ScreenManager::currScreen());
    ASSERT_TRUE(finish);
    EXPECT_TRUE(finish->finishClip());
    EXPECT_EQ(finish->pushCirc()->scoreText()->text(), "9");
    EXPECT_EQ(finish->compCirc()->scoreText()->text(), "100%");
    bool firstLine = false;
    for (const auto& path : app.h->audio().pathsPlayed())
        firstLine = firstLine || path.find("general/firstWorkoutFinish") != std::string::npos;
    EXPECT_TRUE(firstLine);

    ASSERT_TRUE(app.h->touchNamed("btnShare"));
    auto& share = dynamic_cast<platform::ShareServiceFake&>(app.h->context().platform().share());
    const auto* sheet = share.last("sheet");
    ASSERT_NE(sheet, nullptr);
    // The expected text goes through the same helper as the app's, so the test fixes the sentence
    // and not what the helper makes of it.
    EXPECT_EQ(sheet->text, ExportHandler::sheetText("I just performed 9 push ups using Tapdown!"));

    ASSERT_TRUE(app.h->touchNamed("btnNext"));
    EXPECT_EQ(reminders, 1);
    EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::REMINDER_SCREEN);
    EXPECT_EQ(app.h->pref("Rated"), "0"); // the like question waits for a later run
}
