#pragma once
#include <cstdint>
#include <string>

// Shared by the font library and the matcher the build picks (fontconfig, or the package's faces only).
namespace engine::FontMatching {
std::string lower(std::string s);
// "Roboto Condensed:bold" → "roboto condensed"
std::string familyOf(const std::string& pattern);
uint64_t nextGeneration();
} // namespace engine::FontMatching
