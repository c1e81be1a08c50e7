// The reminder schedule as the reminder agent reads it: any bytes must parse without a crash or a
// hang, and whatever parses must write back to a text that reads as the same notifications.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Log.h"
#include "platform/NotificationSchedule.h"

#include "FuzzSupport.h"

using fuzzing::require;

namespace {

bool same(const platform::ScheduledNotification& a, const platform::ScheduledNotification& b) {
    return a.id == b.id && a.fireTime == b.fireTime && a.title == b.title && a.body == b.body &&
           a.action == b.action && a.extra == b.extra && a.number == b.number && a.sound == b.sound &&
           a.picture == b.picture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] { // once per process: the log stays out of the fuzzer's output
        platform::setLogEcho(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = platform::NotificationSchedule::fromJson(text);
    if (!parsed) return 0;
    const auto again = platform::NotificationSchedule::fromJson(platform::NotificationSchedule::toJson(*parsed));
    require(again && again->size() == parsed->size());
    for (size_t i = 0; i < parsed->size(); ++i) require(same((*parsed)[i], (*again)[i]));
    (void)platform::NotificationSchedule::toLines(*parsed);
    return 0;
}
