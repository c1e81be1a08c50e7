#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct RuntimeOptions {
    bool headless = false;
    bool fullscreen = true;
    int width = 1280, height = 720; // windowed size, and the headless stage
    // The stage is laid out landscape even in a window taller than wide (a browser on a phone held
    // upright), and shown letterboxed there until the window turns.
    bool landscapeStage = false;
    std::filesystem::path storage;  // empty: the user's private storage
    std::filesystem::path script;   // headless replay
    std::filesystem::path analyticsLog;
    std::string camera; // "" auto, "test", "none", "clip:DIR"
    bool verboseAssets = false;
    std::string fromNotification; // the extra text of the notification that opened the app
};

struct ParsedCommandLine {
    RuntimeOptions options;
    bool showHelp = false;
    bool showVersion = false;
    bool listReminders = false; // print the reminder schedule and exit
    bool reminderAgent = false; // run the reminder agent instead of the app
    std::string error; // non-empty: print usage, exit 2
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

} // namespace platform
