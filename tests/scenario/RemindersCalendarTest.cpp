/*
 * Opens the reminders screen over a share service that records what it is given, and checks the
 * button that puts the reminders into a calendar. CalendarApp writes the storage, swaps in the
 * recorder, boots and goes straight to the screen. The tests then set values through the list
 * pickers, press the button and read the recorded document and link back from the service. They
 * also cover a failed save and how the label fits in each language.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "GUI/LocaleTextField.h"
#include "GUI/MsgBox.h"
#include "GUI/SquareButton.h"
#include "Localization/Localer.h"
#include "Screens/ScreenManager.h"
#include "engine/ListPicker.h"
#include "platform/ShareServiceFake.h"
#include "support/AppHarness.h"
#include "support/TempDir.h"

namespace {

// The reminders screen of a landed app over a recording share service.
struct CalendarApp {
    // Declared before h, so the folder outlives the app that uses it.
    TempDir storage;
    std::unique_ptr<AppHarness> h;
    // Not owned: the platform inside h holds the service, so the pointer is good only as long as h
    // lives.
    platform::ShareServiceFake* share = nullptr;

    explicit CalendarApp(const std::string& type, const std::string& language = "en_US") {
        nlohmann::json prefs = {{"setupDone", "1"},         {"RunCount", "1"},       {"offeredReminders", "1"},
                                {"maxPushups", "10"},       {"Language", language},  {"REMINDER_TYPE", type},
                                {"WIZARD_DAYS", "3,,,,,,"}, {"REMINDER_TIME", "435"}};
        std::ofstream(storage.path() / "UserPrefs.json") << prefs.dump();
        std::ofstream(storage.path() / "WorkoutHistory.his") << "0%0%6\n1%0%7\n2%0%7\n";
        AppHarness::Options options;
        options.storage = storage.path();
        h = std::make_unique<AppHarness>(options);
        auto owned = std::make_unique<platform::ShareServiceFake>();
        // The address has to be taken before the move, which leaves owned empty. The swap comes
        // before boot(), so the app meets the recorder from its start on.
        share = owned.get();
        h->test().platform().setShare(std::move(owned));
        EXPECT_TRUE(h->boot());
        h->advance(1.5);
        ScreenManager::showScreen(ScreenManager::REMINDER_SCREEN);
        h->advance(0.6);
    }
    // Touching the button opens the picker, select() marks an entry by its index from 0, and
    // confirm() takes it over. A failed ASSERT leaves only this helper, not the test.
    void pick(const std::string& button, int index) {
        ASSERT_TRUE(h->touchNamed(button));
        auto picker = std::dynamic_pointer_cast<engine::ListPicker>(h->find("listPicker"));
        ASSERT_TRUE(picker);
        picker->select(index);
        picker->confirm();
        h->advance(0.1);
    }
};

} // namespace

TEST(RemindersCalendarTest, TheButtonSavesWhatThePanelShowsAndOpensIt) {
    CalendarApp app("-3");
    // Index 4 is the fifth entry, which must come out as INTERVAL=5 in the document.
    app.pick("daysEveryXday", 4); // every 5 days, not yet saved
    app.pick("btnTime", 28);      // 7:00
    ASSERT_TRUE(app.h->touchNamed("btnCalendar"));
    app.h->advance(0.1);

    const auto* doc = app.share->last("document");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->subject, "Tapdown-reminders.ics");
    // The line end is part of the search, so an interval such as 50 would not match.
    EXPECT_NE(doc->text.find("RRULE:FREQ=DAILY;INTERVAL=5\r\n"), std::string::npos);
    EXPECT_NE(doc->text.find("T070000\r\n"), std::string::npos);
    EXPECT_NE(doc->text.find("BEGIN:VALARM"), std::string::npos);
    const auto* opened = app.share->last("url");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->text, "file:///fake-documents/Tapdown/Tapdown-reminders-1.ics");
    EXPECT_TRUE(MsgBox::visible());
    EXPECT_TRUE(app.h->showsText(
        Localer::getInstance().getStr("CALENDAR_SAVED", {"/fake-documents/Tapdown/Tapdown-reminders-1.ics"})));
    // Nothing is stored by the button: leaving the screen saves, as before.
    EXPECT_EQ(app.h->pref("WIZARD_DAYS"), "3,,,,,,");
}

TEST(RemindersCalendarTest, NoRemindersHasNoButtonAndAFailedSaveSaysSo) {
    CalendarApp off("-1");
    EXPECT_FALSE(off.h->find("btnCalendar"));

    CalendarApp app("-3");
    // Set after the start and before the touch, so only the button's own save fails. No link may
    // be opened then, and the message must say so.
    app.share->documentsWritable = false;
    ASSERT_TRUE(app.h->touchNamed("btnCalendar"));
    app.h->advance(0.1);
    EXPECT_FALSE(app.share->last("url"));
    EXPECT_TRUE(app.h->showsText(Localer::getInstance().getStr("CALENDAR_NOT_SAVED")));
}

// The button's label fits its face in every language (German and Portuguese are the longest).
TEST(RemindersCalendarTest, TheLabelFitsTheButtonInEveryLanguage) {
    // Each language gets a freshly started app, since it is read from the stored preferences.
    for (const char* language : Localer::arrLocales) {
        SCOPED_TRACE(language);
        CalendarApp app("-3", language);
        auto button = std::dynamic_pointer_cast<SquareButton>(app.h->find("btnCalendar"));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->txtField->text(), Localer::getInstance().getStr("ADD_TO_CALENDAR"));
        const auto ink = button->txtField->textBounds(); // in the field's own space
        EXPECT_GE(ink.x, 0.f);
        EXPECT_LE(ink.x + ink.width, button->txtField->width());
        EXPECT_LE(ink.y + ink.height, button->height());
        const auto face = button->getBounds(nullptr);
        // 720 is the screen height of the harness when no size is given, so the button must end on
        // the screen.
        EXPECT_LE(face.y + face.height, 720.f);
        // The picture is for looking at only, and its result is not checked.
        app.h->screenshot(std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) /
                          ("reminders-calendar-" + std::string(language) + ".png"));
    }
}
