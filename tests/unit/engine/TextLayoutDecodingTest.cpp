#include <gtest/gtest.h>

#include <string>

#include "engine/FontLibrary.h"
#include "engine/TextLayout.h"

using namespace engine;

// A text is laid out from strictly decoded UTF-8: an overlong form or an encoded surrogate shows as
// U+FFFD, never as the character it would smuggle in.
TEST(TextLayoutDecodingTest, OverlongFormsAndSurrogatesBecomeReplacementCharacters) {
    FontLibrary fonts;
    TextLayout::Options o;
    o.fontName = "Lato-Regular";
    o.fontSize = 20;
    o.width = 800;
    o.height = 100;
    const std::string fffd = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {"a\xC0\xAF" "b", "a" + fffd + fffd + "b"},          // "/" in two bytes
        {"a\xE0\x80\x8A" "b", "a" + fffd + fffd + fffd + "b"}, // a newline in three bytes: no line break
        {"a\xED\xA0\x80" "b", "a" + fffd + fffd + fffd + "b"}, // a high surrogate
    };
    for (const auto& [text, shown] : cases) {
        const auto r = TextLayout::layout(fonts, text, o);
        ASSERT_EQ(r.lines.size(), 1u) << shown;
        std::string s;
        for (const auto& run : r.lines[0].runs)
            s += run.utf8;
        EXPECT_EQ(s, shown);
    }
}
