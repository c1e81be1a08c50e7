// The workout history file as the app reads it at start: any bytes must load without a crash or a
// hang, keep every line that parses, and write back a file that reads as the same records.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "AppContext.h"
#include "Exercising/WorkoutHistory.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Platform.h"

#include "FuzzSupport.h"

namespace fs = std::filesystem;

using fuzzing::require;

namespace {

// One platform for the whole run (it owns worker threads); a fresh app context per input.
platform::Platform& harness() {
    static const fuzzing::Storage storage("tapdown-fuzz");
    static std::unique_ptr<platform::Platform> device = [] {
        platform::setLogEcho(false);
        return std::make_unique<platform::Platform>(std::make_unique<platform::VirtualClock>(),
                                                    platform::Paths{"", storage.dir}, true);
    }();
    return *device;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = WorkoutHistory::parse(text);
    require(WorkoutHistory::parse(WorkoutHistory::serialize(parsed)) == parsed);

    platform::Platform& device = harness();
    const fs::path dir = device.paths().storageDir;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("WorkoutHistory")) fs::remove(entry.path());
    std::ofstream(dir / WorkoutHistory::FILE_NAME, std::ios::binary) << text;

    AppContext context(device);
    WorkoutHistory& history = WorkoutHistory::getInst();
    require(history.records() == parsed);
    history.getLast30DaysPushups();
    history.getLast2WeeksWorkoutsNum();
    history.registerWorkout(-1, 5, 1767268800000);
    history.registerWorkout(history.getNewWorkoutID(), 8, std::nullopt);
    const auto written = platform::files::readText(dir / WorkoutHistory::FILE_NAME);
    require(written && WorkoutHistory::parse(*written) == history.records());
    return 0;
}
