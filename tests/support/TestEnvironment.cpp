#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// Every test runs headless (no sound card, no display) and with a home of its own: nothing a test
// starts (the app, its reminder agent, a login entry) can write into the real home.
struct HeadlessEnvironment {
    HeadlessEnvironment() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        std::string pattern = (std::filesystem::temp_directory_path() / "tapdown-home-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        home = pattern;
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    }
    ~HeadlessEnvironment() {
        std::error_code ec;
        if (!home.empty()) std::filesystem::remove_all(home, ec);
    }
    std::filesystem::path home;
} headlessEnvironment;
} // namespace
