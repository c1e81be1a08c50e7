/*
 * Runs the whole app against a temporary storage folder and checks the reminders and settings
 * screens by what they show, store, play and report. Most tests start from a set of stored
 * preferences, let `App` write them and boot, then touch controls by name and move time on with
 * `advance`. Results are read back from text fields, saved preferences, analytics events, the
 * audio log and the notification recorder. Screens, the message box, the language and the store
 * links are reached through static accessors, so an app must be booted before a test uses them.
 * The last test builds its harness by hand because its notification has to be there before boot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GUI/ControlBar.h"
#include "GUI/GUIButton.h"
#include "GUI/GUICalendarDisplay.h"
#include "GUI/GUICheckBox.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MsgBox.h"
#include "GUI/SettingsButton.h"
#include "GUI/SquareButton.h"
#include "Screens/RemindersScreen.h"
#include "Screens/ScreenManager.h"
#include "Screens/SettingsScreen.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Localization/Localer.h"
#include "engine/Image.h"
#include "engine/ListPicker.h"
#include "engine/TextField.h"
#include "platform/FakeAudioPlayer.h"
#include "platform/Log.h"
#include "platform/NotificationRecorder.h"
#include "support/AppHarness.h"
#include "support/TempDir.h"

namespace {

// Seven rows of three %-separated fields, the first counting from 0 to 6; each app in these tests
// starts with it as WorkoutHistory.his.
constexpr const char* kPlan = "0%0%6\n1%0%7\n2%0%7\n3%0%8\n4%0%9\n5%0%9\n6%0%10\n";

// Returned by value so each test can change its own copy. It holds no REMINDER_* or REST_TIME key,
// so a test that adds none sees the defaults: reminders off, 2 days, 16:30 and a 15 second rest.
std::map<std::string, std::string> landedPrefs() {
    return {{"setupDone", "1"},   {"RunCount", "1"},    {"offeredReminders", "1"}, {"PROPERTY_CURR_WORKOUT", "0"},
            {"maxPushups", "10"}, {"Language", "en_US"}};
}

// The app started on a storage folder holding `prefs`, with a notification service that records.
struct App {
    // Declared before `h` so that it is destroyed after it: the harness goes first, while its
    // storage folder still exists.
    TempDir storage;
    platform::LogCapture log;
    std::unique_ptr<AppHarness> h;
    platform::NotificationRecorder* notifications = nullptr;
    // The result of `boot()`, kept because a constructor cannot use gtest's ASSERT macros; each
    // test asserts it before touching anything.
    bool booted = false;

    explicit App(std::map<std::string, std::string> prefs, int width = 960, int height = 540) {
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [k, v] : prefs)
            doc[k] = v;
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before the harness is made and booted.
        std::ofstream(storage.path() / "UserPrefs.json") << doc.dump(2);
        std::ofstream(storage.path() / "WorkoutHistory.his") << kPlan;
        AppHarness::Options options;
        options.storage = storage.path();
        options.width = width;
        options.height = height;
        h = std::make_unique<AppHarness>(options);
        auto recorder = std::make_unique<platform::NotificationRecorder>();
        // The plain pointer is taken before the recorder is moved away. From then on it is only
        // borrowed, for reading `commits`, and must not be deleted or used after `h` is gone.
        notifications = recorder.get();
        h->test().platform().setNotifications(std::move(recorder));
        // Boots only once the files are written and the recorder is in place, so startup already
        // works with both.
        booted = h->boot();
        h->advance(1.5);
    }
    // Goes through the screen manager, not a touch, so it also reaches a screen with no button
    // leading to it. The wait lets the change of screen finish before the caller looks for
    // controls.
    void show(const std::string& screen) {
        ScreenManager::showScreen(screen);
        h->advance(0.6);
    }
    // When the name is not found, or belongs to something other than a text field, the result is a
    // marker with the name in it. A failed comparison then says which field was absent, with no
    // null dereference.
    std::string text(const std::string& name) const {
        auto field = std::dynamic_pointer_cast<engine::TextField>(h->find(name));
        return field ? field->text() : "<none: " + name + ">";
    }
    // Null when the manager has no such screen. The tests use the result unchecked, so they show
    // the reminders screen first.
    std::shared_ptr<GUICalendarDisplay> panel() const {
        auto screen =
            std::dynamic_pointer_cast<RemindersScreen>(ScreenManager::getScreen(ScreenManager::REMINDER_SCREEN));
        return screen ? screen->calendarDisp() : nullptr;
    }
    std::shared_ptr<SettingsScreen> settings() const {
        return std::dynamic_pointer_cast<SettingsScreen>(ScreenManager::getScreen(ScreenManager::SETTINGS_SCREEN));
    }
    // Null when no list picker is found, which is also how a test checks that a picker has closed.
    std::shared_ptr<engine::ListPicker> picker() const {
        return std::dynamic_pointer_cast<engine::ListPicker>(h->find("listPicker"));
    }
    // `index` counts entries from 0, so 13 in the days list means 14 days. A failed ASSERT here
    // leaves only this helper; the calling test carries on.
    void pick(int index) {
        auto p = picker();
        ASSERT_TRUE(p);
        p->select(index);
        p->confirm();
        h->advance(0.1);
    }
    // Next on the reminders screen, through the move out, the "Saving..." box and the save.
    void next() {
        ASSERT_TRUE(h->touchNamed("btnNext"));
        // The two waits straddle the box: 0.35 s after the touch it must be up, and 0.6 s later it
        // must be gone. Changing how long the move or the save takes can therefore fail every test
        // that calls this.
        h->advance(0.35);
        EXPECT_TRUE(MsgBox::visible());
        EXPECT_TRUE(h->showsText("Saving..."));
        h->advance(0.6);
        EXPECT_FALSE(MsgBox::visible());
    }
    // Compares the full path, language folder included, over every play recorded since the app
    // started.
    bool played(const std::string& path) const {
        for (const auto& p : h->audio().plays())
            if (p.path == path) return true;
        return false;
    }
    // Touches the middle of the button by position, so the box must be open. It has to close on
    // the touch itself, as no time is advanced before the check.
    void ok() {
        const auto b = MsgBox::getInst().btnYes()->getBounds(nullptr);
        h->touch(b.x + b.width / 2, b.y + b.height / 2);
        EXPECT_FALSE(MsgBox::visible());
    }
    // The order matches `Case::saved` below: type, days, time.
    std::vector<std::string> savedReminder() const {
        return {h->pref("REMINDER_TYPE"), h->pref("WIZARD_DAYS"), h->pref("REMINDER_TIME")};
    }
};

} // namespace

TEST(RemindersScreenTest, TheFirstShowingHelpsAndSpeaksOnceAndTheBackKeyDoesNothing) {
    auto prefs = landedPrefs();
    prefs.erase("offeredReminders");
    prefs["RunCount"] = "2"; // a later run: the main screen offers the reminders by itself
    App app(prefs);
    ASSERT_TRUE(app.booted);
    EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::REMINDER_SCREEN);
    EXPECT_TRUE(app.h->showsText("Set reminders so you won't miss a workout!"));
    EXPECT_TRUE(app.played("assets/snd/en_US/reminders.mp3"));
    // Already stored while the help box is still open, so the offer counts as made before the user
    // answers it.
    EXPECT_EQ(app.h->pref("offeredReminders"), "1");
    EXPECT_EQ(ControlBar::getInst()->title()->text(), Localer::getInstance().getStr("WORKOUT_REMINDERS"));

    app.h->back();
    app.h->advance(0.1);
    EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::REMINDER_SCREEN);
    app.ok();
    app.next();
    EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::MAIN_SCREEN);

    app.show(ScreenManager::REMINDER_SCREEN);
    EXPECT_FALSE(MsgBox::visible());
    // The log covers the whole run, so one match after two showings means the second was silent.
    // Matching only the file name would also count a play from another language's folder.
    const auto& plays = app.h->audio().plays();
    EXPECT_EQ(std::count_if(plays.begin(), plays.end(),
                            [](const auto& p) { return p.path.find("reminders.mp3") != std::string::npos; }),
              1);
}

TEST(RemindersScreenTest, WhatThePanelShowsIsWhatIsSaved) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> stored;
        // Runs with the reminders screen on show and before Next is touched, so it changes only
        // what the panel holds.
        std::function<void(App&)> act;
        std::vector<std::string> saved; // type, days, time
        // Compared before Next is touched, to tie what was on show to what is then saved.
        std::string daysLabel, timeLabel;
    };
    // The days value has seven comma-separated slots; with type -3 the first holds the interval,
    // here 3 days. The time is in minutes after midnight: 435 = 7 * 60 + 15, shown as 7:15.
    const std::map<std::string, std::string> every3at715 = {
        {"REMINDER_TYPE", "-3"}, {"WIZARD_DAYS", "3,,,,,,"}, {"REMINDER_TIME", "435"}};
    const Case cases[] = {
        {"defaults, then EVERY",
         {},
         [](App& a) { a.h->touchNamed("chkEveryXday"); },
         {"-3", "2,,,,,,", "990"},
         "2 Days",
         "16:30"},
        {"every 14 days at 23:45",
         {},
         [](App& a) {
             // The EVERY box is never touched here, yet type -3 is saved: picking a number of days
             // while reminders are off also turns them on. Entry 95 of the time list is 95 * 15 =
             // 1425 minutes, or 23:45.
             a.h->touchNamed("daysEveryXday");
             a.pick(13);
             a.h->touchNamed("btnTime");
             a.pick(95);
         },
         {"-3", "14,,,,,,", "1425"},
         "14 Days",
         "23:45"},
        {"every day, chosen while off: the time shown is saved",
         {},
         [](App& a) {
             // Only the days are picked and no time was stored, so the saved 990 can come only
             // from the default on show: 16 * 60 + 30.
             a.h->touchNamed("daysEveryXday");
             a.pick(0);
         },
         {"-3", "1,,,,,,", "990"},
         "1 Day",
         "16:30"},
        {"off keeps the stored time",
         every3at715,
         [](App& a) { a.h->touchNamed("chkDontRemind"); },
         {"-1", ",,,,,,", "435"},
         "3 Days",
         "7:15"},
        {"EVERY reloads the stored values over unsaved picks",
         every3at715,
         [](App& a) {
             // Entry 4 is 1:00, which is never saved. Switching off and back to EVERY reads the
             // stored 435 again, so the pick is lost and 7:15 returns.
             a.h->touchNamed("btnTime");
             a.pick(4);
             a.h->touchNamed("chkDontRemind");
             a.h->touchNamed("chkEveryXday");
         },
         {"-3", "3,,,,,,", "435"},
         "3 Days",
         "7:15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto prefs = landedPrefs();
        for (const auto& [k, v] : c.stored)
            prefs[k] = v;
        App app(prefs);
        ASSERT_TRUE(app.booted);
        app.show(ScreenManager::REMINDER_SCREEN);
        c.act(app);
        EXPECT_EQ(app.panel()->daysEveryXday->txtField->text(), c.daysLabel);
        EXPECT_EQ(app.panel()->btnTime->txtField->text(), c.timeLabel);
        // Counted just before Next, so commits made during startup do not matter: the save must
        // add exactly one.
        const size_t rebuilds = size_t(app.notifications->commits);
        app.next();
        EXPECT_EQ(app.savedReminder(), c.saved);
        EXPECT_EQ(size_t(app.notifications->commits), rebuilds + 1);
        EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::MAIN_SCREEN);
    }
}

TEST(RemindersScreenTest, OffDimsTheChoicesAndTheTickedBoxStaysTicked) {
    App app(landedPrefs());
    ASSERT_TRUE(app.booted);
    app.show(ScreenManager::REMINDER_SCREEN);
    auto panel = app.panel();
    EXPECT_TRUE(panel->chkDontRemind->toggle());
    EXPECT_FALSE(panel->chkEveryXday->toggle());
    EXPECT_FLOAT_EQ(panel->btnTime->alpha(), 0.5f);
    // Touching the box that is already ticked must not clear it, or neither choice would be
    // selected. Only touching the other box moves the tick.
    app.h->touchNamed("chkDontRemind");
    EXPECT_TRUE(panel->chkDontRemind->toggle());
    app.h->touchNamed("chkEveryXday");
    EXPECT_TRUE(panel->chkEveryXday->toggle());
    EXPECT_FALSE(panel->chkDontRemind->toggle());
    EXPECT_FLOAT_EQ(panel->btnTime->alpha(), 1.0f);
    EXPECT_EQ(panel->getSelection(), -3);
    // The pickers offer 1 to 14 and the 96 quarter hours, the current entry selected.
    app.h->touchNamed("daysEveryXday");
    ASSERT_TRUE(app.picker());
    EXPECT_EQ(app.picker()->entries().size(), 14u);
    // Entry 1 is the default of 2 days, as the list starts at 1.
    EXPECT_EQ(app.picker()->selectedIndex(), 1);
    // Confirms the entry already selected, which closes this picker before the time picker is
    // opened.
    app.pick(1);
    app.h->touchNamed("btnTime");
    ASSERT_TRUE(app.picker());
    EXPECT_EQ(app.picker()->entries().size(), 96u);
    EXPECT_EQ(app.picker()->entries()[1], "0:15");
    // 66 * 15 = 990 minutes, the default time.
    EXPECT_EQ(app.picker()->entries()[66], "16:30");
    EXPECT_EQ(app.picker()->selectedIndex(), 66);
}

// Each pair is checked in both directions, so a text must parse back to the minutes it came from.
// Hours are not padded, and 605 = 10 * 60 + 5 gives "10:5", a value the quarter-hour picker does
// not offer.
TEST(RemindersScreenTest, ReminderTimeTexts) {
    const struct {
        int minutes;
        const char* text;
    } cases[] = {{0, "0:00"}, {15, "0:15"}, {435, "7:15"}, {990, "16:30"}, {1425, "23:45"}, {605, "10:5"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GUICalendarDisplay::reminderTimeToStr(c.minutes), c.text);
        EXPECT_EQ(GUICalendarDisplay::strToReminderTime(c.text), c.minutes);
    }
}

TEST(SettingsScreenTest, TheRemindersTileSummarisesTheChoice) {
    const struct {
        const char* name;
        const char* type;
        // For type -2 each of the seven slots stands for a weekday, starting with Monday:
        // "1,,,1,1,," fills slots 0, 3 and 4, which gives Monday, Thursday and Friday. For type -3
        // the first slot is the number of days.
        const char* days;
        // Weekday names go two to a line. Four names fill two lines and push the time onto a
        // third; with three, the time takes the free place after Friday. No time is stored, so
        // 16:30 is the default.
        const char* summary;
    } cases[] = {
        {"off", "-1", ",,,,,,", "Don't remind me"},
        {"every day", "-3", "1,,,,,,", "Every day\n16:30"},
        {"every 3 days", "-3", "3,,,,,,", "Every 3 days\n16:30"},
        {"four weekdays", "-2", "1,1,,1,1,,", "Monday, Tuesday\nThursday, Friday\n16:30"},
        {"three weekdays", "-2", "1,,,1,1,,", "Monday, Thursday\nFriday, 16:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto prefs = landedPrefs();
        prefs["REMINDER_TYPE"] = c.type;
        prefs["WIZARD_DAYS"] = c.days;
        App app(prefs);
        ASSERT_TRUE(app.booted);
        app.show(ScreenManager::SETTINGS_SCREEN);
        EXPECT_EQ(app.text("btnRemindersValue"), c.summary);
    }
}

TEST(SettingsScreenTest, TheOtherAppsPanelShowsOnlyTheAppsWithAStoreLink) {
    struct Case {
        std::array<std::string, 4> links;
        bool panel;
        std::vector<std::string> buttons;
    };
    for (const Case& c :
         {Case{{}, false, {}},
          Case{{"https://o.test/1", "", "", "https://o.test/4"}, true, {"btnOtherApp1", "btnOtherApp4"}}}) {
        App app(landedPrefs());
        ASSERT_TRUE(app.booted);
        // Set after boot but before the settings screen is shown, so the links are in place when
        // the panel is checked.
        AuxiliaryFuncs::links().otherApps = c.links;
        app.show(ScreenManager::SETTINGS_SCREEN);
        EXPECT_EQ(app.h->find("txtOtherApps") != nullptr, c.panel);
        std::vector<std::string> shown;
        // Buttons are numbered by link position, so a gap stays a gap: links 1 and 4 give
        // btnOtherApp1 and btnOtherApp4, not 1 and 2.
        for (int i = 1; i <= 4; ++i)
            if (app.h->find("btnOtherApp" + std::to_string(i))) shown.push_back("btnOtherApp" + std::to_string(i));
        EXPECT_EQ(shown, c.buttons);
    }
}

TEST(SettingsScreenTest, FourteenLanguageTouchesGoRoundWithEveryTextFollowing) {
    App app(landedPrefs());
    ASSERT_TRUE(app.booted);
    // Gives the screen its other-apps panel, so that the heading exists and its translation can be
    // checked too.
    AuxiliaryFuncs::links().otherApps = {"https://o.test/1", "https://o.test/2", "https://o.test/3",
                                         "https://o.test/4"};
    app.show(ScreenManager::SETTINGS_SCREEN);
    auto tile = app.settings()->btnLanguage();
    auto& loc = Localer::getInstance();
    std::vector<std::string> seen;
    // A language is not a country: one speech icon for every language, no flag.
    const auto icon = tile->icon()->texture();
    // Without this, two null textures would compare equal in the loop and the icon check would
    // prove nothing.
    ASSERT_TRUE(icon);
    for (size_t i = 1; i <= Localer::arrLocales.size(); ++i) {
        ASSERT_TRUE(app.h->touchNamed("btnLanguage"));
        app.h->advance(0.6);
        // The app starts in en_US at index 0, so touch i should land on index i. The modulo brings
        // the last touch back to index 0, closing the circle.
        const std::string code = Localer::arrLocales[i % Localer::arrLocales.size()];
        SCOPED_TRACE(code);
        seen.push_back(loc.getLocale());
        EXPECT_EQ(loc.getLocale(), code);
        EXPECT_EQ(tile->icon()->texture(), icon);
        EXPECT_EQ(app.text("btnLanguageValue"), loc.getStr("LANGUAGE_NAME"));
        EXPECT_EQ(app.text("btnLanguageTitle"), loc.getStr("LANGUAGE"));
        EXPECT_EQ(app.text("btnRemindersValue"), loc.getStr("DONT_REMIND"));
        EXPECT_EQ(ControlBar::getInst()->title()->text(), loc.getStr("SETTINGS"));
        EXPECT_EQ(ControlBar::getInst()->nextButton()->txtField->text(), loc.getStr("BACK"));
        EXPECT_EQ(app.text("txtOtherApps"), loc.getStr("OTHER_APPS"));
    }
    EXPECT_EQ(seen.front(), "he_IL");
    EXPECT_EQ(seen.back(), "en_US");
    EXPECT_EQ(app.text("btnLanguageValue"), "English");
    EXPECT_EQ(app.h->pref("Language"), "en_US");
    const auto events = app.h->analytics().events();
    // The loop follows the size of `arrLocales`, but this count is fixed, so adding or removing a
    // language means changing it as well.
    EXPECT_EQ(std::count(events.begin(), events.end(), "SETTINGS/LANGUAGE_CLICK"), 14);
}

TEST(SettingsScreenTest, TheRestTimePickerOffersFiveToNinetyAndStoresTheChoice) {
    App app(landedPrefs());
    ASSERT_TRUE(app.booted);
    app.show(ScreenManager::SETTINGS_SCREEN);
    EXPECT_EQ(app.text("btnRestTimeValue"), "15 s");
    // Drops what was reported on the way here, since the check at the end compares the complete
    // list of events.
    app.h->analytics().reports.clear();
    ASSERT_TRUE(app.h->touchNamed("btnRestTime"));
    auto picker = app.picker();
    ASSERT_TRUE(picker);
    std::vector<std::string> expected;
    // Entry i is 5 + 5 * i seconds: the default 15 is entry 2, and entry 8, picked below, is 45.
    for (int s = 5; s <= 90; s += 5)
        expected.push_back(std::to_string(s) + " s");
    EXPECT_EQ(picker->entries(), expected);
    EXPECT_EQ(picker->selectedIndex(), 2);
    app.pick(8);
    EXPECT_EQ(app.h->pref("REST_TIME"), "45"); // stored bare, as the workout reads it
    EXPECT_EQ(app.text("btnRestTimeValue"), "45 s");
    EXPECT_EQ(app.h->analytics().events(),
              (std::vector<std::string>{"SETTINGS/REST_TIME", "SETTINGS/REST_TIME_SET: 45"}));
}

TEST(SettingsScreenTest, TheRestTimeShowsItsUnitInEachLanguageAndFollowsALanguageChange) {
    // The French text has a no-break space between number and unit, so an ordinary space there
    // would fail the comparison.
    const std::pair<const char*, const char*> cases[] = {
        {"it_IT", "15 s"}, {"fr_FR", "15\u00a0s"}, {"ru_RU", "15 с"}, {"tr_TR", "15 sn"}, {"ja_JP", "15秒"},
        {"zh_TW", "15秒"},
    };
    for (const auto& [language, shown] : cases) {
        SCOPED_TRACE(language);
        auto prefs = landedPrefs();
        prefs["Language"] = language;
        App app(prefs);
        ASSERT_TRUE(app.booted);
        app.show(ScreenManager::SETTINGS_SCREEN);
        EXPECT_EQ(app.text("btnRestTimeValue"), shown);
        ASSERT_TRUE(app.h->touchNamed("btnRestTime"));
        ASSERT_TRUE(app.picker());
        EXPECT_EQ(app.picker()->entries()[2], shown);
        // Picks the same 15 seconds again, just to close the picker before the language tile is
        // touched.
        app.pick(2);
        // The next language shows the same time in its own form.
        ASSERT_TRUE(app.h->touchNamed("btnLanguage"));
        // Relies on the next language in `arrLocales` writing seconds differently. ja_JP and zh_TW
        // share one form, so this would fail if either came right after the other.
        EXPECT_NE(app.text("btnRestTimeValue"), shown);
        EXPECT_NE(app.text("btnRestTimeValue").find("15"), std::string::npos);
    }
}

TEST(SettingsScreenTest, BackKeyAndBackButtonReturnToMainWithTheSettingsReport) {
    for (const bool key : {true, false}) {
        SCOPED_TRACE(key ? "back key" : "bar button");
        auto prefs = landedPrefs();
        prefs["REMINDER_TYPE"] = "-3";
        prefs["WIZARD_DAYS"] = "3,,,,,,";
        App app(prefs);
        ASSERT_TRUE(app.booted);
        app.show(ScreenManager::SETTINGS_SCREEN);
        // The back key also comes while the rest-time picker is open; the picker goes with the screen.
        if (key) {
            ASSERT_TRUE(app.h->touchNamed("btnRestTime"));
        }
        // Cleared after the picker was opened, so its own event stays out of the list and only
        // what leaving the screen reports is left.
        app.h->analytics().reports.clear();
        if (key) {
            // One press must both close the picker and leave the screen, not just close the
            // picker.
            app.h->back();
        } else {
            // The control bar's button keeps this name on the settings screen, where its label
            // reads BACK.
            ASSERT_TRUE(app.h->touchNamed("btnNext"));
        }
        app.h->advance(0.1);
        EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::MAIN_SCREEN);
        EXPECT_FALSE(app.picker());
        // No rest time was stored at the start and the picker was never confirmed, so this is
        // still the default.
        EXPECT_EQ(app.h->pref("REST_TIME"), "15");
        EXPECT_EQ(app.h->analytics().events(), (std::vector<std::string>{"SETTINGS/REMINDERS_3", "SETTINGS/en_US"}));
    }
}

TEST(SettingsScreenTest, TheRemindersTileLeadsToRemindersAndItsNextBackHereFromThenOn) {
    App app(landedPrefs());
    ASSERT_TRUE(app.booted);
    app.show(ScreenManager::SETTINGS_SCREEN);
    ASSERT_TRUE(app.h->touchNamed("btnReminders"));
    app.h->advance(0.6);
    EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::REMINDER_SCREEN);
    app.h->touchNamed("chkEveryXday");
    app.next();
    // Entered from the tile, Next comes back here; in the tests above, where the screen was
    // reached otherwise, it led to the main screen.
    EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::SETTINGS_SCREEN);
    // The tile already shows the choice just saved, with the default interval and time.
    EXPECT_EQ(app.text("btnRemindersValue"), "Every 2 days\n16:30");
    // Shown by any other way later in the run, Next still returns to the settings screen.
    app.show(ScreenManager::REMINDER_SCREEN);
    app.next();
    EXPECT_EQ(ScreenManager::currScreenName(), ScreenManager::SETTINGS_SCREEN);
}

TEST(ReminderNotificationTest, OpenedFromANotificationTheAppGreetsInEnglishAndReportsTheExtra) {
    const struct {
        const char* language;
        const char* extra;
        bool greeted;
    } cases[] = {{"en_US", "regular", true}, {"de_DE", "2 weeks", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        auto prefs = landedPrefs();
        prefs["Language"] = c.language;
        // `App` makes its recorder and boots in one go, leaving no moment to open a notification
        // first, so the same setup is repeated here. The folder is again declared before the
        // harness, to outlive it.
        TempDir storage;
        nlohmann::json doc(prefs);
        std::ofstream(storage.path() / "UserPrefs.json") << doc.dump();
        std::ofstream(storage.path() / "WorkoutHistory.his") << kPlan;
        AppHarness::Options options;
        options.storage = storage.path();
        AppHarness h(options);
        auto recorder = std::make_unique<platform::NotificationRecorder>();
        recorder->open(c.extra); // the launch came before the app was up
        h.test().platform().setNotifications(std::move(recorder));
        ASSERT_TRUE(h.boot());
        h.advance(0.5);
        // The greeting appears for en_US and not for de_DE, while the event below is expected once
        // in both cases, with the extra's text unchanged, as in "Notifications/2 weeks".
        EXPECT_EQ(MsgBox::visible(), c.greeted);
        EXPECT_EQ(h.showsText("Good to have you back!\nAre you ready for a workout?"), c.greeted);
        const auto events = h.analytics().events();
        EXPECT_EQ(std::count(events.begin(), events.end(), std::string("Notifications/") + c.extra), 1);
    }
}
