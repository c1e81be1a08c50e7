#include "platform/Files.h"

namespace platform::files {

// The package is on disk.
void whenAvailable(const std::vector<std::filesystem::path>&, std::function<void()> then) {
    if (then) then();
}

bool packageFetchedOnDemand() { return false; }

} // namespace platform::files
