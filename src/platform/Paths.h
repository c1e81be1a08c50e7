#pragma once
#include <filesystem>

namespace platform {

// Where the packaged files are read from and where private data is kept.
struct Paths {
    std::filesystem::path installDir; // holds assets/ and locale/
    std::filesystem::path storageDir; // private storage; empty when none could be created
    bool hasStorage() const { return !storageDir.empty(); }

    // The install directory: $TAPDOWN_PACKAGE_DIR, else <exe>/../share/tapdown, else the build tree's package.
    static std::filesystem::path findInstallDir();
    // $XDG_DATA_HOME/tapdown (or ~/.local/share/tapdown), or `override`; created on first use.
    // Empty (with one log line) when it cannot be created.
    static std::filesystem::path openStorageDir(const std::filesystem::path& override = {});
};

} // namespace platform
