#pragma once
#include <cstdint>
#include <string>

#include "engine/TextField.h"

// A plain text field with its font, size and colour given at construction and a box of whole pixels.
// Alignment, shrink-to-fit, word wrap and touchability are set by the owner afterwards.
class SpecialTextField : public engine::TextField {
public:
    // `bold` is accepted for the callers' sake and has no effect.
    SpecialTextField(float width, float height, const std::string& text, const std::string& fontName = "Verdana",
                     int fontSize = 12, uint32_t color = 0, bool bold = false);
};
