#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct RuntimeOptions {
    bool headless = false;
    bool fullscreen = true;
    int width = 1280, height = 720; // windowed size, and the headless view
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
    // Set: write the done workouts to this CSV file (never over an existing one) and exit.
    std::filesystem::path exportHistory;
    // Set: read this CSV or history file, print what it holds and exit; with `importYes`, add it.
    std::filesystem::path importHistory;
    bool importYes = false;
    std::string error; // non-empty: print usage, exit 2
};

// The app's options, through the one parser of platform/CommandLine.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

} // namespace platform
