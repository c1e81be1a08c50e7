#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tapdown-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    _path = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}
