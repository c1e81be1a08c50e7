#include "platform/Paths.h"

#include <cstdlib>
#include <unistd.h>

#include "BuildSettings.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace platform {

static fs::path executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

fs::path Paths::findInstallDir() {
    if (const char* env = std::getenv("TAPDOWN_PACKAGE_DIR"); env && *env) return fs::path(env);
    const fs::path exeDir = executableDir();
    if (!exeDir.empty()) {
        const fs::path installed = exeDir / ".." / "share" / "tapdown";
        if (files::exists(installed / "assets")) return fs::weakly_canonical(installed);
        if (files::exists(exeDir / "package" / "assets")) return exeDir / "package";
    }
    return fs::path(TAPDOWN_BUILD_PACKAGE_DIR);
}

fs::path Paths::openStorageDir(const fs::path& override) {
    fs::path dir = override;
    if (dir.empty()) {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) dir = fs::path(xdg) / "tapdown";
        else if (const char* home = std::getenv("HOME"); home && *home)
            dir = fs::path(home) / ".local" / "share" / "tapdown";
    }
    if (dir.empty() || !files::ensureDir(dir) || ::access(dir.c_str(), W_OK) != 0) {
        debugLog("private storage " + (dir.empty() ? std::string("(no home folder)") : dir.string()) +
                 " cannot be created; running with in-memory storage");
        return {};
    }
    return dir;
}

} // namespace platform
