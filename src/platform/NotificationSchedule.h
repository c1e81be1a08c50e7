#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/NotificationService.h"

namespace platform {

// The reminder schedule as it lies in private storage, written by the app and read by the reminder
// agent: one JSON object {"version": 1, "notifications": [...]}, picture and sound as absolute paths.
namespace NotificationSchedule {

inline constexpr const char* FILE_NAME = "reminders.json";

std::string toJson(const std::vector<ScheduledNotification>& notifications);
// nullopt when the text is not a schedule; entries that are not notifications are skipped with a log line.
std::optional<std::vector<ScheduledNotification>> fromJson(const std::string& text);
// One JSON object a line, in fire-time order (the `--list-reminders` listing).
std::string toLines(std::vector<ScheduledNotification> notifications);

// Durable: a crash leaves the old or the new schedule.
bool write(const std::filesystem::path& file, const std::vector<ScheduledNotification>& notifications);
// An absent file is an empty schedule; a damaged one is nullopt (and one log line).
std::optional<std::vector<ScheduledNotification>> read(const std::filesystem::path& file);

} // namespace NotificationSchedule
} // namespace platform
