/*
 * Writes one debug log line per call and schedules nothing.
 */
#include "Utils/Notificationer.h"

#include "platform/Log.h"

void Notificationer::setNotifications() { platform::debugLog("Notificationer: reminder schedule rebuilt (no reminders are delivered yet)"); }
