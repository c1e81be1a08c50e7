// The history taken along: exported from the settings screen, brought back on another storage, with
// the figures of the history screen as the proof.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Exercising/HistoryTransfer.h"
#include "Exercising/WorkoutHistory.h"
#include "GUI/MarkCircle.h"
#include "GUI/MsgBox.h"
#include "GUI/GUIButton.h"
#include "GUI/LocaleTextField.h"
#include "GUI/SquareButton.h"
#include "Screens/HistoryScreen.h"
#include "Screens/ScreenManager.h"
#include "engine/ListPicker.h"
#include "platform/Files.h"
#include "platform/ShareServiceFake.h"
#include "support/AppHarness.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kNow = 1767268800000; // the test clock's start
constexpr int64_t kDay = 86400000;

// One line as the history file holds it. The tests pass the date 0 for a workout that is still
// planned.
std::string line(int id, int64_t date, int pushups) {
    return std::to_string(id) + "%" + std::to_string(date) + "%" + std::to_string(pushups) + "\n";
}

// A landed app on its own storage whose documents folder is `documents`.
struct TransferApp {
    TempDir storage;
    std::unique_ptr<AppHarness> h;
    platform::ShareServiceFake* share = nullptr;

    // `next` must be the id of the first plan line in `history`. The documents folder belongs to
    // the test and not to the app, so two apps can use it one after the other, each with a storage
    // of its own.
    TransferApp(const std::string& history, const fs::path& documents, int next) {
        nlohmann::json prefs{{"setupDone", "1"},          {"RunCount", "1"},     {"offeredReminders", "1"},
                             {"PROPERTY_CURR_WORKOUT", std::to_string(next)}, {"maxPushups", "10"},
                             {"Language", "en_US"}};
        std::ofstream(storage.path() / "UserPrefs.json") << prefs.dump();
        std::ofstream(storage.path() / WorkoutHistory::FILE_NAME) << history;
        AppHarness::Options options;
        options.storage = storage.path();
        options.width = 960;
        options.height = 540;
        h = std::make_unique<AppHarness>(options);
        auto fake = std::make_unique<platform::ShareServiceFake>();
        // Has to be set while `fake` still owns the service; afterwards it is reached through
        // `share`.
        fake->documentsDir = documents;
        share = fake.get();
        h->test().platform().setShare(std::move(fake));
        // A failed boot is recorded, but construction goes on, since ASSERT cannot be used in a
        // constructor.
        EXPECT_TRUE(h->boot());
        h->advance(1.5);
        ScreenManager::showScreen(ScreenManager::SETTINGS_SCREEN);
        h->advance(0.6);
    }

    std::string history() const { return h->historyFile(); }
    // The message box's text, empty when it is not shown.
    std::string message() const {
        return MsgBox::visible() ? MsgBox::getInst().txtField()->text() : std::string();
    }
    // Touches the centre of the button. Boxes that only inform are closed with true, as they show
    // just the Yes button.
    void answer(bool yes) {
        const auto b = (yes ? MsgBox::getInst().btnYes() : MsgBox::getInst().btnNo())->getBounds(nullptr);
        h->touch(b.x + b.width / 2, b.y + b.height / 2);
        h->advance(0.3);
    }
    // Import through the tile and the picker: the file named `name` among those offered.
    void pickImport(const std::string& name) {
        // Needed after figures(), which leaves the app on the history screen.
        if (ScreenManager::currScreenName() != ScreenManager::SETTINGS_SCREEN) {
            ScreenManager::showScreen(ScreenManager::SETTINGS_SCREEN);
            h->advance(0.6);
        }
        // A failed ASSERT leaves this method only and not the calling test, which runs on to its
        // own check of the message.
        ASSERT_TRUE(h->touchNamed("btnImportHistory"));
        h->advance(0.1);
        auto picker = std::dynamic_pointer_cast<engine::ListPicker>(h->find("importPicker"));
        ASSERT_TRUE(picker) << message();
        const auto& entries = picker->entries();
        const auto at = std::find(entries.begin(), entries.end(), name);
        // Without this check a missing name would select an index past the last entry.
        ASSERT_NE(at, entries.end()) << name;
        picker->select(int(at - entries.begin()));
        picker->confirm();
        h->advance(0.1);
    }
    // Waits for the count-up to end, then adds the verdict as a fifth string, so that comparing
    // two results covers the whole screen.
    std::vector<std::string> figures() {
        ScreenManager::showScreen(ScreenManager::STATS_SCREEN);
        h->advance(1.5);
        auto s = std::dynamic_pointer_cast<HistoryScreen>(ScreenManager::getScreen(ScreenManager::STATS_SCREEN));
        std::vector<std::string> out;
        for (const auto& f : {s->workouts30, s->workoutsTotal, s->pushups30, s->pushupsTotal})
            out.push_back(f->scoreText()->text() + " " + f->labelText()->text());
        out.push_back(s->phrase->txtField->text());
        return out;
    }
};

// Seven done workouts of both kinds over two months, then the plan 4 to 6.
std::string seededHistory() {
    std::string h;
    // Four of the seven lie within 30 days, with 81 push-ups out of 137, so a mix-up of the two
    // columns would show.
    const struct {
        int id;
        int daysAgo;
        int pushups;
    } done[] = {{0, 60, 12}, {-1, 45, 30}, {1, 31, 14}, {2, 20, 15}, {-1, 9, 41}, {3, 3, 17}, {-1, 0, 8}};
    // The added 123 ms put the dates off the whole second, so the way through the exported file is
    // tried with such dates too.
    for (const auto& d : done) h += line(d.id, kNow - int64_t(d.daysAgo) * kDay - 3600000 + 123, d.pushups);
    return h + line(4, 0, 18) + line(5, 0, 18) + line(6, 0, 19);
}
// Its ids 0 to 2 are also the ids of done workouts in seededHistory, so an import that kept
// foreign ids would clash with this plan.
const std::string kFreshPlan = line(0, 0, 9) + line(1, 0, 9) + line(2, 0, 10);

} // namespace

TEST(HistoryTransferTest, ExportedThenImportedOnAFreshStorageGivesTheSameFigures) {
    TempDir documents;
    std::vector<std::string> before;
    fs::path exported;
    {
        // The block ends this app before the second one is built, because both reach the history,
        // the screens and the message box through the same static access.
        TransferApp a(seededHistory(), documents.path(), 4);
        ASSERT_TRUE(a.h->touchNamed("btnExportHistory"));
        a.h->advance(0.1);
        const auto files = HistoryTransfer::importableFiles(documents.path());
        ASSERT_EQ(files.size(), 1u);
        exported = files[0];
        EXPECT_EQ(exported.filename().string().rfind("Tapdown-history-", 0), 0u);
        EXPECT_EQ(exported.extension(), ".csv");
        // The message must name the full path, so the user can find the file.
        EXPECT_NE(a.message().find(exported.string()), std::string::npos) << a.message();
        a.answer(true);
        before = a.figures();
    }
    TransferApp b(kFreshPlan, documents.path(), 0);
    b.pickImport(exported.filename().string());
    const std::string summary = b.message();
    // The seven done workouts only; the three planned ones of the exporting app are not among
    // them.
    EXPECT_NE(summary.find("New workouts: 7, from "), std::string::npos) << summary;
    EXPECT_EQ(summary.find("skipped"), std::string::npos) << summary;
    // Yes on the summary does the import. A second box then reports the result and is closed by
    // the next answer.
    b.answer(true);
    EXPECT_NE(b.message().find("Workouts added: 7"), std::string::npos) << b.message();
    b.answer(true);
    EXPECT_EQ(b.figures(), before);
    // The plan, its ids and the next workout are this storage's own.
    auto& history = WorkoutHistory::getInst();
    // The plan's highest id is 2, so the next is 3. Had the imported workouts kept their ids up to
    // 3, it would be 4.
    EXPECT_EQ(history.getNewWorkoutID(), 3);
    EXPECT_EQ(b.h->pref("PROPERTY_CURR_WORKOUT"), "0");
    const std::string file = b.history();
    EXPECT_NE(file.find(kFreshPlan), std::string::npos);
    // The imported lines must stand before the plan, which stays the unchanged end of the file.
    EXPECT_EQ(file.substr(file.size() - kFreshPlan.size()), kFreshPlan);

    // Twice: nothing new, nothing written.
    b.pickImport(exported.filename().string());
    EXPECT_NE(b.message().find("No new workouts"), std::string::npos) << b.message();
    b.answer(true);
    EXPECT_EQ(b.history(), file);
}

TEST(HistoryTransferTest, BadRowsAreListedAndNothingIsTakenOnNo) {
    TempDir documents;
    const std::string csv = "date,kind,pushups\r\n"
                            "2025-12-01T08:00:00+00:00,planned,20\r\n"
                            "2025-12-02T08:00:00+00:00,jogging,20\r\n" // line 3: unknown kind
                            "2025-12-03T08:00:00+00:00,freestyle,25\r\n"
                            "2030-01-01T08:00:00+00:00,planned,20\r\n" // line 5: in the future
                            "2025-12-05T08:00:00+00:00,planned,10001\r\n" // line 6: too many
                            "yesterday,planned,5\r\n";                    // line 7: no date
    std::ofstream(documents.path() / "mixed.csv") << csv;
    TransferApp app(kFreshPlan, documents.path(), 0);
    const std::string before = app.history();
    app.pickImport("mixed.csv");
    const std::string summary = app.message();
    EXPECT_NE(summary.find("New workouts: 2, from 2025-12-01 to 2025-12-03"), std::string::npos) << summary;
    // All four bad rows are named by their line in the file, and they do not stop the two good
    // ones from being offered.
    EXPECT_NE(summary.find("Rows skipped: 4, lines 3, 5, 6, 7"), std::string::npos) << summary;
    app.answer(false);
    // After No there is no second box, unlike after Yes.
    EXPECT_FALSE(MsgBox::visible());
    EXPECT_EQ(app.history(), before);
}

TEST(HistoryTransferTest, AFileOverTheBoundIsRefusedWithItsReason) {
    TempDir documents;
    {
        // Closed by the end of the block, so the whole file is on disk before the app reads it.
        std::ofstream big(documents.path() / "big.csv");
        big << "date,kind,pushups\n";
        // Rows are added until the size first passes the bound, so the file is over by one row at
        // most. At 37 bytes a row, 10 MB is also far more than 100000 rows.
        const std::string row = "2025-12-01T08:00:00+00:00,planned,20\n";
        while (size_t(big.tellp()) <= HistoryTransfer::MAX_FILE_BYTES) big << row;
    }
    TransferApp app(kFreshPlan, documents.path(), 0);
    const std::string before = app.history();
    app.pickImport("big.csv");
    EXPECT_NE(app.message().find("too large to import: at most 10 MB and 100000 rows"), std::string::npos)
        << app.message();
    // There is nothing to decide, so only one button is offered.
    EXPECT_TRUE(MsgBox::getInst().btnYes()->visible());
    EXPECT_FALSE(MsgBox::getInst().btnNo()->visible());
    app.answer(true);
    EXPECT_EQ(app.history(), before);
}

TEST(HistoryTransferTest, AnotherMachinesHistoryFileBringsItsDoneWorkoutsNotItsPlan) {
    TempDir documents;
    // The other machine: workouts 0 and 1 done, a freestyle one, its plan 2 to 4.
    const int64_t d0 = kNow - 10 * kDay, d1 = kNow - 5 * kDay, d2 = kNow - 2 * kDay;
    // Three done workouts and three planned; the first done one has the same date and count as the
    // one already here.
    std::ofstream(documents.path() / "WorkoutHistory.his")
        << line(0, d0, 11) + line(-1, d1, 33) + line(1, d2, 12) + line(2, 0, 13) + line(3, 0, 13) + line(4, 0, 14);
    // Here: one workout of the same moment and count already (the same workout), the plan 1 to 3.
    const std::string here = line(0, d0, 11) + line(1, 0, 40) + line(2, 0, 41) + line(3, 0, 42);
    TransferApp app(here, documents.path(), 1);
    app.pickImport("WorkoutHistory.his");
    EXPECT_NE(app.message().find("New workouts: 2, from "), std::string::npos) << app.message();
    app.answer(true);
    app.answer(true);
    // The other machine's id 1 is replaced by IMPORTED_ID, since 1 is a planned workout here,
    // while the freestyle one keeps -1. Both go in by date, ahead of the plan.
    EXPECT_EQ(app.history(), line(0, d0, 11) + line(-1, d1, 33) + line(WorkoutHistory::IMPORTED_ID, d2, 12) +
                                 line(1, 0, 40) + line(2, 0, 41) + line(3, 0, 42));
    // One above the plan's highest id, 3, just as before the import.
    EXPECT_EQ(WorkoutHistory::getInst().getNewWorkoutID(), 4);
    EXPECT_EQ(app.h->pref("PROPERTY_CURR_WORKOUT"), "1");
}

TEST(HistoryTransferTest, NothingToExportOrImportSaysSo) {
    TempDir documents;
    // The storage holds a plan and no done workout, and the documents folder is empty, so both
    // directions have nothing to work on.
    TransferApp app(kFreshPlan, documents.path(), 0);
    ASSERT_TRUE(app.h->touchNamed("btnExportHistory"));
    app.h->advance(0.1);
    EXPECT_NE(app.message().find("no workouts to export"), std::string::npos) << app.message();
    // No document may reach the share service, not even an empty one.
    EXPECT_FALSE(app.share->last("document"));
    // Closes the box first, so that the touch on the import tile and the message read after it
    // belong to the import.
    app.answer(true);
    ASSERT_TRUE(app.h->touchNamed("btnImportHistory"));
    app.h->advance(0.1);
    EXPECT_FALSE(app.h->find("importPicker"));
    EXPECT_NE(app.message().find("No history files"), std::string::npos) << app.message();
}
