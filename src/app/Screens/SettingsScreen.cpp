/*
 * Shows the settings as tiles and acts on each touch: a tile's handler changes a preference, opens
 * another screen or moves workout history to or from a file. The constructor builds the tiles
 * once; animateIn then hooks up the shared back key and control bar and refreshes the reminders
 * line. Values composed of words and numbers are rebuilt when the language changes. Import runs in
 * stages: handleImportHistory finds a file, importFile reads it and previews the gain, and the
 * merge waits for a Yes. Both list pickers share the weak _picker, so one is open at a time and
 * handleBack can close it.
 */
#include "Screens/SettingsScreen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "AppContext.h"
#include "Exercising/HistoryTransfer.h"
#include "Exercising/WorkoutHistory.h"
#include "GUI/CommonAssets.h"
#include "GUI/ControlBar.h"
#include "GUI/GUIButton.h"
#include "GUI/LocaleTextField.h"
#include "GUI/MsgBox.h"
#include "GUI/PictureCache.h"
#include "GUI/SettingsButton.h"
#include "GUI/SquareButton.h"
#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "Screens/RemindersScreen.h"
#include "Screens/ScreenManager.h"
#include "Tapdown.h"
#include "Services/Analyticer.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Services/Backer.h"
#include "Localization/Localer.h"
#include "Services/Sounder.h"
#include "Utils/Standards.h"
#include "Localization/TextKeys.h"
#include "engine/ListPicker.h"
#include "engine/Quad.h"
#include "engine/Stage.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace {
constexpr uint32_t OTHER_APPS_BG = 0xF4F6F7;
constexpr const char* ICON_EXPORT = "assets/iconExportHistory.png";
constexpr const char* ICON_IMPORT = "assets/iconImportHistory.png";

// The folder as the user knows it: under the home folder it begins with "~".
std::string shownFolder(const std::filesystem::path& dir) {
    const char* home = std::getenv("HOME");
    const std::string text = dir.string();
    // The added slash makes the match end at a folder name: with HOME as /home/me,
    // /home/me/Documents becomes ~/Documents, while /home/meg/Documents stays whole. The home
    // folder itself also stays whole.
    if (home && *home && text.rfind(std::string(home) + "/", 0) == 0) return "~" + text.substr(std::strlen(home));
    return text;
}
} // namespace

const std::vector<std::string>& SettingsScreen::restItems() {
    static const std::vector<std::string> items = [] { // a constant table, not app state
        std::vector<std::string> out;
        // Eighteen entries, written just as the preference stores them, because handleRestTime
        // finds the current choice by comparing text.
        for (int s = 5; s <= 90; s += 5)
            out.push_back(std::to_string(s));
        return out;
    }();
    return items;
}

SettingsScreen::SettingsScreen() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    auto background = addChild(std::make_shared<engine::Quad>(w, h, 0xFFFFFF));
    background->setName("settingsBackground");

    const float top = SettingsButton::tilesTop();
    const float tileH = SettingsButton::tileHeight();
    auto make = [&](const char* icon, void (SettingsScreen::*action)(), bool grey, const char* name, int row,
                    int column = 0) {
        // The tile's callback holds a plain this: a shared pointer would let screen and tile keep
        // each other alive. The name also names the title and value, so "btnExportHistory" gives
        // "btnExportHistoryTitle" and "btnExportHistoryValue".
        auto tile = std::make_shared<SettingsButton>(
            PictureCache::get(icon), [this, action] { (this->*action)(); }, grey);
        tile->setName(name);
        tile->title()->setName(std::string(name) + "Title");
        tile->value()->setName(std::string(name) + "Value");
        tile->setPosition(float(column) * SettingsButton::tileWidth(), std::round(top + float(row) * tileH));
        addChild(tile);
        return tile;
    };
    _btnReminders = make(ICON_REMINDERS, &SettingsScreen::handleReminders, true, "btnReminders", 0);
    _btnLanguage = make(ICON_LANGUAGE, &SettingsScreen::handleLanguage, false, "btnLanguage", 1);
    _btnRestTime = make(ICON_REST_TIME, &SettingsScreen::handleRestTime, true, "btnRestTime", 2);
    // A chessboard of grey and white with the left column.
    _btnExport = make(ICON_EXPORT, &SettingsScreen::handleExportHistory, false, "btnExportHistory", 0, 1);
    _btnImport = make(ICON_IMPORT, &SettingsScreen::handleImportHistory, true, "btnImportHistory", 1, 1);

    _btnReminders->setTitles(TextKeys::REMINDERS, remindersSummary());
    _btnLanguage->setTitles(TextKeys::LANGUAGE, TextKeys::LANGUAGE_NAME);
    setLanguage();
    _btnRestTime->setTitles(TextKeys::REST_TIME,
                            restTimeText(UserPrefs::getInst().getProperty(UserPrefs::PROPERTY_REST_TIME).value_or("")));
    // The value line says where the files go and are looked for.
    const std::string folder = shownFolder(AppContext::current().platform().share().documentsFolder());
    _btnExport->setTitles(TextKeys::EXPORT_HISTORY, folder);
    _btnImport->setTitles(TextKeys::IMPORT_HISTORY, folder);

    buildOtherApps();
    // These two value lines are finished text rather than text keys, so a new language reaches
    // them only by building them again. The listener is registered under this, which is how the
    // destructor finds it.
    Localer::getInstance().addEventListener(
        Localer::CHANGE,
        [this](engine::Event&) {
            setReminders();
            _btnRestTime->value()->setText(
                restTimeText(UserPrefs::getInst().getProperty(UserPrefs::PROPERTY_REST_TIME).value_or("")));
        },
        this);
}

SettingsScreen::~SettingsScreen() {
    // At shutdown the context or its Localer may already be gone, and then there is no listener
    // left to remove. While they live it must go, since it points to this screen.
    if (AppContext::hasCurrent() && AppContext::current().hasInstance<Localer>())
        Localer::getInstance().removeEventListenersOf(this);
}

void SettingsScreen::buildOtherApps() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT()), m = float(Standards::MARGIN());
    // Under the export and import tiles.
    const float top = std::round(SettingsButton::tilesTop() + 2 * SettingsButton::tileHeight());
    const float panelW = w / 2, panelH = h - top;
    _otherApps = addChild(std::make_shared<engine::Sprite>());
    _otherApps->setName("otherApps");
    _otherApps->setPosition(std::round(w / 2), top);
    _otherApps->addChild(std::make_shared<engine::Quad>(panelW, panelH, OTHER_APPS_BG));

    _otherAppsTitle = CommonAssets::getNewTextField(TextKeys::OTHER_APPS, Standards::FONT_SIZE_LARGE());
    _otherAppsTitle->setName("txtOtherApps");
    _otherAppsTitle->setColor(CommonAssets::TEXT_GREY_COLOR);
    _otherAppsTitle->setWidth(panelW - 4 * m);
    _otherAppsTitle->setHeight(std::round(panelH * 0.25f));
    _otherAppsTitle->setPosition(2 * m, m / 2);
    _otherAppsTitle->setTouchable(false);
    _otherApps->addChild(_otherAppsTitle);

    // In one row under the heading.
    const float cellW = (panelW - 10 * m) / 4, gridTop = _otherAppsTitle->y() + _otherAppsTitle->height() + m / 2;
    const float cellH = panelH - gridTop - m;
    for (int i = 1; i <= CommonAssets::NUM_OTHER_APPS; ++i) {
        auto button = CommonAssets::getOtherAppButton(i);
        button->setName("btnOtherApp" + std::to_string(i));
        const auto fit = AuxiliaryFuncs::getFitCustomSize(button->width(), button->height(), cellW, cellH);
        AuxiliaryFuncs::setWidth(*button, fit.width);
        const int col = i - 1;
        // Two margins lie left of the first cell, between cells and right of the fourth, ten in
        // all. With a panel 400 wide and a margin of 10, a cell is (400 - 100) / 4 = 75 wide, and
        // the cells begin at 20, 115, 210 and 305; the last ends at 380.
        button->setPosition(std::round(2 * m + float(col) * (cellW + 2 * m) + (cellW - button->width()) / 2),
                            std::round(gridTop + (cellH - button->height()) / 2));
        button->setVisible(AuxiliaryFuncs::hasOtherApp(i)); // an app without a store link is not offered
        _otherApps->addChild(button);
        _otherAppButtons.push_back(button);
    }
    _otherApps->setVisible(AuxiliaryFuncs::hasOtherApps());
}

// The same weak callback serves the back key and the bar's button, both shared between screens and
// able to hold it after this one is gone. The bar itself is one shared object, so it is added
// again on each showing. The reminders line is refreshed because the reminders screen may have
// changed the choice while this screen was kept off stage.
void SettingsScreen::animateIn() {
    std::weak_ptr<SettingsScreen> weak = sharedAs<SettingsScreen>();
    auto back = [weak] {
        if (auto self = weak.lock()) self->handleBack();
    };
    Backer::getInst().cb(back);
    auto bar = ControlBar::getInst();
    bar->init(TextKeys::SETTINGS, TextKeys::BACK);
    bar->nextButton()->setName("btnNext");
    bar->setNextFunction(back);
    addChild(bar);
    setReminders();
}

void SettingsScreen::animateOut() {
    ScreenManager::showScreen(ScreenManager::MAIN_SCREEN);
}

void SettingsScreen::handleBack() {
    // The back key may come while the picker is open: it leaves with the screen, choosing nothing.
    if (auto picker = _picker.lock()) picker->removeFromParent();
    animateOut();
    AuxiliaryFuncs::ReportSettings();
}

// The day slots mean different things by type: for REMINDERS_EVERY slot 0 holds the interval in
// days, for REMINDERS_DAYS slot i holds 1 when arrDays[i] is chosen. An interval of 1 has its own
// phrase. Any other type reads as no reminder, and the time is left out.
std::string SettingsScreen::remindersSummary() {
    const auto& info = UserPrefsInfo::getInst();
    const auto& loc = Localer::getInstance();
    const std::string time = AuxiliaryFuncs::getWorkoutTimeStr(info.getWorkoutReminderTime(), true);
    switch (info.getReminderType()) {
    case UserPrefsInfo::REMINDERS_EVERY: {
        const int n = info.getReminderDay(0);
        const std::string every =
            n == 1 ? loc.getStr(TextKeys::EVERY_DAY) : loc.getCountStr(TextKeys::EVERY_X_DAYS, n);
        return every + "\n" + time;
    }
    case UserPrefsInfo::REMINDERS_DAYS: {
        std::string out;
        int named = 0;
        for (size_t i = 0; i < arrDays.size(); ++i) {
            if (info.getReminderDay(i) != 1) continue;
            out += loc.getStr(arrDays[i]);
            ++named;
            // The separator follows each named day, the last one too, so the time continues the
            // line or starts a new one: Monday, Wednesday and Friday give "Monday, Wednesday", a
            // line break, then "Friday, " and the time. With two days the time stands on its own
            // line.
            out += named % 2 == 1 ? ", " : "\n"; // two days a line
        }
        return out + time;
    }
    default:
        return loc.getStr(TextKeys::DONT_REMIND);
    }
}

void SettingsScreen::setReminders() {
    _btnReminders->value()->setText(remindersSummary());
}

void SettingsScreen::setLanguage() {
    // The own name of the language now in force ("Deutsch", "日本語").
    _btnLanguage->value()->setText(TextKeys::LANGUAGE_NAME);
}

void SettingsScreen::handleReminders() {
    // Set before the screen is shown, so that the reminders screen already knows it was opened
    // from here and returns to the settings.
    RemindersScreen::setInitial(false);
    ScreenManager::showScreen(ScreenManager::REMINDER_SCREEN);
    Analyticer::getInst().trackEvent("SETTINGS", "REMINDERS_CLICK");
}

void SettingsScreen::handleLanguage() {
    Localer::getInstance().setNextLocale();
    setLanguage();
    Sounder::playLanguage();
    Analyticer::getInst().trackEvent("SETTINGS", "LANGUAGE_CLICK");
}

std::string SettingsScreen::restTimeText(const std::string& seconds) {
    // The stored value stays a bare number of seconds; only what is shown carries the unit.
    long long n = 0;
    // Only a text that is a number from end to end gets the unit. In "15x" the reading stops at
    // the x, so end falls short and the text comes back unchanged; so do an empty text and a
    // number too large for long long.
    const auto [end, error] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), n);
    if (seconds.empty() || error != std::errc() || end != seconds.data() + seconds.size()) return seconds;
    return Localer::getInstance().getCountStr(TextKeys::SECONDS_X, n);
}

void SettingsScreen::handleRestTime() {
    Analyticer::getInst().trackEvent("SETTINGS", "REST_TIME");
    // The stage owns the open picker and _picker only watches it. While one lives, this list or
    // the import list, another touch does nothing.
    if (_picker.lock()) return;
    auto stage = Tapdown::stage();
    if (!stage) return;
    const auto stored = UserPrefs::getInst().getProperty(UserPrefs::PROPERTY_REST_TIME).value_or("");
    const auto& items = restItems();
    const auto at = std::find(items.begin(), items.end(), stored);
    // A stored value that is not in the list, such as "7", selects nothing (-1); "15" is at index
    // 2.
    const int selected = at == items.end() ? -1 : int(at - items.begin());
    std::vector<std::string> shown;
    for (const auto& item : items)
        shown.push_back(restTimeText(item));
    std::weak_ptr<SettingsScreen> weak = sharedAs<SettingsScreen>();
    auto picker = std::make_shared<engine::ListPicker>(
        float(Standards::WIDTH()), float(Standards::HEIGHT()), std::move(shown), selected,
        Localer::getInstance().getStr(TextKeys::OK),
        [weak](int index) {
            auto self = weak.lock();
            // A negative index means that nothing was chosen, and the stored value stays. The
            // index is looked up in restItems, not in the texts on show, so the bare number is
            // stored without its unit.
            if (!self || index < 0) return;
            const std::string& entry = restItems()[size_t(index)];
            UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_REST_TIME, entry);
            self->_btnRestTime->value()->setText(restTimeText(entry));
            Analyticer::getInst().trackEvent("SETTINGS", "REST_TIME_SET: " + entry);
        },
        CommonAssets::pickerStyle());
    picker->setName("listPicker");
    stage->addChild(picker);
    _picker = picker;
}

void SettingsScreen::handleExportHistory() {
    Analyticer::getInst().trackEvent("SETTINGS", "EXPORT_HISTORY");
    const auto& localer = Localer::getInstance();
    auto& history = WorkoutHistory::getInst();
    if (history.getWorkoutsSum() == 0) {
        MsgBox::show(localer.getStr(TextKeys::NO_WORKOUTS_EXPORT), {}, false);
        return;
    }
    const auto saved = AppContext::current().platform().share().saveDocument(
        HistoryTransfer::FILE_STEM, ".csv", HistoryTransfer::toCsv(history.records()));
    if (saved.empty()) {
        MsgBox::show(localer.getStr(TextKeys::HISTORY_NOT_EXPORTED), {}, false);
        return;
    }
    MsgBox::show(localer.getStr(TextKeys::HISTORY_EXPORTED, {shownFolder(saved)}), {}, false);
}

// Two ways lead to importFile. When pickDocument returns true, the platform shows its own picker
// and the callback delivers the file. Otherwise the documents folder is searched and its files are
// listed in the app's picker.
void SettingsScreen::handleImportHistory() {
    Analyticer::getInst().trackEvent("SETTINGS", "IMPORT_HISTORY");
    if (_picker.lock()) return;
    auto stage = Tapdown::stage();
    if (!stage) return;
    const auto& localer = Localer::getInstance();
    std::weak_ptr<SettingsScreen> weakSelf = sharedAs<SettingsScreen>();
    // A device with a picker of its own (the browser) offers any file the user has.
    // One byte more than an import takes, so a larger file is told apart and refused.
    if (AppContext::current().platform().share().pickDocument(
            ".csv,.his,text/csv", HistoryTransfer::MAX_FILE_BYTES + 1, [weakSelf](const auto& file) {
                if (auto self = weakSelf.lock()) self->importFile(file);
            }))
        return;
    const auto folder = AppContext::current().platform().share().documentsFolder();
    const auto files = folder.empty() ? std::vector<std::filesystem::path>{} : HistoryTransfer::importableFiles(folder);
    if (files.empty()) {
        MsgBox::show(localer.getStr(TextKeys::NO_HISTORY_FILES, {shownFolder(folder)}), {}, false);
        return;
    }
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.filename().string());
    std::weak_ptr<SettingsScreen> weak = sharedAs<SettingsScreen>();
    // The callback keeps its own copy of files, in the order of the names on show, so the index
    // still fits the touched line if the folder changes while the list is open.
    auto picker = std::make_shared<engine::ListPicker>(
        float(Standards::WIDTH()), float(Standards::HEIGHT()), names, 0, localer.getStr(TextKeys::OK),
        [weak, files](int index) {
            auto self = weak.lock();
            if (!self || index < 0 || size_t(index) >= files.size()) return;
            self->importFile(files[size_t(index)]);
        },
        CommonAssets::pickerStyle());
    picker->setName("importPicker");
    stage->addChild(picker);
    _picker = picker;
}

void SettingsScreen::importFile(const std::filesystem::path& file) {
    const auto& localer = Localer::getInstance();
    auto& history = WorkoutHistory::getInst();
    const auto reading =
        HistoryTransfer::readFile(file, AppContext::current().platform().clock().epochMillis());
    if (reading.refusal != HistoryTransfer::Refusal::None) {
        platform::debugLog("settings: " + file.filename().string() + " is not imported: " + reading.reason);
        // The size limit is shown in whole megabytes: shifting by 20 divides by 1,048,576, so
        // 3,145,728 bytes would read as 3.
        const bool large = reading.refusal == HistoryTransfer::Refusal::TooLarge;
        MsgBox::show(large ? localer.getStr(TextKeys::IMPORT_TOO_LARGE,
                                            {std::to_string(HistoryTransfer::MAX_FILE_BYTES >> 20),
                                             std::to_string(HistoryTransfer::MAX_ROWS)})
                           : localer.getStr(TextKeys::IMPORT_NOT_READ),
                     {}, false);
        return;
    }
    const auto preview = HistoryTransfer::preview(reading, history.records());
    // Each line is looked up on its own, so that a right-to-left language keeps the lines in order.
    std::string summary = preview.added > 0
                              ? localer.getStr(TextKeys::IMPORT_SUMMARY, {std::to_string(preview.added),
                                                                          HistoryTransfer::localDate(preview.first),
                                                                          HistoryTransfer::localDate(preview.last)})
                              : localer.getStr(TextKeys::IMPORT_NOTHING_NEW);
    if (!reading.skipped.empty())
        summary += "\n" + localer.getStr(TextKeys::IMPORT_SKIPPED, {std::to_string(reading.skipped.size()),
                                                                    HistoryTransfer::lineList(reading.skipped)});
    if (preview.added == 0) {
        MsgBox::show(summary, {}, false);
        return;
    }
    summary += "\n" + localer.getStr(TextKeys::IMPORT_CONFIRM);
    // The reading ends with this method while the question is still open, so the workouts are
    // copied to shared storage, and copies of the callback then share one list. The callback needs
    // nothing of the screen and works even after it is left.
    auto workouts = std::make_shared<std::vector<WorkoutRecord>>(reading.workouts);
    MsgBox::show(summary, [workouts](bool yes) {
        if (!yes) return;
        // The last message gives the count that the merge returns, not the preview's, which was
        // made before the question was answered.
        const int added = WorkoutHistory::getInst().mergeImported(*workouts);
        Analyticer::getInst().trackEvent("SETTINGS", "IMPORT_HISTORY_DONE: " + std::to_string(added));
        MsgBox::show(Localer::getInstance().getStr(TextKeys::IMPORT_DONE, {std::to_string(added)}), {}, false);
    });
}
