#pragma once

#include <string>
#include <vector>

// Lays decoded pictures out in a labelled grid and writes one PNG, so a person can check all of them at a glance.
// It decodes the files as the app will (SDL_image), so the sheet also shows what really got packaged.
class ContactSheet {
public:
    static constexpr int columns = 8;
    static constexpr int cell = 280;
    static constexpr int labelHeight = 44;

    // Returns the number of pictures that could not be read (drawn as a red cell); -1 if the sheet is not written.
    static int write(const std::string& packageDir, const std::vector<std::string>& paths, const std::string& outFile);
};
