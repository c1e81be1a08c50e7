#include "engine/LineBreaks.h"

namespace engine {

// The browser build links no ICU (its data alone would outweigh the first screen).
std::vector<bool> lineBreaks(const std::vector<uint32_t>& text, bool japanese) {
    return simpleLineBreaks(text, japanese);
}

} // namespace engine
