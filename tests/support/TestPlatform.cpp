/*
 * Builds a platform on a virtual clock and makes it the current one for as long as the object
 * lives. Time moves only through advance, which cuts it into frames and runs tasks, clock, timers
 * and audio in that order.
 */
#include "support/TestPlatform.h"

#include <cmath>
#include <cstdlib>

#include "BuildSettings.h"

TestPlatform::TestPlatform(std::filesystem::path storage, std::filesystem::path installDir, bool storageReadOnly) {
    if (storage.empty()) {
        _temp = std::make_unique<TempDir>();
        storage = _temp->path();
    }
    platform::Paths paths{installDir.empty() ? packageDir() : installDir, storage, storageReadOnly};
    _platform = std::make_unique<platform::Platform>(std::make_unique<platform::VirtualClock>(), paths, true);
    auto analytics = std::make_unique<RecordingAnalytics>();
    _analytics = analytics.get();
    _platform->setAnalytics(std::move(analytics));
    // Remembered so that the destructor can put it back, which lets instances nest.
    _previous = platform::Platform::current();
    platform::Platform::setCurrent(_platform.get());
}

TestPlatform::~TestPlatform() { platform::Platform::setCurrent(_previous); }

void TestPlatform::advance(double seconds) {
    const double step = 1.0 / 60.0;
    // 0.04 s is 2.4 frames, so 2 steps of 0.02 s; 0.001 s rounds to 0 and is raised to 1 step.
    auto steps = int64_t(std::llround(seconds / step));
    if (steps == 0 && seconds > 0) steps = 1;
    const double each = seconds / double(steps == 0 ? 1 : steps);
    for (int64_t i = 0; i < steps; ++i) {
        _platform->tasks().drain();
        clock().advanceBy(each);
        _platform->timers().deliverDue();
        _platform->audio().update();
    }
    // Hands over work that the last step's timers queued.
    _platform->tasks().drain();
}

std::filesystem::path TestPlatform::packageDir() {
    if (const char* env = std::getenv("TAPDOWN_PACKAGE_DIR"); env && *env) return env;
    return TAPDOWN_TEST_PACKAGE_DIR;
}
