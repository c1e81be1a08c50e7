// A disk that takes no writes while the user trains: the workout stays for the run, the user is
// told once why, and the first save the disk takes writes every change that waited.
#include <gtest/gtest.h>

#include <cerrno>

#include "GUI/MsgBox.h"
#include "WorkoutFixture.h"
#include "engine/Quad.h"
#include "platform/Files.h"
#include "support/DiskFault.h"

namespace fs = std::filesystem;

namespace {


const char* kDiskFull = "Your workout could not be saved because the disk is full. Tapdown keeps it while it stays "
                        "open and saves it as soon as there is space.";

void pushCounted(WorkoutApp& app) {
    app.push();
    app.h->advance(1.6);
}

std::string fileOf(const fs::path& file) {
    return platform::files::readText(file).value_or("(none)");
}

} // namespace

TEST(UnsavedWorkoutTest, AFullDiskKeepsTheStoppedWorkoutSaysSoOnceAndSavesItWhenSpaceReturns) {
    WorkoutApp app;
    ASSERT_TRUE(app.booted);
    const fs::path history = app.storage.path() / "WorkoutHistory.his";
    const std::string before = fileOf(history);
    DiskFault disk(ENOSPC);
    ASSERT_TRUE(app.start(WorkoutConsts::MODE_WORKOUT, "Ezo", 2));
    for (int i = 0; i < 40 && app.engine().getWorkoutPushups() < 3; ++i) {
        if (app.screen()->nosePad()->touchable())
            pushCounted(app);
        else
            app.h->advance(1.0);
    }
    ASSERT_EQ(app.engine().getWorkoutPushups(), 3);
    ASSERT_TRUE(app.h->touchNamed("btnPause"));
    ASSERT_TRUE(app.h->touchNamed("btnStop"));
    app.h->advance(0.5);

    EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::WORKOUT_FINISHED_SCREEN);
    EXPECT_TRUE(MsgBox::visible());
    EXPECT_TRUE(app.h->showsText(kDiskFull));
    EXPECT_EQ(fileOf(history), before) << "nothing torn, nothing half-written";
    MsgBox::removeBox();

    // Back on the main screen and through the history: the workout is there, the next one is
    // workout 2, and nobody is told twice.
    ScreenManager::showScreen(ScreenManager::MAIN_SCREEN);
    ScreenManager::showScreen(ScreenManager::STATS_SCREEN);
    ScreenManager::showScreen(ScreenManager::MAIN_SCREEN);
    app.h->advance(0.5);
    EXPECT_FALSE(MsgBox::visible());
    EXPECT_EQ(app.h->pref("PROPERTY_CURR_WORKOUT"), "1");
    const auto& records = WorkoutHistory::getInst().records();
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(records.front().isDone());
    EXPECT_EQ(records.front().pushups, 3);
    EXPECT_EQ(WorkoutHistory::getInst().getWorkoutsSum(), 1);

    // Space again: the next change of screen writes the history and the preferences.
    disk.set(0);
    ScreenManager::showScreen(ScreenManager::STATS_SCREEN);
    const auto saved = WorkoutHistory::parse(fileOf(history));
    ASSERT_EQ(saved.size(), records.size());
    EXPECT_TRUE(saved.front().isDone());
    EXPECT_EQ(saved.front().pushups, 3);
    EXPECT_EQ(saved[1].id, 1);
    EXPECT_FALSE(saved[1].isDone());
    EXPECT_NE(fileOf(app.storage.path() / "UserPrefs.json").find("\"PROPERTY_CURR_WORKOUT\": \"1\""),
              std::string::npos);
    EXPECT_FALSE(MsgBox::visible());
}
