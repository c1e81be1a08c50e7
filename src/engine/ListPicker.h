#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"

namespace engine {

class Quad;
class TextField;

// How a ListPicker looks; the app passes its palette and font, the defaults are plain.
class FontLibrary;

struct ListPickerStyle {
    std::string fontName = "arial";
    FontLibrary* fonts = nullptr; // the text fields' fonts; null: the process-wide library
    uint32_t textColor = 0x202020;
    uint32_t selectedColor = 0x3070C0; // background of the selected entry
    uint32_t selectedTextColor = 0xFFFFFF;
    uint32_t panelColor = 0xFFFFFF;
    uint32_t buttonColor = 0x3070C0;
    uint32_t buttonTextColor = 0xFFFFFF;
    float dimAlpha = 0.6f;
};

// A modal list of texts over a dimmed screen, the stand-in for a system list picker: entries in a
// grid of rows and columns inside a white panel, one entry preselected or none, and a confirm
// button with a given label. A touch on an entry selects it; the button closes the picker (it leaves
// its parent) and reports the selected index, -1 when none is selected. Presses act on touch-down.
class ListPicker : public Sprite {
public:
    using Callback = std::function<void(int index)>;
    using Style = ListPickerStyle;

    ListPicker(float screenWidth, float screenHeight, std::vector<std::string> entries, int selected,
               std::string confirmLabel, Callback onConfirm, Style style = {});

    int selectedIndex() const { return _selected; }
    const std::vector<std::string>& entries() const { return _entries; }
    // As the touches do.
    void select(int index);
    void confirm();
    bool closed() const { return _closed; }

    const Style& style() const { return _style; }

    // The entry at `index` (a sprite of a background quad and a text field), for tests and layout checks.
    std::shared_ptr<Sprite> entryAt(int index) const;
    std::shared_ptr<Sprite> confirmButton() const { return _button; }

private:
    void paint(int index);

    Style _style;
    std::vector<std::string> _entries;
    int _selected;
    Callback _onConfirm;
    bool _closed = false;
    std::vector<std::shared_ptr<Sprite>> _cells;
    std::vector<std::shared_ptr<Quad>> _cellBacks;
    std::vector<std::shared_ptr<TextField>> _cellTexts;
    std::shared_ptr<Sprite> _button;
};

} // namespace engine
