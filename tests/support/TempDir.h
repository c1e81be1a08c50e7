#pragma once
#include <filesystem>
#include <map>
#include <string>

// A fresh folder for one test, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Every entry of a folder by name with what it holds: a file's bytes, or "(folder)", "(fifo)",
// "(link TARGET)" for what is not a regular file; to show that a run changed nothing there.
std::map<std::string, std::string> folderSnapshot(const std::filesystem::path& dir);
