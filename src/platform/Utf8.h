#pragma once
#include <string>
#include <string_view>

namespace platform::utf8 {

// The one UTF-8 decoder (ICU's U8_NEXT), strict: an overlong form, an encoded surrogate, a code
// point above U+10FFFF, a stray or cut-off sequence become U+FFFD, one for each of its bytes, and
// decoding goes on after it.
std::u32string decode(std::string_view text);
// The same as UTF-16.
std::u16string toUtf16(std::string_view text);
// `cp` (a scalar value) appended as UTF-8; anything else as U+FFFD.
void append(std::string& out, char32_t cp);

} // namespace platform::utf8
