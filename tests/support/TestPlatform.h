#pragma once
#include <filesystem>
#include <memory>

#include "AppContext.h"
#include "platform/Platform.h"
#include "support/RecordingAnalytics.h"
#include "support/TempDir.h"

// A platform for one test: virtual clock, a fresh private storage folder, the build's package as
// install directory, recording analytics. `frame`/`advance` run the runtime's timer steps at 60 Hz.
class TestPlatform {
public:
    // An empty `installDir` means the build's package. `storageReadOnly` runs as on a storage
    // folder that cannot be written.
    explicit TestPlatform(std::filesystem::path storage = {}, std::filesystem::path installDir = {},
                          bool storageReadOnly = false);
    ~TestPlatform();

    platform::Platform& platform() { return *_platform; }
    platform::VirtualClock& clock() { return *_platform->virtualClock(); }
    RecordingAnalytics& analytics() { return *_analytics; }
    const std::filesystem::path& storageDir() const { return _platform->paths().storageDir; }
    // Background work finished and handed over, timers delivered, for `seconds` of virtual time.
    void advance(double seconds);

    static std::filesystem::path packageDir();

private:
    std::unique_ptr<TempDir> _temp;
    std::unique_ptr<platform::Platform> _platform;
    RecordingAnalytics* _analytics = nullptr;
    platform::Platform* _previous = nullptr;
};

// A test platform plus a fresh app context on it: the usual fixture for app logic.
struct AppFixtureBase {
    TestPlatform test;
    AppContext context{test.platform()};
};
