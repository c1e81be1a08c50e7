#include <SDL.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "AppContext.h"
#include "Tapdown.h"
#include "platform/DesktopDevice.h"
#include "platform/FakeAudioPlayer.h"
#include "platform/LocalEventLogAnalytics.h"
#include "platform/NetworkMonitorGio.h"
#include "platform/ShareServiceDesktop.h"
#include "platform/ShareServiceFake.h"
#include "platform/SdlAudioPlayer.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Runtime.h"
#include "platform/RuntimeOptions.h"

namespace {

std::unique_ptr<platform::Platform> makePlatform(const platform::RuntimeOptions& o) {
    platform::Paths paths{platform::Paths::findInstallDir(), platform::Paths::openStorageDir(o.storage)};
    std::unique_ptr<platform::Clock> clock;
    if (o.headless) clock = std::make_unique<platform::VirtualClock>();
    else clock = std::make_unique<platform::SystemClock>();
    auto p = std::make_unique<platform::Platform>(std::move(clock), paths, o.headless);
    p->setDevice(std::make_unique<platform::DesktopDevice>());
    // Headless runs hear nothing and must replay identically: sounds end on the virtual clock.
    if (o.headless) p->setAudio(std::make_unique<platform::FakeAudioPlayer>(p->clock(), paths.installDir));
    else p->setAudio(std::make_unique<platform::SdlAudioPlayer>(paths.installDir));
    // Headless runs share nothing for real; the network is taken as there.
    if (o.headless) {
        p->setShare(std::make_unique<platform::ShareServiceFake>());
    } else {
        p->setShare(std::make_unique<platform::ShareServiceDesktop>());
        p->setNetwork(std::make_unique<platform::NetworkMonitorGio>());
    }
    p->setAnalytics(std::make_unique<platform::LocalEventLogAnalytics>(p->clock(), o.analyticsLog));
    return p;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = platform::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tapdown: %s\n\n%s", parsed.error.c_str(), platform::usageText().c_str());
        return 2;
    }
    if (parsed.showHelp) {
        std::fputs(platform::usageText().c_str(), stdout);
        return 0;
    }
    if (parsed.showVersion) {
        std::printf("tapdown %s\n", TAPDOWN_VERSION);
        return 0;
    }
    const auto& options = parsed.options;
    if (options.headless) {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    }
    auto platform = makePlatform(options);
    platform::Platform::setCurrent(platform.get());
    if (platform->paths().hasStorage()) platform::setLogFile(platform->paths().storageDir / "debug.log");
    platform::debugLog(std::string("tapdown ") + TAPDOWN_VERSION + " package " + platform->paths().installDir.string());

    platform::Runtime runtime(options, *platform);
    std::string error;
    if (!runtime.open(error)) {
        std::fprintf(stderr, "tapdown: %s\n", error.c_str());
        return 1;
    }
    int code = 0;
    {
        AppContext context(*platform);
        Tapdown app(context);
        code = runtime.run(app);
    }
    platform::Platform::setCurrent(nullptr);
    return code;
}
