/*
 * Lets the user choose reminder days and a time, stores the choice on leaving and can also write
 * it to a calendar file. A showing slides the calendar display in from above and sets up the
 * shared control bar. Next slides it out again, shows a saving message and starts a one-tick
 * timer, whose tick stores the choice and changes screens. The calendar file is a separate path
 * that reads the same display but leaves the stored reminders alone.
 */
#include "Screens/RemindersScreen.h"

#include <cmath>

#include "AppContext.h"
#include "GUI/CommonAssets.h"
#include "GUI/ControlBar.h"
#include "GUI/GUICalendarDisplay.h"
#include "GUI/MsgBox.h"
#include "GUI/SquareButton.h"
#include "Localization/Localer.h"
#include "Localization/TextKeys.h"
#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "Screens/ScreenManager.h"
#include "Services/Backer.h"
#include "Services/Notificationer.h"
#include "Services/ReminderCalendar.h"
#include "Services/Sounder.h"
#include "Sharing/ExportHandler.h"
#include "Utils/Standards.h"
#include "engine/Quad.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/ShareService.h"
#include "platform/ShareUrls.h"
#include "platform/TimeZone.h"
#include "platform/Timer.h"

RemindersScreen::State& RemindersScreen::state() {
    return AppContext::current().instance<State>();
}
// save reads this flag to choose the next screen, so it has to be set before the timer ticks.
bool RemindersScreen::initial() {
    return state().initial;
}
void RemindersScreen::setInitial(bool value) {
    state().initial = value;
}

RemindersScreen::RemindersScreen() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    auto background = addChild(std::make_shared<engine::Quad>(w, h, 0xFFFFFF));
    background->setName("remindersBackground");
    _calendarDisp = addChild(std::make_shared<GUICalendarDisplay>());
    _calendarDisp->setName("calendarDisp");
    // The resting place, kept so that both slides share it: a 1000 by 800 screen gives 120 and
    // 264.
    _restX = std::round(w * 0.12f);
    _restY = std::round(h * 0.33f);
    _calendarDisp->setPosition(_restX, _restY);
    _calendarDisp->onAddToCalendar = [this] { addToCalendar(); };
}

RemindersScreen::~RemindersScreen() = default;

void RemindersScreen::animateIn() {
    Backer::getInst().cb({});
    _calendarDisp->initDisplay();
    // Starts just above the top edge: a height of 400 gives y = -400. The height is read after
    // initDisplay, which may change it.
    _calendarDisp->setPosition(_restX, -_calendarDisp->height());
    CommonAssets::animate(_calendarDisp, _restX, _restY);

    auto bar = ControlBar::getInst();
    bar->init(TextKeys::WORKOUT_REMINDERS);
    bar->nextButton()->setName("btnNext");
    std::weak_ptr<RemindersScreen> weak = sharedAs<RemindersScreen>();
    // The bar is shared between screens, so its title and Next action are set on every showing,
    // and the action holds this screen only weakly.
    bar->setNextFunction([weak] {
        if (auto self = weak.lock()) self->handleNext();
    });
    addChild(bar);

    if (!UserPrefs::isProperty(UserPrefs::PROPERTY_OFFERED_REMINDERS)) {
        MsgBox::show(TextKeys::REMINDERS_HELP, {}, false);
        Sounder::playReminders();
    }
    // Set after the check above, or the help would not appear even the first time. Any showing
    // counts as the offer, whichever screen led here.
    UserPrefs::getInst().setProperty(UserPrefs::PROPERTY_OFFERED_REMINDERS, "1");
}

void RemindersScreen::handleNext() {
    animateOut();
}

void RemindersScreen::animateOut() {
    std::weak_ptr<RemindersScreen> weak = sharedAs<RemindersScreen>();
    CommonAssets::animate(_calendarDisp, _restX, -_calendarDisp->height(), [weak] {
        auto self = weak.lock();
        if (!self) return;
        // This box has no button to close it, so save must remove it.
        MsgBox::show(SAVING, {}, false, MsgBox::MODE_BUTTONLESS);
        // Without the wait, the box would be shown and removed in one go. The timer is a member so
        // that it outlives this callback.
        self->_saveTimer =
            std::make_unique<platform::Timer>(AppContext::current().platform().timers(), SAVE_DELAY_MS, 1);
        self->_saveTimer->onTick = [weak] {
            if (auto screen = weak.lock()) screen->save();
        };
        self->_saveTimer->start();
    });
}

void RemindersScreen::save() {
    MsgBox::removeBox();
    const int selection = _calendarDisp->getSelection();
    // A time of -1 goes with reminders switched off; the permission question below is skipped in
    // that case too.
    const int time = selection == UserPrefsInfo::REMINDERS_OFF ? -1 : _calendarDisp->getTime();
    if (selection != UserPrefsInfo::REMINDERS_OFF) AppContext::current().platform().notifications().askPermission();
    UserPrefsInfo::getInst().setReminders(selection, _calendarDisp->getDays(), time);
    ScreenManager::showScreen(initial() ? ScreenManager::MAIN_SCREEN : ScreenManager::SETTINGS_SCREEN);
}

void RemindersScreen::addToCalendar() {
    ReminderCalendar::Choice choice;
    // The type is fixed to a repeat every so many days, and the index counts from 0, so index 0
    // gives a gap of 1 and index 2 a gap of 3.
    choice.type = UserPrefsInfo::REMINDERS_EVERY;
    choice.gap = _calendarDisp->selectedDayIdx() + 1;
    choice.minutes = _calendarDisp->getTime();
    auto& plat = AppContext::current().platform();
    // The calendar shows the text as it stands: in reading order, as shared texts are.
    const std::string file =
        ReminderCalendar::build(choice, Notificationer::TITLE, ExportHandler::sharedText(TextKeys::REMINDER_MSG),
                                plat.clock().epochMillis() / 1000, platform::localTimeZoneName());
    const auto saved = plat.share().saveDocument(ReminderCalendar::FILE_STEM, ".ics", file);
    const auto& localer = Localer::getInstance();
    // An empty path means nothing was written, so it stops before trying to open the file.
    if (saved.empty()) {
        MsgBox::show(localer.getStr(TextKeys::CALENDAR_NOT_SAVED), {}, false);
        return;
    }
    // The default calendar takes it from here; the message says where the file is in any case.
    const std::string link = platform::ShareUrls::fileUri(saved.string());
    // An empty link ends the test early and openUrl isn't called. Either failure is only logged,
    // because the file itself has been saved.
    if (link.empty() || !plat.share().openUrl(link))
        platform::debugLog("reminders: no calendar program opened " + saved.string());
    MsgBox::show(localer.getStr(TextKeys::CALENDAR_SAVED, {saved.string()}), {}, false);
}
