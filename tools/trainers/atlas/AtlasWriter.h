#pragma once

#include "FramePacker.h"

#include <string>

// Writes one page: `<base>.jpg` and its description `<base>.xml` beside it.
namespace atlaswriter {

bool writePage(const std::string& dir, const std::string& base, const PackedPage& page, int quality,
               std::string& error);
// Removes pages numbered `from` and up that an earlier run may have left.
void removePagesFrom(const std::string& dir, const std::string& animation, int from);

} // namespace atlaswriter
