/*
 * Lays out sample texts with the faces the font library finds and checks the result: lines, their
 * runs, the chosen faces, the final size and the bounds. A test fills the options through the
 * fixture's box helper, changes the few it is about, and calls the layout with the fixture's own
 * font library. Line texts are rebuilt from their runs, so a test can compare them with its input
 * whatever the number of runs. Wrapping is judged by ranges of line counts and by where lines
 * start and end, because exact break points depend on glyph widths. The preference for Japanese
 * faces is state of the font library and not of the options, so it has to be set before the layout
 * call.
 */
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/FontLibrary.h"
#include "engine/TextLayout.h"
#include "platform/Log.h"

using namespace engine;

namespace {
// Takes the sequence length from the lead byte alone and checks nothing else, so the input must be
// well-formed UTF-8 that does not end inside a character.
std::vector<uint32_t> codepoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The shifted mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four. The dash U+2014 is E2 80 94: 0xE2 gives 2, then 0x80, then 0x2014.
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

struct TextLayoutTest : ::testing::Test {
    FontLibrary fonts;
    // Returns fresh options on each call, so wrapping, scaling and alignment keep their defaults
    // unless the test sets them afterwards.
    TextLayout::Options box(float w, float h, int size = 20) {
        TextLayout::Options o;
        o.fontName = "Lato-Regular";
        o.fontSize = size;
        o.width = w;
        o.height = h;
        return o;
    }
    // Joins the runs of a line, since a line may be split into several runs and the tests care
    // about its text as a whole.
    static std::vector<std::string> lineTexts(const TextLayout::Result& r) {
        std::vector<std::string> out;
        for (const auto& l : r.lines) {
            std::string s;
            for (const auto& run : l.runs)
                s += run.utf8;
            out.push_back(s);
        }
        return out;
    }
};
} // namespace

TEST_F(TextLayoutTest, FontNamesFindTheirStandInFaces) {
    struct Case {
        const char* name;
        bool japanese;
        const char* family;
    };
    // "kaiu" stands here twice with only the flag changed, so the flag alone must be able to
    // change the face.
    const Case cases[] = {{"Lato-Regular", false, "Lato"},       {"arial", false, "Liberation Sans"},
                          {"kaiu", false, "AR PL UKai"},         {"kaiu", true, "IPAGothic"},
                          {"impact", false, "Roboto Condensed"}, {"Verdana", false, "DejaVu Sans"}};
    for (const auto& c : cases) {
        // A new capture per case counts the log lines of this lookup pair alone. "kaiu" must log
        // again with the other flag, so what is logged once is the name together with the flag.
        platform::LogCapture log;
        const auto& face = fonts.faceFor(c.name, c.japanese);
        EXPECT_NE(face.family.find(c.family), std::string::npos) << c.name << " got " << face.family;
        // The repeated lookup must add no second log line.
        fonts.faceFor(c.name, c.japanese);
        EXPECT_EQ(log.lines().size(), 1u) << c.name; // one line per name, saying which face
    }
}

TEST_F(TextLayoutTest, EveryScriptTheAppShowsFindsAFaceForEachGlyph) {
    struct Case {
        const char* font;
        std::string text;
    };
    const Case cases[] = {
        {"Lato-Regular", "!םולש ,תוריהמ"},        // Hebrew (already reversed by the app)
        {"arial", "םיקומיש 12 ,העונת"},           // Hebrew in its own face, with digits
        {"kaiu", "腕立て伏せを始めましょう"},     // Japanese: kana and kanji
        {"kaiu", "开始锻炼 俯卧撑"},              // simplified Chinese
        {"Lato-Regular", "Начать тренировку"},    // Cyrillic
        {"Lato-Regular", "Push-ups: 12 — Übung"}, // Latin
    };
    for (const auto& c : cases) {
        auto o = box(2000, 200);
        o.fontName = c.font;
        const auto r = TextLayout::layout(fonts, c.text, o);
        // This is the layout's own count. The loop below asks SDL_ttf about the same glyphs, so a
        // wrong count cannot hide a gap.
        EXPECT_EQ(r.missingGlyphs, 0u) << c.text;
        for (const auto& line : r.lines)
            for (const auto& run : line.runs) {
                // The glyph query below needs a real font, so a run without one ends the test
                // here.
                ASSERT_NE(run.font, nullptr) << c.text;
                for (uint32_t cp : codepoints(run.utf8))
                    EXPECT_TRUE(cp == ' ' || TTF_GlyphIsProvided32(run.font, cp)) << c.text << " U+" << std::hex << cp;
            }
    }
}

TEST_F(TextLayoutTest, ShrinkToFitStepsTheSizeDownUntilTheTextFits) {
    const std::string text = "A rather long sentence that cannot possibly fit";
    auto o = box(200, 40, 60);
    const auto plain = TextLayout::layout(fonts, text, o);
    // Without autoScale the size asked for is kept and the overflow is reported through fits
    // alone.
    EXPECT_FALSE(plain.fits);
    EXPECT_EQ(plain.fontSize, 60);

    o.autoScale = true;
    const auto shrunk = TextLayout::layout(fonts, text, o);
    EXPECT_TRUE(shrunk.fits);
    EXPECT_LT(shrunk.fontSize, 60);
    // The bounds are in box coordinates, so their right and bottom edges compare directly with the
    // width of 200 and the height of 40.
    EXPECT_LE(shrunk.bounds.right(), 200);
    EXPECT_LE(shrunk.bounds.bottom(), 40);
    // The largest size that fits: one step up does not.
    o.autoScale = false;
    o.fontSize = shrunk.fontSize + 1;
    EXPECT_FALSE(TextLayout::layout(fonts, text, o).fits);

    o.fontSize = 10; // already fits: left as it is
    o.autoScale = true;
    EXPECT_EQ(TextLayout::layout(fonts, "Hi", o).fontSize, 10);
}

TEST_F(TextLayoutTest, WrapsAtSpacesBetweenCjkCharactersAndInsideOverlongWords) {
    struct Case {
        const char* what;
        std::string text;
        float width;
        bool wrap;
        // A range, because the number of wrapped lines depends on glyph widths. Where both ends
        // are equal the widths play no part: "one\ntwo\n\nthree" gives four lines, the blank one
        // included.
        size_t minLines;
        size_t maxLines;
    };
    const Case cases[] = {
        {"no wrap keeps one line", "one two three four five six", 120, false, 1, 1},
        {"words wrap", "one two three four five six", 120, true, 2, 4},
        {"hard breaks always count", "one\ntwo\n\nthree", 500, false, 4, 4},
        {"Chinese without spaces", "开始锻炼俯卧撑开始锻炼俯卧撑开始锻炼", 120, true, 3, 8},
        {"Japanese without spaces", "腕立て伏せを始めましょう今日も頑張ろう", 120, true, 3, 8},
        {"a word wider than the box", "Supercalifragilisticexpialidocious", 100, true, 3, 8},
    };
    for (const auto& c : cases) {
        auto o = box(c.width, 1000);
        o.fontName = "kaiu";
        o.wordWrap = c.wrap;
        const auto r = TextLayout::layout(fonts, c.text, o);
        EXPECT_GE(r.lines.size(), c.minLines) << c.what;
        EXPECT_LE(r.lines.size(), c.maxLines) << c.what;
        // A wrapped line has the box width less a gutter on both sides. Without wrapping a line
        // may run past the box, so its width is not checked.
        for (const auto& l : r.lines)
            EXPECT_TRUE(!c.wrap || l.width <= int(c.width) - 2 * TextLayout::kGutter) << c.what;
        std::string joined;
        for (const auto& s : lineTexts(r))
            joined += s;
        // Newlines are not part of a line's text, and with wrapping the spaces are left out too.
        // Filtering single bytes is sound in UTF-8, as the bytes of longer characters are all 0x80
        // or above.
        std::string expected;
        for (char ch : c.text)
            if (ch != '\n' && !(c.wrap && ch == ' ')) expected += ch;
        // Spaces inside a line stay while those at a break are dropped, and which are which
        // depends on glyph widths. Taking them out on both sides leaves a comparison that holds
        // for any break points.
        if (c.wrap) std::erase(joined, ' ');
        EXPECT_EQ(joined, expected) << c.what; // nothing lost or doubled
    }
}

TEST_F(TextLayoutTest, WrappedLinesDropTheSpacesAtTheBreak) {
    auto o = box(90, 500);
    o.wordWrap = true;
    const auto lines = lineTexts(TextLayout::layout(fonts, "alpha beta gamma delta", o));
    // The unwrapped text also starts and ends with a letter, so without a break the loop would
    // pass and prove nothing.
    ASSERT_GE(lines.size(), 2u);
    for (const auto& l : lines) {
        EXPECT_NE(l.front(), ' ');
        EXPECT_NE(l.back(), ' ');
    }
}

TEST_F(TextLayoutTest, AlignsLinesInTheBox) {
    struct Case {
        HAlign h;
        VAlign v;
        float left, top; // expected text origin, -1 for "centred"
    };
    // A positive number is the distance from the left or top edge, a negative one from the right
    // or bottom. In the 300 by 100 box, -2 puts the right edge at 298 and the bottom at 98.
    const Case cases[] = {{HAlign::Left, VAlign::Top, 2, 2},
                          {HAlign::Right, VAlign::Bottom, -2, -2},
                          {HAlign::Center, VAlign::Center, -1, -1}};
    for (const auto& c : cases) {
        auto o = box(300, 100);
        o.hAlign = c.h;
        o.vAlign = c.v;
        const auto r = TextLayout::layout(fonts, "Align me", o);
        const Rect b = r.bounds;
        // The marker for centred is negative as well, so it has to be tested before the sign. The
        // tolerance of 1 leaves room for rounding around the middle, 150 and 50.
        if (c.left == -1) {
            EXPECT_NEAR(b.x + b.width / 2, 150, 1);
            EXPECT_NEAR(b.y + b.height / 2, 50, 1);
        } else if (c.left > 0) {
            EXPECT_EQ(b.x, c.left);
            EXPECT_EQ(b.y, c.top);
        } else {
            EXPECT_EQ(b.right(), 300 + c.left);
            EXPECT_EQ(b.bottom(), 100 + c.top);
        }
    }
}

TEST_F(TextLayoutTest, JapaneseInterfaceTakesTheJapaneseFacesForKanjiOnlyTexts) {
    // The face each text's first glyph is drawn in, by family.
    const auto familyOfFirstRun = [&](const std::string& text, const char* fontName) {
        auto o = box(400, 100);
        o.fontName = fontName;
        const auto r = TextLayout::layout(fonts, text, o);
        // An empty string stands for a text with no line, run or font, and the caller treats it as
        // a missing face.
        if (r.lines.empty() || r.lines[0].runs.empty() || !r.lines[0].runs[0].font) return std::string();
        const char* family = TTF_FontFaceFamilyName(r.lines[0].runs[0].font);
        return std::string(family ? family : "");
    };
    struct Case {
        const char* text;
        const char* fontName;
        bool japaneseInterface;
        const char* family; // what the family name contains
    };
    const Case cases[] = {
        {"標準", "kaiu", true, "IPA"},              // kanji only, Japanese interface
        {"第3回", "arial", true, "IPA"},            // message box font, Japanese interface
        {"続けてください", "arial", false, "IPA"},  // kana say Japanese anyway
        {"标准", "kaiu", false, "UKai"},            // Chinese interface keeps the Kai face
    };
    for (const Case& c : cases) {
        // Set before the layout of each case, since the layout takes its faces from this library.
        fonts.setPrefersJapanese(c.japaneseInterface);
        const std::string family = familyOfFirstRun(c.text, c.fontName);
        // This ends the whole test as skipped, not just the current case.
        if (family.empty()) GTEST_SKIP() << "no CJK faces installed";
        EXPECT_NE(family.find(c.family), std::string::npos) << c.text << ": " << family;
    }
}

TEST_F(TextLayoutTest, JapaneseLinesBreakBetweenPhrasesAndNeverBeforeClosingMarks) {
    fonts.setPrefersJapanese(true);
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> neverStartsWith; // a line may not start with any of these
    };
    // Besides closing marks, the lists hold the tails of words: "ださい" ends ください, "けて" ends 続けて and
    // "っくり" ends ゆっくり. A line starting with one of them was broken inside a phrase.
    const Case cases[] = {
        {"もう少しです。続けてください。", 170, {"ださい", "。", "けて"}},
        {"腕立て伏せを、ゆっくり「三回」やりましょう！", 150, {"、", "」", "！", "っくり"}},
    };
    for (const Case& c : cases) {
        auto o = box(c.width, 1000);
        o.fontName = "arial";
        o.wordWrap = true;
        const auto lines = lineTexts(TextLayout::layout(fonts, c.text, o));
        EXPECT_GE(lines.size(), 2u) << c.text;
        std::string joined;
        for (const auto& l : lines) {
            joined += l;
            // With position 0 the backward search can match at the very start only, so a result of
            // 0 means that the line begins with the fragment.
            for (const auto& bad : c.neverStartsWith)
                EXPECT_NE(l.rfind(bad, 0), 0u) << c.text << " | line: " << l;
            // An opening bracket belongs to the text after it and may not be left at the end of a
            // line.
            EXPECT_FALSE(l.ends_with("「")) << l;
        }
        // These texts hold no spaces that a break could drop, so the lines must join to exactly
        // the input.
        EXPECT_EQ(joined, c.text);
    }
    fonts.setPrefersJapanese(false);
}

TEST_F(TextLayoutTest, APathWiderThanTheBoxBreaksOnlyAfterItsSlashes) {
    const std::string path = "/home/someone/Pictures/Tapdown/Tapdown-20270102-141321.png";
    for (float width : {340.0f, 420.0f, 520.0f}) {
        auto o = box(width, 1000);
        o.wordWrap = true;
        const auto lines = lineTexts(TextLayout::layout(fonts, "Saved to " + path, o));
        ASSERT_GE(lines.size(), 2u) << width;
        std::string joined;
        // The path is expected to start on the second line, after the break at the space that
        // follows "Saved to". The last line is left out of the slash check, as it ends with the
        // file name.
        for (size_t i = 1; i < lines.size(); ++i) {
            joined += lines[i];
            if (i + 1 < lines.size()) {
                EXPECT_TRUE(lines[i].ends_with("/")) << width << ": \"" << lines[i] << "\"";
            }
        }
        EXPECT_EQ(joined, path) << width;
    }
    // A part between two slashes that alone is wider than the box still breaks, between characters.
    auto o = box(60, 1000);
    o.wordWrap = true;
    const auto lines = lineTexts(TextLayout::layout(fonts, "/a/Supercalifragilistic/b", o));
    std::string joined;
    for (const auto& l : lines)
        joined += l;
    EXPECT_EQ(joined, "/a/Supercalifragilistic/b");
    // Breaking after slashes alone, with "/a/" kept together, gives three lines: "/a/",
    // "Supercalifragilistic/" and "b". A fourth shows that the long word itself was split.
    EXPECT_GT(lines.size(), 3u);
}

// Right-to-left text arrives reversed for display as one line; wrapped, its sentence must still start
// on the top line, each line reversed on its own.
TEST_F(TextLayoutTest, WrappedRightToLeftLinesKeepTheirReadingOrderFromTheTop) {
    // Hebrew letters and spaces only: one or two UTF-8 bytes each.
    const auto utf8 = [](const std::vector<uint32_t>& cps) {
        std::string s;
        for (uint32_t cp : cps) {
            if (cp < 0x80) {
                s += char(cp);
            } else {
                // Two bytes reach up to U+07FF, which covers Hebrew. U+05D0 becomes 0xC0 | 0x17 =
                // 0xD7 and 0x80 | 0x10 = 0x90.
                s += char(0xC0 | (cp >> 6));
                s += char(0x80 | (cp & 0x3F));
            }
        }
        return s;
    };
    const std::string sentence = "אחת שתיים שלוש ארבע חמש שש שבע שמונה";
    // The reversal works on code points, because reversing the bytes would tear the two-byte
    // letters apart.
    auto shown = codepoints(sentence);
    std::reverse(shown.begin(), shown.end());
    auto o = box(120, 1000);
    o.fontName = "arial";
    o.wordWrap = true;
    o.rightToLeft = true;
    const auto lines = lineTexts(TextLayout::layout(fonts, utf8(shown), o));
    ASSERT_GE(lines.size(), 3u);
    // Each shown line read right to left gives the next words of the sentence.
    std::string read;
    for (const auto& line : lines) {
        auto cps = codepoints(line);
        std::reverse(cps.begin(), cps.end());
        // The space dropped at each break is put back between the lines, otherwise the last word
        // of one line would run into the first of the next.
        read += (read.empty() ? "" : " ") + utf8(cps);
    }
    EXPECT_EQ(read, sentence);
    // Without the option the reversed text is wrapped as it stands: the sentence ends on the top line.
    o.rightToLeft = false;
    const auto plain = lineTexts(TextLayout::layout(fonts, utf8(shown), o));
    EXPECT_NE(plain.front(), lines.front());
}
