/*
 * Turns the program's arguments into a ParsedCommandLine and supplies the help text.
 * parseCommandLine builds a table of options whose handlers write straight into the result, hands
 * it to parseOptions, then checks combinations that no single handler can judge. Handlers report a
 * bad value by returning a message, and an empty string means the value was accepted. Callers must
 * look at `error` first, because the other fields may be partly filled when it is set.
 */
#include "platform/RuntimeOptions.h"

#include <charconv>
#include <cstdlib>

#include "platform/CommandLine.h"

namespace platform {

// Both halves must be consumed to their last character, so "1280x720" gives 1280 and 720, while
// "1280x720p", "x720" and "1280 x720" are refused. The range test comes after the numbers are
// stored, so `w` and `h` may have changed even when this returns false.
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
    // Read before the options are parsed, so --analytics-log replaces the environment's value. An
    // empty variable counts as unset.
    if (const char* env = std::getenv("TAPDOWN_ANALYTICS_LOG"); env && *env) o.analyticsLog = env;
    // The handler keeps a reference to its target, so it must not outlive `out`; it is used only
    // within this call.
    const auto flag = [](bool& to, bool value = true) {
        return [&to, value](const std::string&) {
            to = value;
            return std::string();
        };
    };
    const auto path = [](std::filesystem::path& to) {
        return [&to](const std::string& v) {
            to = v;
            return std::string();
        };
    };
    // Each row holds the long name, the short letter (0 for none), whether a value follows, and
    // the handler.
    const std::vector<CommandLineOption> options = {
        {"help", 'h', false, flag(out.showHelp)},
        {"version", 0, false, flag(out.showVersion)},
        {"headless", 0, false, flag(o.headless)},
        {"fullscreen", 0, false, flag(o.fullscreen)},
        {"verbose-assets", 0, false, flag(o.verboseAssets)},
        {"list-reminders", 0, false, flag(out.listReminders)},
        {"reminder-agent", 0, false, flag(out.reminderAgent)},
        {"from-notification", 0, true,
         [&](const std::string& v) {
             o.fromNotification = v;
             return std::string();
         }},
        {"windowed", 0, true,
         [&](const std::string& v) {
             // Asking for a size also leaves full screen; the same width and height shape the
             // headless view.
             o.fullscreen = false;
             return parseSize(v, o.width, o.height) ? std::string() : "--windowed takes WIDTHxHEIGHT, e.g. 1280x720";
         }},
        {"storage", 0, true, path(o.storage)},
        {"export-history", 0, true, path(out.exportHistory)},
        {"import-history", 0, true, path(out.importHistory)},
        {"yes", 0, false, flag(out.importYes)},
        {"script", 0, true, path(o.script)},
        {"analytics-log", 0, true, path(o.analyticsLog)},
        {"camera", 0, true,
         [&](const std::string& v) {
             // The prefix alone is not enough: "clip:" has 5 characters and is refused,
             // "clip:shots" passes and is stored whole, prefix included.
             const bool clip = v.rfind("clip:", 0) == 0 && v.size() > 5;
             if (v != "auto" && v != "test" && v != "none" && !clip)
                 return std::string("--camera takes auto, test, none or clip:DIR");
             // "auto" is stored as the empty default, so later code has one spelling to test.
             o.camera = v == "auto" ? "" : v;
             return std::string();
         }},
    };
    out.error = parseOptions(args, options);
    // Runs only when parsing succeeded, so the first error is the one reported. An empty path
    // counts as not given.
    if (out.error.empty() && !out.exportHistory.empty() && !out.importHistory.empty())
        out.error = "--export-history and --import-history cannot be given together";
    if (out.error.empty() && out.importYes && out.importHistory.empty()) out.error = "--yes goes with --import-history";
    return out;
}

// Written by hand, apart from the option table: an option added, renamed or removed there needs
// the same change here.
std::string usageText() {
    return "Usage: tapdown [options]\n"
           "  --windowed WxH        run in a window of that size (default: full screen; F11 toggles)\n"
           "  --fullscreen          run full screen (the default)\n"
           "  --storage DIR         keep preferences and history in DIR instead of the user's data folder\n"
           "  --headless            no window: software rendering on a virtual clock (a 1280x720 view;\n"
           "                        with --windowed WxH, a view of that shape)\n"
           "  --script FILE         replay FILE step by step, then exit (in a window: in real time)\n"
           "  --analytics-log FILE  write usage reports to FILE, one JSON object per line\n"
           "  --camera auto|test|none|clip:DIR  the camera (test: a generated picture; clip:DIR: the\n"
           "                        numbered PNG pictures of DIR at 10 per second, looping)\n"
           "  --verbose-assets      log every atlas load and release with its bytes and the texture total,\n"
           "                        and whether uploaded pages keep a copy in memory\n"
           "  --export-history FILE.csv  write the done workouts to FILE.csv (date,kind,pushups) and\n"
           "                        exit; an existing FILE is never replaced\n"
           "  --import-history FILE print what the CSV or WorkoutHistory.his FILE would add (and the\n"
           "                        lines it skips) and exit without changing anything\n"
           "  --yes                 with --import-history: add those workouts to the history\n"
           "  --list-reminders      print the reminder schedule, one JSON object a line, and exit\n"
           "  --reminder-agent      run the reminder agent that shows due reminders (started at login)\n"
           "  --from-notification EXTRA  opened from a reminder notification carrying EXTRA\n"
           "  --version             print the version and exit\n"
           "  --help                print this text and exit\n";
}

} // namespace platform
