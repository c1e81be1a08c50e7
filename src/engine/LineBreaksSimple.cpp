#include <algorithm>
#include <iterator>

#include "engine/LineBreaks.h"

namespace engine {
namespace {

enum class Kind { Ideograph, Hiragana, Katakana, Alnum, Open, Close, Quote, Mark, Space, Other };

bool in(uint32_t c, uint32_t lo, uint32_t hi) { return c >= lo && c <= hi; }

// Closing punctuation, small kana, iteration and prolonged sound marks: never the first on a line.
bool closes(uint32_t c) {
    static const uint32_t kClose[] = {
        '!', '%', ')', ',', '.', ':', ';', '?', ']', '}', 0x203C, 0x2047,
        0x2048, 0x2049, 0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017,
        0x3019, 0x301B, 0x301E, 0x301F, 0x303B, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083,
        0x3085, 0x3087, 0x308E, 0x3095, 0x3096, 0x309D, 0x309E, 0x30A0, 0x30A1, 0x30A3, 0x30A5, 0x30A7,
        0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FB, 0x30FC, 0x30FD, 0x30FE,
        0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF5E, 0xFF60,
        0xFF61, 0xFF63, 0xFF64, 0xFF65, 0xFF70};
    return in(c, 0x31F0, 0x31FF) || std::binary_search(std::begin(kClose), std::end(kClose), c);
}
// Opening punctuation: never the last on a line.
bool opens(uint32_t c) {
    static const uint32_t kOpen[] = {'(', '[', '{', 0x3008, 0x300A, 0x300C,
                                     0x300E, 0x3010, 0x3014, 0x3016, 0x3018, 0x301A, 0x301D, 0xFF08,
                                     0xFF3B, 0xFF5B, 0xFF5F, 0xFF62};
    return std::binary_search(std::begin(kOpen), std::end(kOpen), c);
}

Kind kindOf(uint32_t c) {
    if (c == ' ' || c == '\t' || c == '\n' || c == 0x3000) return Kind::Space;
    if (in(c, 0x0300, 0x036F) || in(c, 0x200C, 0x200D) || in(c, 0xFE00, 0xFE0F) || c == 0x3099 || c == 0x309A)
        return Kind::Mark;
    // Quotation marks may open or close: a line never parts on either side of one.
    if (c == '"' || c == 0x00AB || c == 0x00BB || in(c, 0x2018, 0x201F) || c == 0x2039 || c == 0x203A)
        return Kind::Quote;
    if (closes(c)) return Kind::Close;
    if (opens(c)) return Kind::Open;
    if (in(c, 0x3040, 0x309F)) return Kind::Hiragana;
    if (in(c, 0x30A0, 0x30FF) || in(c, 0x31F0, 0x31FF) || in(c, 0xFF66, 0xFF9F)) return Kind::Katakana;
    if (in(c, 0x2E80, 0x2FFF) || in(c, 0x3003, 0x303F) || in(c, 0x3400, 0x9FFF) || in(c, 0xAC00, 0xD7AF) ||
        in(c, 0xF900, 0xFAFF) || in(c, 0xFF00, 0xFFEF) || in(c, 0x20000, 0x3FFFF))
        return Kind::Ideograph;
    if (c < 0x80 ? (in(c, '0', '9') || in(c, 'A', 'Z') || in(c, 'a', 'z') || c == '\'' || c == '-') : c >= 0xC0)
        return Kind::Alnum;
    return Kind::Other;
}

bool wide(Kind k) { return k == Kind::Ideograph || k == Kind::Hiragana || k == Kind::Katakana; }

// The run a Japanese character belongs to, small kana and the prolonged sound mark with their kana.
enum class Script { Han, Hiragana, Katakana, Other };
Script scriptOf(uint32_t c) {
    if (in(c, 0x3041, 0x309F)) return Script::Hiragana;
    if (in(c, 0x30A0, 0x30FF) || in(c, 0x31F0, 0x31FF) || in(c, 0xFF66, 0xFF9F)) return Script::Katakana;
    if (in(c, 0x3400, 0x9FFF) || in(c, 0xF900, 0xFAFF) || in(c, 0x20000, 0x3FFFF) || c == 0x3005) return Script::Han;
    return Script::Other;
}

} // namespace

std::vector<bool> simpleLineBreaks(const std::vector<uint32_t>& text, bool japanese) {
    std::vector<bool> out(text.size(), false);
    size_t prev = 0; // the last codepoint that is not a mark
    for (size_t i = 1; i < text.size(); ++i) {
        const Kind b = kindOf(text[i]);
        if (b == Kind::Mark) continue;
        const Kind a = kindOf(text[prev]);
        const size_t before = prev;
        prev = i;
        if (a == Kind::Space) {
            // Closing punctuation stays with what it closes even after a space ("or .his", "Allez !").
            out[i] = b != Kind::Close;
            continue;
        }
        if (b == Kind::Space || b == Kind::Close || a == Kind::Open || a == Kind::Quote || b == Kind::Quote) continue;
        // Latin words and numbers stay whole; a Latin word may start a line after ideographic
        // closing punctuation.
        if (!wide(a) && !wide(b) && !(a == Kind::Close && text[before] >= 0x3000)) continue;
        if (japanese) {
            // Hiragana belongs to the phrase before it; a phrase's own run is not cut.
            const Script sa = scriptOf(text[before]), sb = scriptOf(text[i]);
            if (sb == Script::Hiragana && !(a == Kind::Close && sa == Script::Other)) continue;
            if (sa == sb && sa != Script::Other) continue;
        }
        out[i] = true;
    }
    return out;
}

} // namespace engine
