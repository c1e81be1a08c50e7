/*
 * Reads a text file line by line, trims both ends and appends what remains to the caller's list,
 * keeping entries already there.
 */
#include "PictureList.h"

#include <fstream>

bool PictureList::read(const std::string& file, std::vector<std::string>& paths) {
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        // Only a leading # marks a comment; one after a path stays in it.
        if (start == std::string::npos || line[start] == '#') continue;
        paths.push_back(line.substr(start));
    }
    return true;
}
