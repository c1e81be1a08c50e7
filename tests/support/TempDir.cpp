/*
 * Makes a uniquely named folder under the system's temporary directory and deletes it with its
 * contents on destruction, and reads a folder into a map for before-and-after comparison.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tapdown-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so tmpl holds the real name only after this call.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    _path = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(_path, ec);
}

std::map<std::string, std::string> folderSnapshot(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        // Looks at the entry itself: a followed link would be recorded as its target.
        const auto st = fs::symlink_status(e.path(), ec);
        std::string content;
        if (fs::is_symlink(st)) content = "(link " + fs::read_symlink(e.path(), ec).string() + ")";
        else if (fs::is_directory(st)) content = "(folder)";
        else if (fs::is_fifo(st)) content = "(fifo)";
        else if (!fs::is_regular_file(st)) content = "(other)";
        else {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            content = ss.str();
        }
        out[e.path().filename().string()] = content;
    }
    return out;
}
