/*
 * Turns the list of reminders into JSON text and back, and keeps it in a file. Writing goes
 * through toJson and reading through fromJson, while toLines gives the same objects as a sorted
 * listing. Damage is handled at two levels: a broken document rejects the whole text, a broken
 * entry costs only itself.
 */
#include "platform/NotificationSchedule.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace platform::NotificationSchedule {
namespace {

using nlohmann::json;

// The keys must stay the ones fromJson looks up: a renamed text key would read back as empty, and
// a renamed "id" or "time" would drop the entry.
json toObject(const ScheduledNotification& n) {
    return json{{"id", n.id},         {"time", n.fireTime}, {"title", n.title},
                {"body", n.body},     {"action", n.action}, {"extra", n.extra},
                {"number", n.number}, {"sound", n.sound},   {"picture", n.picture}};
}

// A value of the wrong type counts as absent, so the typed get cannot throw on it: "number": "3"
// gives the fallback 1.
template <class T> T field(const json& o, const char* key, T fallback) {
    const auto it = o.find(key);
    if (it == o.end()) return fallback;
    if constexpr (std::is_same_v<T, std::string>)
        return it->is_string() ? it->template get<std::string>() : fallback;
    else
        return it->is_number_integer() ? it->template get<T>() : fallback;
}

} // namespace

std::string toJson(const std::vector<ScheduledNotification>& notifications) {
    json list = json::array();
    for (const auto& n : notifications)
        list.push_back(toObject(n));
    return json{{"version", 1}, {"notifications", list}}.dump(1) + "\n";
}

std::optional<std::vector<ScheduledNotification>> fromJson(const std::string& text) {
    // Parsing without exceptions: bad text comes back as a discarded value. The lookups on this
    // const object need their key to exist, so `contains` is asked before each one.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("notifications") || !doc["notifications"].is_array())
        return std::nullopt;
    std::vector<ScheduledNotification> out;
    for (const auto& o : doc["notifications"]) {
        if (!o.is_object() || !o.contains("id") || !o["id"].is_number_integer() || !o.contains("time") ||
            !o["time"].is_number_integer()) {
            debugLog("reminder schedule: skipped an entry without id and time");
            continue;
        }
        ScheduledNotification n;
        n.id = field<int>(o, "id", 0);
        n.fireTime = field<int64_t>(o, "time", 0);
        n.title = field<std::string>(o, "title", "");
        n.body = field<std::string>(o, "body", "");
        n.action = field<std::string>(o, "action", "");
        n.extra = field<std::string>(o, "extra", "");
        n.number = field<int>(o, "number", 1);
        n.sound = field<std::string>(o, "sound", "");
        n.picture = field<std::string>(o, "picture", "");
        out.push_back(std::move(n));
    }
    return out;
}

// Takes the list by value, so sorting leaves the caller's order alone. Reminders due at the same
// second keep the order they came in.
std::string toLines(std::vector<ScheduledNotification> notifications) {
    std::stable_sort(notifications.begin(), notifications.end(),
                     [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
    std::string out;
    for (const auto& n : notifications)
        out += toObject(n).dump() + "\n";
    return out;
}

bool write(const std::filesystem::path& file, const std::vector<ScheduledNotification>& notifications) {
    return files::writeAtomically(file, toJson(notifications));
}

std::optional<std::vector<ScheduledNotification>> read(const std::filesystem::path& file) {
    if (!files::exists(file)) return std::vector<ScheduledNotification>{};
    const auto text = files::readText(file, files::DEFAULT_READ_LIMIT, files::Links::Refuse);
    // Kept apart from the empty list above, so the caller can tell an unreadable schedule from
    // having none.
    if (!text) return std::nullopt;
    auto parsed = fromJson(*text);
    if (!parsed) debugLog("reminder schedule: " + file.string() + " is not a schedule; ignored");
    return parsed;
}

} // namespace platform::NotificationSchedule
