#include "engine/RtlText.h"

#include <algorithm>
#include <utility>

#include "engine/CharDirection.h"

namespace engine::RtlText {
namespace {

bool isDigit(uint32_t c) {
    return c >= '0' && c <= '9';
}
// Between two digits these belong to the number (the bidirectional algorithm's rule W4): 16:30,
// 1,000, 2.5, and the hyphens of a date, 2026-11-30.
bool isNumberSeparator(uint32_t c) {
    return c == '.' || c == ',' || c == ':' || c == '-' || c == '+';
}
bool isLtrLetter(uint32_t c) {
    return charDirection(c) == CharDirection::LeftToRight;
}
// Characters a path or an address begins or ends with, which belong to it rather than to the sentence.
bool isPathEdge(uint32_t c) {
    return c == '/' || c == '\\' || c == '~';
}

template <class S> void reverseRange(S& s, size_t begin, size_t end) {
    std::reverse(s.begin() + std::ptrdiff_t(begin), s.begin() + std::ptrdiff_t(end));
}

// Digits, with the separators between two of them (16:30, 1,000), are turned back in [begin, end).
template <class S, class K> void keepNumbers(S& s, K key, size_t begin, size_t end) {
    for (size_t i = begin; i < end;) {
        if (!isDigit(key(s[i]))) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < end &&
               (isDigit(key(s[j])) || (isNumberSeparator(key(s[j])) && j + 1 < end && isDigit(key(s[j + 1])))))
            ++j;
        reverseRange(s, i, j);
        i = j;
    }
}

// Every rule below reads the same from either end, which makes the whole reordering its own inverse.
template <class S, class K> void reorder(S& s, K key, bool rtl) {
    std::reverse(s.begin(), s.end());
    if (!rtl) {
        keepNumbers(s, key, 0, s.size());
        return;
    }
    const auto strong = [&](size_t i) { return isDigit(key(s[i])) || isLtrLetter(key(s[i])); };
    for (size_t i = 0; i < s.size();) {
        if (!strong(i)) {
            ++i;
            continue;
        }
        // From a strong left-to-right character to the last one before the next right-to-left letter.
        size_t last = i, j = i + 1;
        bool letters = isLtrLetter(key(s[i]));
        for (; j < s.size() && !isRtlLetter(key(s[j])); ++j) {
            if (!strong(j)) continue;
            last = j;
            letters = letters || isLtrLetter(key(s[j]));
        }
        size_t begin = i, end = last + 1;
        if (!letters) {
            keepNumbers(s, key, begin, end);
            i = end;
            continue;
        }
        while (begin > 0 && isPathEdge(key(s[begin - 1])))
            --begin;
        while (end < s.size() && isPathEdge(key(s[end])))
            ++end;
        reverseRange(s, begin, end);
        i = end;
    }
}

template <class C> uint32_t codeOf(C c) {
    return uint32_t(c);
}
uint32_t codeOfPair(const std::pair<char32_t, size_t>& c) {
    return uint32_t(c.first);
}

} // namespace

bool isRtlLetter(uint32_t c) {
    return charDirection(c) == CharDirection::RightToLeft;
}

void toDisplayOrder(std::u16string& line, bool rtlText) {
    reorder(line, codeOf<char16_t>, rtlText);
}

void toDisplayOrder(std::u32string& line, bool rtlText) {
    reorder(line, codeOf<char32_t>, rtlText);
}

std::vector<size_t> displayOrder(const std::u32string& line, bool rtlText) {
    std::vector<std::pair<char32_t, size_t>> at;
    at.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i)
        at.emplace_back(line[i], i);
    reorder(at, codeOfPair, rtlText);
    std::vector<size_t> order;
    order.reserve(at.size());
    for (const auto& c : at)
        order.push_back(c.second);
    return order;
}

} // namespace engine::RtlText
