#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The parts of the install directory without which the app cannot offer a usable screen.
struct PackageCheck {
    static std::vector<std::string> required();
    // Empty when the package is whole; else one message naming what is missing.
    static std::string problem(const std::filesystem::path& installDir);
};
