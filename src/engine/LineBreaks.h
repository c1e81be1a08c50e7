#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// Where a line may start in a text with Chinese or Japanese in it: result[i] is true when a line may
// begin at codepoint i (result[0] is false). Japanese keeps its phrases whole.
// The build's choice: ICU's rules on the desktop, the app's own where ICU is not linked (the browser).
std::vector<bool> lineBreaks(const std::vector<uint32_t>& text, bool japanese);

// The app's own rules, small enough for the browser build: a line may part between ideographs and
// kana, never before closing punctuation, small kana or the prolonged sound mark, never after
// opening punctuation, never inside a run of Latin letters and digits. Japanese parts only between
// phrases: a phrase is its kanji, katakana or Latin run with the hiragana that follow it.
std::vector<bool> simpleLineBreaks(const std::vector<uint32_t>& text, bool japanese);

} // namespace engine
