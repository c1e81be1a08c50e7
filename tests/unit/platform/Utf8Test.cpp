/*
 * Decodes a table of byte strings and compares the code points, then goes the other way and checks
 * the bytes that append writes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Utf8.h"

using platform::utf8::decode;

// Only well-formed UTF-8 is taken; each byte of an ill-formed sequence is one U+FFFD and decoding
// goes on.
TEST(Utf8Test, IllFormedSequencesBecomeReplacementCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string code;
    };
    // Literals such as "\xAF" "b" are split because a hex escape takes every hex digit that
    // follows, so "\xAFb" would be read as one oversized escape.
    const Case cases[] = {
        {"ascii", "ab", U"ab"},
        {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
        {"overlong slash in two bytes", "a\xC0\xAF" "b", U"a\uFFFD\uFFFDb"},
        {"overlong slash in three bytes", "a\xE0\x80\xAF" "b", U"a\uFFFD\uFFFD\uFFFDb"},
        {"overlong NUL", "\xC1\x80", U"\uFFFD\uFFFD"},
        {"overlong in four bytes", "\xF0\x82\x82\xAC", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"high surrogate", "a\xED\xA0\x80" "b", U"a\uFFFD\uFFFD\uFFFDb"},
        {"low surrogate", "\xED\xBF\xBF", U"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"stray continuation", "\x80" "a", U"\uFFFDa"},
        {"cut short at the end", "a\xE2\x82", U"a\uFFFD\uFFFD"},
        {"cut short before ascii", "\xE2\x82" "a", U"\uFFFD\uFFFDa"},
        {"never a UTF-8 byte", "\xFF\xFE", U"\uFFFD\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode(c.bytes), c.code) << c.name;
    std::string round;
    for (char32_t cp : U"\u00E9\U0001F600") platform::utf8::append(round, cp);
    // The range-for walks the literal's whole array, terminating U+0000 included, so append runs
    // three times and the expected bytes end in a zero.
    EXPECT_EQ(round, std::string("\xC3\xA9\xF0\x9F\x98\x80", 6) + std::string(1, '\0'));
    std::string surrogate;
    // A lone surrogate has no UTF-8 form, so append must write U+FFFD, the bytes EF BF BD.
    platform::utf8::append(surrogate, 0xD800);
    EXPECT_EQ(surrogate, "\xEF\xBF\xBD");
}
