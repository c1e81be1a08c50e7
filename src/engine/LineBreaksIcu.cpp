#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

#include "engine/LineBreaks.h"

namespace engine {

// By the Unicode line-breaking rules (with kinsoku); Japanese by phrases, so that a word is not cut
// between its kana. One iterator per kind, made once.
std::vector<bool> lineBreaks(const std::vector<uint32_t>& text, bool japanese) {
    static std::unique_ptr<icu::BreakIterator> iterators[2];
    auto& it = iterators[japanese ? 1 : 0];
    if (!it) {
        UErrorCode status = U_ZERO_ERROR;
        it.reset(icu::BreakIterator::createLineInstance(icu::Locale(japanese ? "ja@lw=phrase" : "root"), status));
        if (U_FAILURE(status)) it.reset();
    }
    if (!it) return simpleLineBreaks(text, japanese);
    std::vector<size_t> at; // UTF-16 offset → codepoint
    icu::UnicodeString u;
    for (size_t i = 0; i < text.size(); ++i) {
        at.push_back(i);
        if (text[i] > 0xFFFF) at.push_back(i);
        u.append(UChar32(text[i]));
    }
    std::vector<bool> out(text.size(), false);
    it->setText(u);
    for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next())
        if (size_t(p) < at.size()) out[at[size_t(p)]] = true;
    return out;
}

} // namespace engine
