#pragma once
#include <cstdint>
#include <string>

#include "GUI/SpecialTextField.h"

class AppContext;

// A text field given a text key instead of a text: it shows the key's text in the current language
// and re-reads it by itself, in the language's font family, whenever the language changes. A finished
// text passed as a key shows as it stands.
class LocaleTextField : public SpecialTextField {
public:
    LocaleTextField(float width, float height, const std::string& text, const std::string& fontName = "Verdana",
                    int fontSize = 12, uint32_t color = 0, bool bold = false);
    ~LocaleTextField() override;

    // Remembers `value` as the key and shows its looked-up text (or, with intify, a number cut to a whole one).
    void setText(const std::string& value) override;
    // The key last given (text() is what is shown).
    const std::string& locStr() const { return _locStr; }
    bool intify() const { return _intify; }
    void setIntify(bool value) { _intify = value; }

    // Positions are kept on whole pixels so text stays crisp.
    void setX(float value) override;
    void setY(float value) override;

    // Stops following the language: a disposed field is never updated again.
    void dispose() override;

private:
    void onLocaleChange();
    void stopListening();

    std::string _locStr;
    bool _intify = false;
    AppContext* _context = nullptr;
};
