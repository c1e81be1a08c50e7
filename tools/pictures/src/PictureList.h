#pragma once

#include <string>
#include <vector>

// Reads the committed list of picture paths: one path a line, blank lines and "#" comments ignored. The same file
// tells the package test and the app's wiring which pictures exist.
class PictureList {
public:
    static bool read(const std::string& file, std::vector<std::string>& paths);
};
