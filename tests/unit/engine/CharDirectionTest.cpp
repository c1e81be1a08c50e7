#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Localization/Localer.h"
#include "engine/CharDirection.h"
#include "platform/Files.h"
#include "platform/Utf8.h"

using engine::CharDirection;

namespace {
const char* name(CharDirection d) {
    switch (d) {
    case CharDirection::LeftToRight:
        return "L";
    case CharDirection::RightToLeft:
        return "R";
    case CharDirection::EuropeanNumber:
        return "EN";
    case CharDirection::NumberSeparator:
        return "separator";
    case CharDirection::Neutral:
        return "neutral";
    }
    return "?";
}
bool strong(CharDirection d) {
    return d == CharDirection::LeftToRight || d == CharDirection::RightToLeft;
}
} // namespace

// The browser's table stands for ICU's data: every character of every locale file, and every code point
// of the blocks it is exact for, get the same strong direction (Latin-1's digits and separators too).
TEST(CharDirectionTest, TheTableAgreesWithIcuOnTheAppsScripts) {
    int wrong = 0;
    const auto check = [&](uint32_t c, const std::string& where) {
        const auto icu = engine::charDirection(c), table = engine::tableCharDirection(c);
        const bool same = c <= 0xFF ? icu == table : strong(icu) == strong(table) && (!strong(icu) || icu == table);
        if (!same && ++wrong <= 10)
            ADD_FAILURE() << where << " U+" << std::hex << c << ": ICU " << name(icu) << ", table " << name(table);
    };
    for (const char* locale : Localer::arrLocales) {
        const auto path = std::filesystem::path(TAPDOWN_SOURCE_DIR) / "locale" / locale / "LocalizedStrings.txt";
        const auto text = platform::files::readText(path);
        ASSERT_TRUE(text) << path;
        for (const char32_t c : platform::utf8::decode(*text))
            check(uint32_t(c), locale);
    }
    const std::pair<uint32_t, uint32_t> blocks[] = {
        {0x0000, 0x052F},                   // Latin, Greek, Cyrillic
        {0x0590, 0x08FF},                   // Hebrew, Arabic, Syriac
        {0x1E00, 0x20FF},                   // Latin and Greek extended, punctuation, super- and subscripts, currency
        {0x3000, 0x30FF},                   // CJK punctuation, kana
        {0x4E00, 0x9FFF},                   // CJK ideographs
        {0xFB1D, 0xFDFF},                   // Hebrew and Arabic presentation forms
        {0xFE70, 0xFEFF}, {0xFF00, 0xFFEF}, // full-width forms
    };
    for (const auto& [first, last] : blocks)
        for (uint32_t c = first; c <= last; ++c)
            check(c, "block");
    EXPECT_EQ(wrong, 0);
}

TEST(CharDirectionTest, NoCodePointOutsideUnicodeIsStrong) {
    for (const uint32_t c : {0xD800u, 0xDBFFu, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(engine::tableCharDirection(c), CharDirection::Neutral) << std::hex << c;
        EXPECT_EQ(engine::charDirection(c), CharDirection::Neutral) << std::hex << c;
    }
    EXPECT_EQ(engine::tableCharDirection(0x10FFFF), engine::tableCharDirection(0x10FFFE));
}
