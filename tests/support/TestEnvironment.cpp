#include <cstdlib>

namespace {
// Every test runs headless: no sound card, no display.
struct HeadlessEnvironment {
    HeadlessEnvironment() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    }
} headlessEnvironment;
} // namespace
