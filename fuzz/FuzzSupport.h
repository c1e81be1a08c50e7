#pragma once
// What the fuzz targets share: a check that stops the run, and a storage folder in
// memory where there is one, removed when the run ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzzing {

inline void require(bool ok) {
    if (!ok) std::abort();
}

struct Storage {
    std::string dir;
    explicit Storage(const char* name) {
        namespace fs = std::filesystem;
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        dir = (base / (std::string(name) + "-XXXXXX")).string();
        require(::mkdtemp(dir.data()) != nullptr);
    }
    ~Storage() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;
};

} // namespace fuzzing
