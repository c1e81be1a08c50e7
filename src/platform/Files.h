#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Small synchronous file helpers. Nothing throws: failures return empty/false and log one line.
namespace files {

std::optional<std::string> readText(const std::filesystem::path& path);
bool exists(const std::filesystem::path& path);
// Names (not paths) of the entries of a folder, sorted; nullopt when it cannot be listed.
std::optional<std::vector<std::string>> listDir(const std::filesystem::path& dir);
bool ensureDir(const std::filesystem::path& dir);

// Replaces `path` with `data` so that a crash at any moment leaves the old or the new content:
// write a temporary file beside it, fsync it, rename it over the old one, fsync the folder.
// `beforeRename` (tests only) may return false to stop the write there, as a crash would.
bool writeAtomically(const std::filesystem::path& path, const std::string& data,
                     const std::function<bool()>& beforeRename = {});

// Moves a damaged file aside (never deletes it); returns the new path or empty on failure.
std::filesystem::path moveAside(const std::filesystem::path& path, const std::string& why);

} // namespace files
} // namespace platform
