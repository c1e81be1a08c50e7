/*
 * Converts between UTF-8 and code points or UTF-16 with ICU's macros, replacing what is invalid by
 * U+FFFD.
 */
#include "platform/Utf8.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace platform::utf8 {

std::u32string decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = int32_t(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) {
            // U8_NEXT may have passed several bytes, so the index goes back: E2 82 41 gives two
            // U+FFFD, then "A".
            i = start + 1; // each byte of an ill-formed sequence is one U+FFFD
            c = 0xFFFD;
        }
        out.push_back(char32_t(c));
    }
    return out;
}

void append(std::string& out, char32_t cp) {
    // The unsafe macro below checks nothing, so surrogates and too large values must be replaced
    // first.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    uint8_t bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, cp);
    out.append(reinterpret_cast<const char*>(bytes), size_t(length));
}

std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char32_t c : decode(text)) {
        // Above U+FFFF a pair is needed: U+1F600 becomes D83D DE00.
        if (c >= 0x10000) {
            out.push_back(char16_t(U16_LEAD(c)));
            out.push_back(char16_t(U16_TRAIL(c)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

} // namespace platform::utf8
