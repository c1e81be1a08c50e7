#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>

// What the benchmarks that start the app's program share.
namespace benchhome {

// HOME and the XDG folders under `dir`, for this process and every program it starts: a benchmark
// never reads or writes the real home (no autostart entry, no fontconfig cache, no stored data).
inline void isolate(const std::filesystem::path& dir) {
    for (const char* sub : {"home", "config", "data", "cache"})
        std::filesystem::create_directories(dir / sub);
    setenv("HOME", (dir / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
}

// A returning user's storage: calibrated, the reminders offered, the like question answered, one
// workout done and a plan ahead.
inline void calibratedStorage(const std::filesystem::path& storage) {
    std::filesystem::create_directories(storage);
    std::ofstream(storage / "UserPrefs.json")
        << R"({"setupDone":"1","RunCount":"2","offeredReminders":"1","Rated":"1","PROPERTY_CURR_WORKOUT":"1",)"
           R"("REST_TIME":"15","maxPushups":"8","Language":"en_US","lastTrainer":"Telm","helpFreestyle":"1"})";
    std::ofstream history(storage / "WorkoutHistory.his");
    history << "0%1767225600000%9\n";
    for (int i = 1; i < 60; ++i)
        history << i << "%0%" << (9 + i / 3) << "\n";
}

} // namespace benchhome
