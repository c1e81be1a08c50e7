#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Where the packaged files are read from and where private data is kept.
struct Paths {
    std::filesystem::path installDir; // holds assets/ and locale/
    std::filesystem::path storageDir; // private storage; empty when none could be created
    // The storage folder exists but cannot be written: it is read and used, and nothing in it is
    // written or removed.
    bool storageReadOnly = false;
    bool hasStorage() const { return !storageDir.empty(); }

    // The install directory and the private storage (`storageOverride` when not empty).
    static Paths open(const std::filesystem::path& storageOverride = {});
    // The install directory: $TAPDOWN_PACKAGE_DIR, else <exe>/../share/tapdown, else the build tree's package.
    static std::filesystem::path findInstallDir();
    // The app's and the reminder agent's private storage: $XDG_DATA_HOME/tapdown, or
    // ~/.local/share/tapdown where XDG_DATA_HOME is unset, empty or relative (the XDG rules); empty
    // without either.
    static std::filesystem::path defaultStorageDir();
    // defaultStorageDir(), or `override`; created on first use.
    // Empty (with one log line) when it neither exists nor can be created; an existing folder that
    // cannot be written is returned with `readOnly` set (and one log line).
    static std::filesystem::path openStorageDir(const std::filesystem::path& override = {}, bool* readOnly = nullptr);
    // The entries of `required` (paths relative to `installDir`) that are missing from it.
    static std::vector<std::string> missingFrom(const std::filesystem::path& installDir,
                                                const std::vector<std::string>& required);
};

} // namespace platform
