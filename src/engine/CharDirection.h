#pragma once
#include <cstdint>

namespace engine {

// The bidirectional classes the right-to-left line order reads.
enum class CharDirection : uint8_t {
    LeftToRight,     // strong: Latin, Greek, Cyrillic, CJK and kana letters …
    RightToLeft,     // strong: Hebrew and Arabic letters (Unicode's R and AL)
    EuropeanNumber,  // 0-9
    NumberSeparator, // what may stand in or around a number: + - , . / : # $ % and the like
    Neutral,         // spaces, punctuation, symbols, combining marks, anything else
};

// The build's choice: ICU's character data on the desktop, the table below in the browser (no ICU).
CharDirection charDirection(uint32_t c);

// The app's own table: exact for the scripts its texts use (Latin, Greek, Cyrillic, Hebrew, Arabic,
// Chinese, Japanese, their punctuation and full-width forms); elsewhere a block's usual class. Its
// digits and separators are those of Latin-1 only: other numbers count as neutral.
CharDirection tableCharDirection(uint32_t c);

} // namespace engine
