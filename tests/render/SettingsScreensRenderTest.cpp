/*
 * Boots the app with prepared preferences and history in one window size and language, then goes
 * through its history, settings and reminders screens, taking a picture at each stop. Every
 * picture passes through shot(), which saves it and then walks the visible display tree to check
 * the texts. The steps form one chain: later ones touch tiles of the screen opened before, and a
 * picker has to be closed before the next tile is touched. App time is advanced by hand after most
 * changes, before the next picture is taken.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "GUI/SettingsButton.h"
#include "Localization/Localer.h"
#include "Screens/ScreenManager.h"
#include "Tapdown.h"
#include "Utils/AuxiliaryFuncs.h"
#include "engine/DisplayObjectContainer.h"
#include "engine/ListPicker.h"
#include "engine/PagedList.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/TextField.h"
#include "platform/Log.h"
#include "support/AppHarness.h"
#include "support/TempDir.h"
#include "support/TestPlatform.h"

namespace {

// One test parameter. The language code goes into the stored preferences, the harness options and
// the picture's file name alike.
struct Look {
    int width, height;
    const char* language;
};

// GoogleTest finds this by argument lookup, so it must stay in the same namespace as Look. A
// failure then names "en_US 960x540" instead of raw bytes.
void PrintTo(const Look& look, std::ostream* os) {
    *os << look.language << " " << look.width << "x" << look.height;
}

// Gives names such as he_IL_960x540. The space that PrintTo writes would not be allowed in a test
// name.
std::string lookName(const ::testing::TestParamInfo<Look>& info) {
    return std::string(info.param.language) + "_" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height);
}

// What a clipping sprite leaves out of view (a page list's other pages) is not drawn: not walked.
void walk(const std::shared_ptr<engine::DisplayObject>& o,
          const std::function<void(const std::shared_ptr<engine::DisplayObject>&)>& fn,
          std::optional<engine::Rect> view = std::nullopt) {
    // Returning before the children are reached means that a hidden parent hides its whole
    // subtree.
    if (!o->visible() || o->alpha() <= 0) return;
    const auto b = o->getBounds(nullptr);
    // Without a clipping ancestor there is no view and nothing is left out. Touching edges count
    // as outside: with a view ending at x = 960, a page that starts at 960 is skipped.
    if (view && (b.right() <= view->x || b.x >= view->right() || b.bottom() <= view->y || b.y >= view->bottom()))
        return;
    fn(o);
    if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(o); sprite && sprite->clipRect()) {
        // The clip rectangle is in the sprite's own coordinates, so two opposite corners are
        // mapped to the stage to compare with getBounds. The parameter is a copy, so the new view
        // applies to this sprite's descendants and not to its siblings.
        const auto& r = *sprite->clipRect();
        const auto a = o->localToGlobal({r.x, r.y}), z = o->localToGlobal({r.right(), r.bottom()});
        view = engine::Rect{a.x, a.y, z.x - a.x, z.y - a.y};
    }
    if (auto c = std::dynamic_pointer_cast<engine::DisplayObjectContainer>(o))
        for (const auto& child : c->children())
            walk(child, fn, view);
}

// The history, reminders and settings screens (and their pickers) in each look, kept as
// render/<screen>_<language>_<W>x<H>.png for a person to look at.
struct SettingsScreensRenderTest : ::testing::TestWithParam<Look> {
    // Declared before the harness and therefore destroyed after it, so the app is gone before its
    // storage is.
    TempDir storage;
    platform::LogCapture log;
    std::unique_ptr<AppHarness> h;

    void SetUp() override {
        // One packaged picture stands for them all; without it the look is skipped, not failed.
        if (!std::filesystem::exists(TestPlatform::packageDir() / "assets/iconReminders.png"))
            GTEST_SKIP() << "the packaged pictures are not built";
        const Look look = GetParam();
        const nlohmann::json prefs{{"setupDone", "1"},        {"RunCount", "3"},
                                   {"offeredReminders", "1"}, {"PROPERTY_CURR_WORKOUT", "2"},
                                   {"maxPushups", "10"},      {"Language", look.language},
                                   {"REMINDER_TYPE", "-3"},   {"WIZARD_DAYS", "3,,,,,,"},
                                   {"REMINDER_TIME", "435"}};
        // The temporary stream closes at the end of the statement, so the file is complete before
        // boot() runs.
        std::ofstream(storage.path() / "UserPrefs.json") << prefs.dump();
        std::ofstream(storage.path() / "WorkoutHistory.his")
            << "0%1767000000000%6\n-1%1767100000000%23\n1%1767200000000%7\n2%0%8\n3%0%9\n";
        AppHarness::Options options;
        options.storage = storage.path();
        options.width = look.width;
        options.height = look.height;
        options.language = look.language;
        h = std::make_unique<AppHarness>(options);
        // A fatal failure here keeps the test body from running on an app that did not start.
        ASSERT_TRUE(h->boot());
        h->advance(1.5);
    }

    // Every text drawn fits its box with every glyph, and lies on the screen.
    void expectTextsFit(const char* what) {
        const Look look = GetParam();
        walk(Tapdown::stage(), [&](const std::shared_ptr<engine::DisplayObject>& o) {
            auto field = std::dynamic_pointer_cast<engine::TextField>(o);
            // Objects other than texts, and empty texts, have nothing to fit.
            if (!field || field->text().empty()) return;
            const auto& layout = field->layoutResult();
            EXPECT_TRUE(layout.fits) << what << ": " << field->name() << " \"" << field->text() << "\"";
            EXPECT_EQ(layout.missingGlyphs, 0u) << what << ": " << field->name() << " \"" << field->text() << "\"";
            const auto b = field->getBounds(nullptr);
            // The edges get one unit of slack: at 960 wide, a right edge of up to 961 passes.
            EXPECT_GE(b.x, -1.0f) << what << ": " << field->name();
            EXPECT_LE(b.right(), float(look.width) + 1) << what << ": " << field->name();
            EXPECT_LE(b.bottom(), float(look.height) + 1) << what << ": " << field->name();
        });
    }
    void shot(const std::string& screen) {
        const Look look = GetParam();
        const auto file = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "render" /
                          (screen + "_" + look.language + "_" + std::to_string(look.width) + "x" +
                           std::to_string(look.height) + ".png");
        // Not fatal, so the texts are still checked when the picture could not be saved.
        EXPECT_TRUE(h->screenshot(file)) << file;
        expectTextsFit(screen.c_str());
    }
    void closePicker() {
        auto picker = std::dynamic_pointer_cast<engine::ListPicker>(h->find("listPicker"));
        // Leaves only this helper when no picker is open; the test is marked as failed but goes on
        // after the call.
        ASSERT_TRUE(picker);
        // Confirms whatever the picker has selected, without choosing another entry.
        picker->confirm();
        h->advance(0.2);
    }
};

} // namespace

TEST_P(SettingsScreensRenderTest, HistoryRemindersAndSettings) {
    ScreenManager::showScreen(ScreenManager::STATS_SCREEN);
    h->advance(1.2);
    shot("history");
    // The second page: the last workouts, each to correct or delete.
    auto pages = std::dynamic_pointer_cast<engine::PagedList>(h->find("historyPages"));
    // Fatal, because the pointer is used straight away.
    ASSERT_TRUE(pages);
    pages->scrollToPage(1, 0);
    h->advance(0.2);
    shot("history-list");
    pages->scrollToPage(0, 0);

    // One link for each of btnOtherApp1 to btnOtherApp4 looked up below, set before the settings
    // screen is opened.
    AuxiliaryFuncs::links().otherApps = {"https://o.test/1", "https://o.test/2", "https://o.test/3",
                                         "https://o.test/4"};
    ScreenManager::showScreen(ScreenManager::SETTINGS_SCREEN);
    h->advance(0.6);
    shot("settings");
    // The right half: export over import, the other apps under them, in one row inside the screen.
    const auto exportTile = h->find("btnExportHistory")->getBounds(nullptr);
    const auto importTile = h->find("btnImportHistory")->getBounds(nullptr);
    // Half the width less one unit for rounding: 479 or more at 960 wide.
    EXPECT_GE(exportTile.x, float(GetParam().width) / 2 - 1);
    EXPECT_GE(importTile.y, exportTile.bottom() - 1);
    EXPECT_GE(h->find("txtOtherApps")->getBounds(nullptr).y, importTile.bottom() - 1);
    for (int i = 1; i <= 4; ++i) {
        const auto b = h->find("btnOtherApp" + std::to_string(i))->getBounds(nullptr);
        EXPECT_GE(b.y, importTile.bottom()) << i;
        EXPECT_LE(b.bottom(), float(GetParam().height) + 1) << i;
        EXPECT_GE(b.x, float(GetParam().width) / 2) << i;
        EXPECT_LE(b.right(), float(GetParam().width) + 1) << i;
    }
    // The three tiles stack under the bar without overlapping and share the left half.
    float bottom = 0;
    // Listed from top to bottom, as each tile is compared with the one before it. If one ends at
    // 200, the next may start at 199 but no higher.
    for (const char* tile : {"btnReminders", "btnLanguage", "btnRestTime"}) {
        const auto b = h->find(tile)->getBounds(nullptr);
        EXPECT_GE(b.y, bottom - 1) << tile;
        EXPECT_LE(b.right(), float(GetParam().width) / 2 + 1) << tile;
        bottom = b.bottom();
    }
    EXPECT_LE(bottom, float(GetParam().height) + 1);
    // Fatal, as the picture below is meant to show the picker that this touch opens.
    ASSERT_TRUE(h->touchNamed("btnRestTime"));
    h->advance(0.2);
    shot("settings-rest-picker");
    closePicker();

    // Reached from the settings screen, so the rest picker must have been closed by now.
    ASSERT_TRUE(h->touchNamed("btnReminders"));
    h->advance(0.6);
    shot("reminders");
    ASSERT_TRUE(h->touchNamed("daysEveryXday"));
    h->advance(0.2);
    shot("reminders-days-picker");
    closePicker();
    ASSERT_TRUE(h->touchNamed("btnTime"));
    h->advance(0.2);
    shot("reminders-time-picker");
    closePicker();
}

// Four languages at two window sizes. GoogleTest makes a new fixture for each, so every look boots
// its own app on its own storage.
INSTANTIATE_TEST_SUITE_P(Looks, SettingsScreensRenderTest,
                         ::testing::Values(Look{960, 540, "en_US"}, Look{2048, 1152, "en_US"}, Look{960, 540, "he_IL"},
                                           Look{2048, 1152, "he_IL"}, Look{960, 540, "ja_JP"},
                                           Look{2048, 1152, "ja_JP"}, Look{960, 540, "ru_RU"},
                                           Look{2048, 1152, "ru_RU"}),
                         lookName);
