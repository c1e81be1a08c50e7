/*
 * Reduces ICU's bidirectional classes to the five of CharDirection; a class with no counterpart
 * there becomes Neutral.
 */
#include "engine/CharDirection.h"

#include <unicode/uchar.h>

namespace engine {

CharDirection charDirection(uint32_t c) {
    // Surrogates and values past U+10FFFF are not characters, so they are answered before ICU is
    // asked.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return CharDirection::Neutral;
    switch (u_charDirection(UChar32(c))) {
    case U_LEFT_TO_RIGHT:
        return CharDirection::LeftToRight;
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
        return CharDirection::RightToLeft;
    case U_EUROPEAN_NUMBER:
        return CharDirection::EuropeanNumber;
    case U_EUROPEAN_NUMBER_SEPARATOR:
    case U_EUROPEAN_NUMBER_TERMINATOR:
    case U_COMMON_NUMBER_SEPARATOR:
        return CharDirection::NumberSeparator;
    default:
        return CharDirection::Neutral;
    }
}

} // namespace engine
