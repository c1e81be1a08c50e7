/*
 * Decides where the packaged files are and which folder holds the private data. Both are found by
 * trying candidates in order. An empty storage path tells the caller to keep its data in memory,
 * while a read-only folder is still returned, with a flag beside it.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <unistd.h>

#include "BuildSettings.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace platform {

// Follows the kernel's link to the running program, so the working directory plays no part. Empty
// when the link cannot be read.
static fs::path executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

Paths Paths::open(const fs::path& storageOverride) {
    Paths p;
    p.installDir = findInstallDir();
    p.storageDir = openStorageDir(storageOverride, &p.storageReadOnly);
    return p;
}

fs::path Paths::findInstallDir() {
    // Taken as given, before any other place is looked at and without a check for assets.
    if (const char* env = std::getenv("TAPDOWN_PACKAGE_DIR"); env && *env) return fs::path(env);
    const fs::path exeDir = executableDir();
    if (!exeDir.empty()) {
        // A program in /usr/bin gives /usr/bin/../share/tapdown, which is returned as
        // /usr/share/tapdown.
        const fs::path installed = exeDir / ".." / "share" / "tapdown";
        if (files::exists(installed / "assets")) return fs::weakly_canonical(installed);
        if (files::exists(exeDir / "package" / "assets")) return exeDir / "package";
    }
    return fs::path(TAPDOWN_BUILD_PACKAGE_DIR);
}

fs::path Paths::defaultStorageDir() {
    // A relative value is passed over and HOME decides instead.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "tapdown";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "tapdown";
    return {};
}

fs::path Paths::openStorageDir(const fs::path& override, bool* readOnly) {
    if (readOnly) *readOnly = false;
    const fs::path dir = override.empty() ? defaultStorageDir() : override;
    std::error_code ec;
    // An existing folder is never created or changed here: a read-only one is still the user's data.
    if (!dir.empty() && fs::is_directory(dir, ec) && ::access(dir.c_str(), R_OK | X_OK) == 0) {
        if (::access(dir.c_str(), W_OK) != 0) {
            debugLog("private storage " + dir.string() + " is read-only; reading it and writing nothing this run");
            if (readOnly) *readOnly = true;
        }
        return dir;
    }
    // Something that exists but got this far is a plain file or a folder that cannot be read, so
    // it is left alone. Only an absent path reaches ensureDir.
    if (dir.empty() || fs::exists(dir, ec) || !files::ensureDir(dir) || ::access(dir.c_str(), W_OK) != 0) {
        debugLog("private storage " + (dir.empty() ? std::string("(no home folder)") : dir.string()) +
                 " cannot be used; running with in-memory storage");
        return {};
    }
    return dir;
}

// Keeps the order of `required`; an empty result means every part is there.
std::vector<std::string> Paths::missingFrom(const fs::path& installDir, const std::vector<std::string>& required) {
    std::vector<std::string> missing;
    for (const auto& part : required)
        if (!files::exists(installDir / part)) missing.push_back(part);
    return missing;
}

} // namespace platform
