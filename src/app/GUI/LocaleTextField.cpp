/*
 * Keeps a text key beside the shown text so that the text can be looked up again when the language
 * changes. The constructor registers with the Localer under `this`, and dispose() or the
 * destructor, whichever comes first, takes that registration back.
 */
#include "GUI/LocaleTextField.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "AppContext.h"
#include "Localization/Localer.h"
#include "Utils/Standards.h"

namespace {
// The whole text as one number (white space around it allowed), or nothing.
std::optional<double> readNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // Rejects text without a leading number, as well as infinities and NaN. "12 " passes, while
    // "12a" fails at the end check below.
    if (end == begin || !std::isfinite(value)) return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    if (*end != '\0') return std::nullopt;
    return value;
}
} // namespace

LocaleTextField::LocaleTextField(float width, float height, const std::string& text, const std::string& fontName,
                                 int fontSize, uint32_t color, bool bold)
    : SpecialTextField(width, height, text, fontName, fontSize, color, bold), _context(&AppContext::current()) {
    // The base class got the raw key; this replaces it with the looked-up text.
    setText(text);
    Localer::getInstance().addEventListener(Localer::CHANGE, [this](engine::Event&) { onLocaleChange(); }, this);
}

LocaleTextField::~LocaleTextField() {
    stopListening();
}

void LocaleTextField::setText(const std::string& value) {
    // Stored before any conversion, because onLocaleChange() passes it in again. With intify,
    // "12.7" shows as "12" and "-3.9" as "-3"; text that is no number is looked up as a key.
    _locStr = value;
    if (_intify) {
        if (auto number = readNumber(value)) {
            SpecialTextField::setText(std::to_string(static_cast<long long>(std::trunc(*number))));
            return;
        }
    }
    SpecialTextField::setText(Localer::getInstance().getStr(value));
}

void LocaleTextField::setX(float value) {
    SpecialTextField::setX(std::trunc(value));
}

void LocaleTextField::setY(float value) {
    SpecialTextField::setY(std::trunc(value));
}

void LocaleTextField::dispose() {
    stopListening();
    SpecialTextField::dispose();
}

void LocaleTextField::onLocaleChange() {
    setFontName(Standards::TXT_FONT_FAMILY());
    setText(_locStr);
}

void LocaleTextField::stopListening() {
    // The context (and the Localer in it) may already be gone when the last owner lets go of a field.
    if (!_context || !AppContext::hasCurrent() || &AppContext::current() != _context) return;
    if (_context->hasInstance<Localer>()) Localer::getInstance().removeEventListenersOf(this);
    // Makes a second call, such as the destructor's after dispose(), return at once.
    _context = nullptr;
}
