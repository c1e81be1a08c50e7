#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Right-to-left lines drawn by a left-to-right renderer: a line is reversed for display, while the
// numbers in it, and in a text that holds Hebrew or Arabic letters also the stretches of left-to-right
// text (Latin words, paths, addresses), keep their reading order. Putting a line in display order twice
// gives it back, so the same call also turns a displayed line back into reading order.
namespace RtlText {
bool isRtlLetter(uint32_t c);
template <class S> bool hasRtlLetter(const S& text) {
    for (auto c : text)
        if (isRtlLetter(uint32_t(c))) return true;
    return false;
}
// One line (no line feeds), in place; UTF-16 units or code points. `rtlText`: the text the line belongs
// to holds right-to-left letters (a line of it may hold none, as a path on a line of its own).
void toDisplayOrder(std::u16string& line, bool rtlText);
void toDisplayOrder(std::u32string& line, bool rtlText);
// The same for a line whose characters carry more: the positions of `line` in display order.
std::vector<size_t> displayOrder(const std::u32string& line, bool rtlText);
} // namespace RtlText

} // namespace engine
