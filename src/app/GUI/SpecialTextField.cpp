#include "GUI/SpecialTextField.h"

#include "Services/AppFonts.h"

SpecialTextField::SpecialTextField(float width, float height, const std::string& text, const std::string& fontName,
                                   int fontSize, uint32_t color, bool /*bold*/)
    : engine::TextField(float(int(width)), float(int(height)), text, fontName, fontSize, color) {
    // Hebrew texts come reversed for display (Localer); a wrapped one must still start on the top line.
    setRightToLeft(true);
    setFontLibrary(&AppFonts::library());
}
