#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Right-to-left lines drawn by a left-to-right renderer: a line is reversed for display, while the
// numbers in it, and on a line that holds Hebrew or Arabic letters also the stretches of left-to-right
// text (Latin words, paths, addresses), keep their reading order. Putting a line in display order twice
// gives it back, so the same call also turns a displayed line back into reading order.
namespace RtlText {
bool isRtlLetter(uint32_t c);
// One line (no line feeds), in place; UTF-16 units or code points.
void toDisplayOrder(std::u16string& line);
void toDisplayOrder(std::u32string& line);
// The same for a line whose characters carry more: the positions of `line` in display order.
std::vector<size_t> displayOrder(const std::u32string& line);
} // namespace RtlText

} // namespace engine
