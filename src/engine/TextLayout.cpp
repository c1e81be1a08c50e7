/*
 * Turns UTF-8 text and box options into positioned lines made of single-font runs. The text is
 * decoded, put into reading order if it is right to left, given a font face per character and cut
 * into words, spaces and newlines. Builder wraps these pieces at one font size and tells whether
 * the block fits; layout may repeat that at smaller sizes, then aligns the lines in the box. The
 * glyph list and the pieces are made once and shared by the attempts, and the pieces are index
 * ranges into that list, so it must not change in between.
 */
#include "engine/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/FontLibrary.h"
#include "engine/LineBreaks.h"
#include "engine/RtlText.h"
#include "platform/Utf8.h"

namespace engine {
namespace {

std::vector<uint32_t> decodeUtf8(const std::string& s) {
    const std::u32string cps = platform::utf8::decode(s);
    return {cps.begin(), cps.end()};
}

void appendUtf8(std::string& s, uint32_t cp) {
    platform::utf8::append(s, cp);
}

// U+00A0 is not among these, so a no-break space stays inside its word, while the zero-width space
// U+200B offers a place to wrap.
bool isSpace(uint32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200B);
}
// Marks and joiners belong to the character before them.
bool isMark(uint32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0591 && c <= 0x05C7) || (c >= 0x200C && c <= 0x200F) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0x3099 || c == 0x309A;
}
// Scripts written without spaces: a line may break between any two of their characters.
bool isCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}
// Kana tell Japanese from Chinese, which shares the ideographs but does not use these ranges.
bool isKana(uint32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}
struct Glyph {
    uint32_t cp;
    size_t face;
    bool breakBefore = false; // a line may start here (text with CJK: from the Unicode rules)
};

// Marks the glyphs a line may start at.
void markBreaks(std::vector<Glyph>& g, bool japanese) {
    std::vector<uint32_t> text;
    text.reserve(g.size());
    for (const auto& glyph : g)
        text.push_back(glyph.cp);
    const auto breaks = lineBreaks(text, japanese);
    for (size_t i = 0; i < g.size(); ++i)
        if (breaks[i]) g[i].breakBefore = true;
}
// Each line of a right-to-left text back from display order into reading order.
void toReadingOrder(std::vector<uint32_t>& cps) {
    // Each pass handles one line without its '\n'. Reordering keeps the length, so the result is
    // copied back over the same range and the line feeds stay where they were. The flag is true
    // even for a line with no right-to-left letter, because the text as a whole holds one.
    for (size_t begin = 0; begin < cps.size();) {
        size_t end = begin;
        while (end < cps.size() && cps[end] != '\n')
            ++end;
        const auto from = cps.begin() + std::ptrdiff_t(begin), to = cps.begin() + std::ptrdiff_t(end);
        std::u32string line(from, to);
        RtlText::toDisplayOrder(line, true);
        std::copy(line.begin(), line.end(), from);
        begin = end + 1;
    }
}

enum class AtomKind { Word, Space, Newline };
// A half-open range of glyph indices that wrapping first tries to place whole.
struct Atom {
    size_t begin, end;
    AtomKind kind;
};

// Cuts the glyphs into pieces that cover them without gaps: "ab  cd\n" gives a word 0-2, a space
// 2-4, a word 4-6 and a newline 6-7.
std::vector<Atom> atomsOf(const std::vector<Glyph>& g, bool withBreaks) {
    std::vector<Atom> atoms;
    const size_t n = g.size();
    for (size_t i = 0; i < n;) {
        const uint32_t cp = g[i].cp;
        if (cp == '\n') {
            atoms.push_back({i, i + 1, AtomKind::Newline});
            ++i;
            continue;
        }
        if (isSpace(cp)) {
            const size_t start = i;
            while (i < n && isSpace(g[i].cp))
                ++i;
            atoms.push_back({start, i, AtomKind::Space});
            continue;
        }
        // The first glyph is taken without looking at its breakBefore. That mark is what starts
        // this word, and testing it here would give an empty piece and no progress.
        const size_t start = i++;
        if (withBreaks) {
            // Words end where the rules allow a break (spaces aside, handled above).
            while (i < n && g[i].cp != '\n' && !isSpace(g[i].cp) && !g[i].breakBefore)
                ++i;
            atoms.push_back({start, i, AtomKind::Word});
            continue;
        }
        while (i < n && g[i].cp != '\n' && !isSpace(g[i].cp))
            ++i;
        atoms.push_back({start, i, AtomKind::Word});
    }
    return atoms;
}

// One attempt at one size.
class Builder {
public:
    // Fonts are stored in chain order, so a glyph's face indexes them directly. The glyphs and
    // options are held by reference and must outlive the builder.
    Builder(FontLibrary& lib, const std::vector<FontFace>& chain, const std::vector<Glyph>& glyphs,
            const TextLayout::Options& o, int size, bool rtl)
        : _glyphs(glyphs), _o(o), _rtl(rtl) {
        for (const auto& face : chain)
            _fonts.push_back(lib.font(face, size, o.bold));
    }

    std::vector<TextLayout::Line> build(const std::vector<Atom>& atoms, bool& fits) {
        const int maxW =
            _o.wordWrap && _o.width > 0 ? int(_o.width) - 2 * TextLayout::kGutter : std::numeric_limits<int>::max();
        std::vector<std::vector<Atom>> lines(1);
        // Runs parallel to lines: true for a line begun by wrapping, false for the first one and
        // those after a '\n'.
        std::vector<bool> soft(1, false);
        // curW reaches to the end of the last word and pending holds the spaces after it, which
        // count only once another word follows. With maxW 100, curW 60 and pending 5, a word of 35
        // stays on the line and one of 40 wraps.
        int curW = 0, pending = 0;
        bool content = false;
        const auto newLine = [&](bool isSoft) {
            lines.emplace_back();
            soft.push_back(isSoft);
            curW = pending = 0;
            content = false;
        };
        for (const Atom& a : atoms) {
            if (a.kind == AtomKind::Newline) {
                newLine(false);
                continue;
            }
            const int w = width(a.begin, a.end);
            if (a.kind == AtomKind::Space) {
                // Spaces that open the text or follow a '\n' are kept as an indent.
                if (!content && soft.back()) continue; // a wrapped line starts at its first word
                lines.back().push_back(a);
                pending += w;
                continue;
            }
            // Only a word wider than maxW by itself gets past this if and else to the splitting
            // below; by then the current line holds no word.
            if (!content || curW + pending + w <= maxW) {
                if (content || w <= maxW) {
                    lines.back().push_back(a);
                    curW += pending + w;
                    pending = 0;
                    content = true;
                    continue;
                }
            } else {
                newLine(true);
                if (w <= maxW) {
                    lines.back().push_back(a);
                    curW = w;
                    content = true;
                    continue;
                }
            }
            // Wider than the box on a line of its own: a path or address breaks after its '/'s, anything
            // else (and a part between two '/'s still too wide) between characters.
            const bool path =
                std::any_of(_glyphs.begin() + std::ptrdiff_t(a.begin), _glyphs.begin() + std::ptrdiff_t(a.end),
                            [](const Glyph& g) { return g.cp == '/'; });
            const auto place = [&](size_t i, size_t j, int pw) {
                if (content && curW + pending + pw > maxW) newLine(true);
                lines.back().push_back({i, j, AtomKind::Word});
                curW += pending + pw;
                pending = 0;
                content = true;
            };
            // Marks move with the character they follow. A character wider than the box is still
            // placed, since place starts a new line only when the current one has content, so even
            // a negative maxW cannot stall the loop.
            const auto byCharacters = [&](size_t from, size_t to) {
                for (size_t i = from; i < to;) {
                    size_t j = i + 1;
                    while (j < to && isMark(_glyphs[j].cp))
                        ++j;
                    place(i, j, width(i, j));
                    i = j;
                }
            };
            if (!path) {
                byCharacters(a.begin, a.end);
                continue;
            }
            // "/usr/share/x" is tried as "/", "usr/", "share/" and "x".
            for (size_t i = a.begin; i < a.end;) {
                size_t j = i;
                while (j < a.end && _glyphs[j].cp != '/')
                    ++j;
                if (j < a.end) ++j; // the '/' ends its part
                const int pw = width(i, j);
                if (pw <= maxW) {
                    place(i, j, pw);
                } else {
                    if (content) newLine(true); // the part too wide for any line starts one of its own
                    byCharacters(i, j);
                }
                i = j;
            }
        }

        std::vector<TextLayout::Line> out;
        int y = 0, widest = 0;
        for (auto& atomsOfLine : lines) {
            // Trailing spaces go before measuring, so they affect neither the alignment nor the
            // fit.
            while (!atomsOfLine.empty() && atomsOfLine.back().kind == AtomKind::Space)
                atomsOfLine.pop_back();
            out.push_back(lineOf(atomsOfLine));
            out.back().y = y;
            y += out.back().height;
            widest = std::max(widest, out.back().width);
        }
        // A width or height of 0 or less sets no limit. The width is checked without word wrap
        // too, which lets autoScale shrink a single long line.
        fits = (_o.width <= 0 || widest <= int(_o.width) - 2 * TextLayout::kGutter) &&
               (_o.height <= 0 || y <= int(_o.height) - 2 * TextLayout::kGutter);
        return out;
    }

private:
    int width(size_t begin, size_t end) {
        int total = 0;
        forEachRun(begin, end, [&](size_t face, const std::string& s) { total += measure(face, s); });
        return total;
    }
    int measure(size_t face, const std::string& s) {
        int w = 0, h = 0;
        // With no font or no text the width stays 0 and the run takes no room.
        if (_fonts[face] && !s.empty()) TTF_SizeUTF8(_fonts[face], s.c_str(), &w, &h);
        return w;
    }
    // Calls fn once per stretch of equal faces: faces 0 0 1 give two calls. The string is reused
    // between calls, so fn must not keep a reference to it.
    template <class F> void forEachRun(size_t begin, size_t end, F&& fn) {
        std::string s;
        size_t face = begin < end ? _glyphs[begin].face : 0;
        for (size_t i = begin; i < end; ++i) {
            if (_glyphs[i].face != face) {
                fn(face, s);
                s.clear();
                face = _glyphs[i].face;
            }
            appendUtf8(s, _glyphs[i].cp == '\t' ? ' ' : _glyphs[i].cp);
        }
        if (!s.empty()) fn(face, s);
    }
    TextLayout::Line lineOf(const std::vector<Atom>& atoms) {
        TextLayout::Line line;
        std::vector<size_t> order;
        for (const Atom& a : atoms)
            for (size_t i = a.begin; i < a.end; ++i)
                order.push_back(i);
        // Reordering waits until the line is complete; done before wrapping, it would put the end
        // of a sentence on the first line.
        if (_rtl) {
            std::u32string text;
            for (size_t i : order)
                text += char32_t(_glyphs[i].cp);
            std::vector<size_t> shown;
            // displayOrder counts from the start of this line, so its answers are mapped back to
            // glyph indices: three Hebrew letters at 10, 11, 12 come back as 2, 1, 0 and are shown
            // as 12, 11, 10.
            for (size_t k : RtlText::displayOrder(text, true))
                shown.push_back(order[k]);
            order = std::move(shown);
        }
        std::vector<std::pair<size_t, std::string>> runs;
        for (size_t i : order) {
            if (runs.empty() || runs.back().first != _glyphs[i].face) runs.emplace_back(_glyphs[i].face, std::string());
            appendUtf8(runs.back().second, _glyphs[i].cp == '\t' ? ' ' : _glyphs[i].cp);
        }
        int ascent = 0, descent = 0;
        for (auto& [face, s] : runs) {
            TTF_Font* f = _fonts[face];
            TextLayout::Run run;
            run.font = f;
            run.utf8 = std::move(s);
            run.x = line.width;
            run.width = measure(face, run.utf8);
            run.ascent = f ? TTF_FontAscent(f) : 0;
            line.width += run.width;
            ascent = std::max(ascent, run.ascent);
            // SDL_ttf reports the descent as a negative number, hence the sign change.
            descent = std::max(descent, f ? -TTF_FontDescent(f) : 0);
            line.runs.push_back(std::move(run));
        }
        TTF_Font* primary = _fonts.empty() ? nullptr : _fonts[0];
        // The chain's first font sets a minimum, so an empty line has height too and a line drawn
        // wholly in a fallback face does not shrink.
        if (primary) {
            ascent = std::max(ascent, TTF_FontAscent(primary));
            descent = std::max(descent, -TTF_FontDescent(primary));
        }
        line.ascent = ascent;
        // A tall fallback face can exceed the usual skip: skip 20 with ascent 18 and descent 6
        // gives 24.
        line.height = std::max(primary ? TTF_FontLineSkip(primary) : 0, ascent + descent);
        return line;
    }

    const std::vector<Glyph>& _glyphs;
    const TextLayout::Options& _o;
    const bool _rtl; // lines go from reading order back into display order
    std::vector<TTF_Font*> _fonts;
};

} // namespace

TextLayout::Result TextLayout::layout(FontLibrary& fonts, const std::string& text, const Options& o) {
    // Trimming comes before this layout fetches its fonts, so it cannot close one that the new
    // runs point to.
    fonts.trim();
    auto cps = decodeUtf8(text);
    const bool rtl = o.rightToLeft && RtlText::hasRtlLetter(cps);
    if (rtl) toReadingOrder(cps);
    // Japanese faces (and phrases) for Japanese texts, kanji-only ones included, when the interface is
    // Japanese; otherwise kana tell.
    const bool japanese = fonts.prefersJapanese() || std::any_of(cps.begin(), cps.end(), isKana);
    const auto& chain = fonts.chainFor(o.fontName, japanese);

    Result result;
    std::vector<Glyph> glyphs;
    glyphs.reserve(cps.size());
    size_t face = 0;
    for (uint32_t cp : cps) {
        // Dropping '\r' makes "\r\n" a single newline.
        if (cp == '\r') continue;
        // Spaces, marks and newlines take the face of the character before them, or face 0 at the
        // start, so they do not split a run. Missing glyphs are counted per occurrence, and such a
        // character still keeps the face it was given.
        if (!(isSpace(cp) || isMark(cp) || cp == '\n')) {
            const size_t found = fonts.faceIndexFor(chain, cp);
            if (!fonts.hasGlyph(chain[found], cp)) ++result.missingGlyphs;
            face = found;
        }
        glyphs.push_back({cp, face});
    }
    const bool cjk = std::any_of(cps.begin(), cps.end(), isCjk);
    if (cjk) markBreaks(glyphs, japanese);
    const auto atoms = atomsOf(glyphs, cjk);

    const auto attempt = [&](int size, bool& fits) {
        return Builder(fonts, chain, glyphs, o, size, rtl).build(atoms, fits);
    };
    int size = std::max(o.fontSize, 1);
    bool fits = false;
    result.lines = attempt(size, fits);
    if (!fits && o.autoScale && size > o.minFontSize) {
        // The largest smaller size that fits (fit only gets easier as the size drops).
        int lo = std::min(o.minFontSize, size - 1), hi = size - 1, best = lo;
        // From size 12 with minimum 8, where 9 is the largest that fits: 9 fits, 10 does not, and
        // the search ends with 9. If nothing fits, best remains the minimum and fits comes out
        // false.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            bool ok = false;
            attempt(mid, ok);
            if (ok) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = best;
        // Built again because the search throws its lines away and the last size tried need not be
        // the best.
        result.lines = attempt(size, fits);
    }
    result.fontSize = size;
    result.fits = fits;

    int blockH = 0;
    for (const auto& l : result.lines)
        blockH += l.height;
    const int boxW = int(o.width), boxH = int(o.height);
    // A centred block of 40 in a box of 100 starts at 30; one of 140 starts at -20 and overhangs
    // both edges equally.
    const int top = o.vAlign == VAlign::Top      ? kGutter
                    : o.vAlign == VAlign::Bottom ? boxH - kGutter - blockH
                                                 : (boxH - blockH) / 2;
    for (auto& l : result.lines) {
        l.x = o.hAlign == HAlign::Left    ? kGutter
              : o.hAlign == HAlign::Right ? boxW - kGutter - l.width
                                          : (boxW - l.width) / 2;
        // y was counted from the top of the block until here.
        l.y += top;
        // Empty lines take up height in the block but add nothing to the bounds.
        if (l.width > 0)
            result.bounds = result.bounds.united({float(l.x), float(l.y), float(l.width), float(l.height)});
    }
    return result;
}

} // namespace engine
