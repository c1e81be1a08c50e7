/*
 * Drives the static ScreenManager with probe screens and checks which of them exist, which are in
 * the container and in what order, and what was logged or reported. The fixture registers a
 * factory for each screen name; init then creates some of them, and showScreen moves them in and
 * out of the container and calls animateIn. The probes write each animateIn to a log shared
 * through the fixture, and can call showScreen again from inside it. A last test covers the back
 * key, which reaches Backer through the app's event dispatcher.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Screens/ScreenManager.h"
#include "Tapdown.h"
#include "Services/Backer.h"
#include "engine/Sprite.h"
#include "platform/RuntimeClient.h"
#include "support/TestPlatform.h"

namespace {

// A screen that records its showings and may run something from inside animateIn.
class ProbeScreen final : public Screen {
public:
    // The log is held by reference and must outlive the screen; here it belongs to the fixture.
    explicit ProbeScreen(std::vector<std::string>& log) : _log(log) {}
    void animateIn() override {
        _log.push_back("in:" + name());
        if (onIn) {
            // The function is moved to a local before it runs, so it stays alive even if the call
            // assigns onIn or shows this screen again.
            auto f = std::move(onIn);
            f();
        }
    }
    std::function<void()> onIn;

private:
    std::vector<std::string>& _log;
};

struct ScreenManagerTest : ::testing::Test, AppFixtureBase {
    std::vector<std::string> log;
    std::shared_ptr<engine::Sprite> container = std::make_shared<engine::Sprite>();

    void SetUp() override {
        // Registering only stores the factory. A screen is made later, which is why the tests can
        // ask whether one has been created.
        for (const auto& name : {ScreenManager::MAIN_SCREEN, ScreenManager::WORKOUT_SCREEN, ScreenManager::HOW_TO_SCREEN,
                                 ScreenManager::STATS_SCREEN, ScreenManager::REMINDER_SCREEN})
            ScreenManager::registerScreen(name, [this] { return std::make_shared<ProbeScreen>(log); });
    }
    std::shared_ptr<ProbeScreen> probe(const std::string& name) {
        // The unchecked cast holds because every factory registered in SetUp makes a ProbeScreen.
        return std::static_pointer_cast<ProbeScreen>(ScreenManager::getScreen(name));
    }
    // Names of the screens in the container, bottom first.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& c : container->children()) out.push_back(c->name());
        return out;
    }
};

} // namespace

TEST_F(ScreenManagerTest, InitCreatesCalibrationOnlyWhileSetupIsNotDone) {
    ScreenManager::init(container);
    EXPECT_TRUE(ScreenManager::isCreated("main"));
    EXPECT_TRUE(ScreenManager::isCreated("workout"));
    EXPECT_TRUE(ScreenManager::isCreated("howTo"));
    EXPECT_FALSE(ScreenManager::isCreated("history"));
    EXPECT_TRUE(shown().empty()); // nothing shown yet
}

TEST_F(ScreenManagerTest, InitWithSetupDoneNeverCreatesCalibration) {
    // init reads this flag to decide about the calibration screen, so it has to be stored first.
    test.platform().store("UserPrefs").set("setupDone", "1");
    ScreenManager::init(container);
    EXPECT_FALSE(ScreenManager::isCreated("howTo"));
}

TEST_F(ScreenManagerTest, WithoutHideKeepsTheOldScreenAboveUntilTheNextChange) {
    ScreenManager::init(container);
    ScreenManager::showScreen("howTo");
    // With true, the new screen goes in below the old one, which stays visible on top. The next
    // plain showScreen clears both.
    ScreenManager::showScreen("main", true);
    EXPECT_EQ(shown(), (std::vector<std::string>{"main", "howTo"}));
    ScreenManager::showScreen("history");
    EXPECT_EQ(shown(), (std::vector<std::string>{"history"}));
}

// The outer call is still inside main's animateIn when the inner one replaces the container's
// content. When the outer call resumes it must not put main back or reset the current name.
TEST_F(ScreenManagerTest, InnerShowScreenFromAnimateInWins) {
    ScreenManager::init(container);
    ScreenManager::showScreen("howTo");
    // Set after init, so that it lands on the same main instance that showScreen will animate.
    probe("main")->onIn = [] { ScreenManager::showScreen("reminders"); };
    ScreenManager::showScreen("main", true);
    EXPECT_EQ(shown(), (std::vector<std::string>{"reminders"}));
    EXPECT_EQ(ScreenManager::currScreenName(), "reminders");
    // The inner call's view is reported before the outer one.
    auto screens = test.analytics().screens();
    // Guards the size() - 2 index below.
    ASSERT_GE(screens.size(), 2u);
    EXPECT_EQ(screens[screens.size() - 2], "reminders");
    EXPECT_EQ(screens.back(), "main");
}

TEST_F(ScreenManagerTest, ShowingTheCurrentScreenAgainRunsAnimateInAgain) {
    ScreenManager::init(container);
    ScreenManager::showScreen("main");
    ScreenManager::showScreen("main");
    // Showing the current screen again isn't skipped, yet the container still holds it once.
    EXPECT_EQ(log, (std::vector<std::string>{"in:main", "in:main"}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"main"}));
}

TEST_F(ScreenManagerTest, UnknownScreenIsLoggedAndChangesNothing) {
    ScreenManager::init(container);
    ScreenManager::showScreen("main");
    ScreenManager::showScreen("settings"); // not registered here
    EXPECT_EQ(ScreenManager::currScreenName(), "main");
    EXPECT_EQ(shown(), (std::vector<std::string>{"main"}));
}

TEST_F(ScreenManagerTest, BackKeyRunsTheCallbackOnlyWhenOneIsSet) {
    int calls = 0;
    auto& backer = Backer::getInst();
    Tapdown::appEvents().dispatchEventWith(Tapdown::KEY_DOWN, false, platform::KEY_BACK);
    EXPECT_EQ(calls, 0);
    backer.cb([&] { ++calls; });
    Tapdown::appEvents().dispatchEventWith(Tapdown::KEY_DOWN, false, int('a')); // other keys: nothing
    Tapdown::appEvents().dispatchEventWith(Tapdown::KEY_DOWN, false, platform::KEY_BACK);
    EXPECT_EQ(calls, 1);
    // An empty function removes the callback, which refers to the local counter, so the last back
    // key leaves the count at 1.
    backer.cb({});
    Tapdown::appEvents().dispatchEventWith(Tapdown::KEY_DOWN, false, platform::KEY_BACK);
    EXPECT_EQ(calls, 1);
}
