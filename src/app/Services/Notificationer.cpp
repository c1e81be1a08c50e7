/*
 * Keeps the platform's scheduled notifications in line with the stored settings. A rebuild cancels
 * everything, schedules the re-engagement notifications, works out reminder times in local
 * calendar days and passes each one through offer, which drops those already past; commit closes
 * the batch. Reminder times are in milliseconds until offer turns them into the seconds that
 * setActualNotification takes. Opening a notification comes back through the handler set in the
 * constructor.
 */
#include "Services/Notificationer.h"

#include <algorithm>
#include <ctime>

#include "AppContext.h"
#include "GUI/MsgBox.h"
#include "Localization/Localer.h"
#include "Localization/TextKeys.h"
#include "Preferences/UserPrefs.h"
#include "Preferences/UserPrefsInfo.h"
#include "Services/Analyticer.h"
#include "platform/LocalCalendar.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace {

std::string localDate(int64_t ms) {
    const time_t t = time_t(ms / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    // The format gives 19 characters for a four-digit year, so 32 bytes leave room for the
    // terminator.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace

// An unavailable service gets no handler, and the destructor makes the same check before clearing
// it. A failed registration does not stop the handler from being set.
Notificationer::Notificationer(AppContext& context) : _context(context) {
    auto& service = context.platform().notifications();
    if (!service.isAvailable()) return;
    if (!service.isRegistered() && !service.registerApp())
        platform::debugLog("Notificationer: registering for notifications failed; scheduling anyway");
    service.setOpenedHandler([this](const std::string& extra) { onOpened(extra); });
}

// The service outlives the app context: it must not call back into a gone instance.
Notificationer::~Notificationer() {
    auto& service = _context.platform().notifications();
    if (service.isAvailable()) service.setOpenedHandler({});
}

Notificationer& Notificationer::getInst() {
    return AppContext::current().instance<Notificationer>();
}

void Notificationer::setNotifications() {
    getInst().rebuild();
}

bool Notificationer::isKnownExtra(const std::string& extra) {
    if (extra == EXTRA_REGULAR) return true;
    return std::any_of(REENGAGEMENTS.begin(), REENGAGEMENTS.end(), [&](const auto& r) { return extra == r.extra; });
}

// The time is in seconds since the epoch, not milliseconds.
void Notificationer::setActualNotification(int id, int64_t time, const std::string& msg, const std::string& sndPath,
                                           const std::string& picPath, const std::string& extra) {
    platform::ScheduledNotification n;
    n.id = id;
    n.fireTime = time;
    n.title = TITLE;
    n.body = msg;
    n.action = ACTION_LABEL;
    n.extra = extra;
    n.number = 1;
    n.sound = sndPath;
    n.picture = picPath;
    _context.platform().notifications().schedule(n);
}

void Notificationer::rebuild() {
    auto& service = _context.platform().notifications();
    if (!service.isAvailable()) return;
    // _reminderId keeps rising from one rebuild to the next, so new reminders do not reuse the ids
    // of earlier ones. Without this call the old reminders would stay scheduled beside the new
    // ones.
    service.cancelAll();

    // The notification server lays right-to-left text out itself: the text goes out in reading order.
    const Localer& localer = Localer::getInstance();
    std::string msg = localer.getStr(TextKeys::REMINDER_MSG);
    // A message equal to its own key is not reversed.
    if (localer.getLocale() == "he_IL" && msg != TextKeys::REMINDER_MSG) msg = Localer::reverseText(msg);
    const std::string sound = UserPrefs::isProperty(UserPrefs::PROPERTY_VOICE_REMINDER) ? SOUND : "";
    const int64_t nowMs = _context.platform().clock().epochMillis();
    const int64_t nowSeconds = nowMs / 1000;
    // The delays count from now, so each rebuild moves these notifications forward: 604800 seconds
    // is seven days after the latest rebuild.
    for (const auto& r : REENGAGEMENTS)
        setActualNotification(r.id, nowSeconds + r.afterSeconds, msg, sound, r.picture, r.extra);

    // Calendar days in local time: a reminder keeps its hour on the clock across daylight saving.
    auto& info = UserPrefsInfo::getInst();
    const int minutes = info.getWorkoutReminderTime();
    // Day 0 is today, and the minutes count from local midnight, so 990 means 16:30.
    const auto candidate = [&](int day) { return platform::LocalCalendar::atMinutes(nowMs, day, minutes); };
    if (info.getReminderType() == UserPrefsInfo::REMINDERS_EVERY) {
        const int stored = info.getReminderDay(0);
        // For this reminder type, slot 0 holds the gap in days, not a weekday flag. The lower
        // bound also keeps the loop below moving, since a gap of 0 would never end it. A gap of 3
        // tries days 0, 3 and so on up to 99, which makes 34 candidates.
        const int gap = std::clamp(stored, 1, 14);
        if (gap != stored)
            platform::debugLog("Notificationer: a reminder gap of " + std::to_string(stored) + " days is read as " +
                               std::to_string(gap));
        for (int k = 0; k < REMINDER_DAYS_AHEAD; k += gap)
            offer(candidate(k), nowMs, msg, sound);
    } else if (info.getReminderType() == UserPrefsInfo::REMINDERS_DAYS) {
        for (int day = 0; day < REMINDER_DAYS_AHEAD; ++day) {
            const int64_t at = candidate(day);
            // The loop counts days from today, so the slot has to come from the candidate's own
            // weekday; a value of 1 means that day is chosen.
            if (info.getReminderDay(size_t(platform::LocalCalendar::weekday(at))) == 1) offer(at, nowMs, msg, sound);
        }
    }
    service.commit();
}

void Notificationer::offer(int64_t candidateMs, int64_t nowMs, const std::string& msg, const std::string& sound) {
    // A time equal to now is dropped too. This mostly concerns day 0, when today's reminder hour
    // has already passed.
    if (candidateMs <= nowMs) {
        platform::debugLog("NOTIFICATION FAILED. IN THE PAST! " + localDate(candidateMs));
        return;
    }
    // The id rises only for accepted candidates, so the ids within a rebuild have no gaps.
    ++_reminderId;
    setActualNotification(_reminderId, candidateMs / 1000, msg, sound, PICTURE_REGULAR, EXTRA_REGULAR);
}

void Notificationer::onOpened(const std::string& extra) {
    // The extra is checked before it can reach the analytics event.
    if (!isKnownExtra(extra)) {
        platform::debugLog("Notificationer: opened with an unknown notification extra \"" + extra + "\"; ignored");
        return;
    }
    // The greeting is a fixed English text, so it is shown only when the language property is
    // en_US. The event is tracked in every language.
    if (UserPrefs::getInst().getProperty(UserPrefs::PROPERTY_LANGUAGE) == "en_US")
        MsgBox::show(WELCOME_BACK, {}, false);
    Analyticer::getInst().trackEvent("Notifications", extra);
}
