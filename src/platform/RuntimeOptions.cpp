#include "platform/RuntimeOptions.h"

#include <charconv>
#include <cstdlib>

namespace platform {

static bool parseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const char* b = text.data();
    auto r1 = std::from_chars(b, b + x, w);
    auto r2 = std::from_chars(b + x + 1, b + text.size(), h);
    return r1.ec == std::errc() && r1.ptr == b + x && r2.ec == std::errc() && r2.ptr == b + text.size() && w >= 160 &&
           h >= 120 && w <= 16384 && h <= 16384;
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine out;
    auto& o = out.options;
    if (const char* env = std::getenv("TAPDOWN_ANALYTICS_LOG"); env && *env) o.analyticsLog = env;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> std::optional<std::string> {
            const std::string prefix = std::string(name) + "=";
            if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
            if (a == name) {
                if (i + 1 < args.size()) return args[++i];
                out.error = std::string(name) + " needs a value";
            }
            return std::nullopt;
        };
        if (a == "--help" || a == "-h") out.showHelp = true;
        else if (a == "--version") out.showVersion = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--verbose-assets") o.verboseAssets = true;
        else if (a == "--list-reminders") out.listReminders = true;
        else if (a == "--reminder-agent") out.reminderAgent = true;
        else if (a.rfind("--from-notification", 0) == 0) {
            if (auto v = value("--from-notification")) o.fromNotification = *v;
        }
        else if (a.rfind("--windowed", 0) == 0) {
            o.fullscreen = false;
            if (auto v = value("--windowed")) {
                if (!parseSize(*v, o.width, o.height)) out.error = "--windowed takes WIDTHxHEIGHT, e.g. 1280x720";
            }
        } else if (a.rfind("--storage", 0) == 0) {
            if (auto v = value("--storage")) o.storage = *v;
        } else if (a.rfind("--script", 0) == 0) {
            if (auto v = value("--script")) o.script = *v;
        } else if (a.rfind("--analytics-log", 0) == 0) {
            if (auto v = value("--analytics-log")) o.analyticsLog = *v;
        } else if (a.rfind("--camera", 0) == 0) {
            if (auto v = value("--camera")) {
                const bool clip = v->rfind("clip:", 0) == 0 && v->size() > 5;
                if (*v != "auto" && *v != "test" && *v != "none" && !clip)
                    out.error = "--camera takes auto, test, none or clip:DIR";
                else o.camera = *v == "auto" ? "" : *v;
            }
        } else out.error = "unknown option: " + a;
        if (!out.error.empty()) return out;
    }
    return out;
}

std::string usageText() {
    return "Usage: tapdown [options]\n"
           "  --windowed WxH        run in a window of that size (default: full screen; F11 toggles)\n"
           "  --fullscreen          run full screen (the default)\n"
           "  --storage DIR         keep preferences and history in DIR instead of the user's data folder\n"
           "  --headless            no window: software rendering on a virtual clock (1280x720 stage)\n"
           "  --script FILE         replay FILE step by step, then exit (in a window: in real time)\n"
           "  --analytics-log FILE  write usage reports to FILE, one JSON object per line\n"
           "  --camera auto|test|none|clip:DIR  the camera (test: a generated picture; clip:DIR: the\n"
           "                        numbered PNG pictures of DIR at 10 per second, looping)\n"
           "  --verbose-assets      log every atlas load and release with its bytes and the texture total,\n"
           "                        and whether uploaded pages keep a copy in memory\n"
           "  --list-reminders      print the reminder schedule, one JSON object a line, and exit\n"
           "  --reminder-agent      run the reminder agent that shows due reminders (started at login)\n"
           "  --from-notification EXTRA  opened from a reminder notification carrying EXTRA\n"
           "  --version             print the version and exit\n"
           "  --help                print this text and exit\n";
}

} // namespace platform
