#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontLibrary;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// Places a text in a box: runs by the face that holds each glyph, word wrap (between any two CJK
// characters too, and inside a word that is wider than the box; a path or address only after a '/'),
// `\n` lines, alignment, and shrink-to-fit. Texts arrive in the order they are to be drawn; with
// rightToLeft, a line holding right-to-left letters arrives in display order (RtlText) and is wrapped in
// reading order, each wrapped line then shown in display order, so the sentence starts on the top line.
class TextLayout {
public:
    static constexpr int kGutter = 2; // free pixels kept on each side of the box, as text fields do

    struct Options {
        std::string fontName = "Verdana";
        int fontSize = 12;
        bool bold = false;
        float width = 0, height = 0; // the box
        bool wordWrap = false;
        bool autoScale = false; // step the size down until the text fits the box
        bool rightToLeft = false;
        HAlign hAlign = HAlign::Center;
        VAlign vAlign = VAlign::Center;
        int minFontSize = 4;
    };
    // A stretch of text in one face, `x` from the line's left. `font` belongs to the FontLibrary and
    // stays valid until its generation() changes.
    struct Run {
        TTF_Font* font = nullptr;
        std::string utf8;
        int x = 0, width = 0, ascent = 0;
    };
    struct Line {
        std::vector<Run> runs;
        int x = 0, y = 0, width = 0, height = 0, ascent = 0; // in box coordinates; y is the line top
    };
    struct Result {
        std::vector<Line> lines;
        int fontSize = 0;         // the size used (smaller than asked when shrunk)
        bool fits = true;         // every line and the whole block inside the box less the gutters
        Rect bounds;              // the text's extent in box coordinates
        size_t missingGlyphs = 0; // characters no face of the chain has
    };

    static Result layout(FontLibrary& fonts, const std::string& text, const Options& options);
};

} // namespace engine
