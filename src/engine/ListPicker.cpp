/*
 * Builds a modal picker in its constructor: a dim layer, a panel with a grid of entries and a
 * confirm button, all sized from the screen. Presses lead to select(), which moves the highlight
 * by repainting the old and the new cell, and to confirm(), which closes the picker once and then
 * reports the index. The three cell vectors run parallel to _entries, so one index serves them
 * all.
 */
#include "engine/ListPicker.h"

#include <algorithm>
#include <cmath>

#include "engine/Quad.h"
#include "engine/TextField.h"
#include "engine/Touch.h"

namespace engine {
namespace {
// Runs `fn` when a touch begins on `target`.
void onPress(DisplayObject& target, std::function<void()> fn) {
    // A plain pointer, since a shared one held by the target's own listener would keep the target
    // alive in a cycle.
    DisplayObject* self = &target;
    target.addEventListener(
        Event::TOUCH,
        [self, fn = std::move(fn)](Event& e) {
            const TouchEvent* te = e.asTouchEvent();
            if (te && te->getTouch(self, TouchPhase::BEGAN)) fn();
        },
        self);
}
} // namespace

// An index outside the entries becomes -1, no selection. The check reads the member _entries,
// which is declared before _selected and so is already filled.
ListPicker::ListPicker(float screenWidth, float screenHeight, std::vector<std::string> entries, int selected,
                       std::string confirmLabel, Callback onConfirm, Style style)
    : _style(std::move(style)), _entries(std::move(entries)), _selected(selected >= 0 && selected < int(_entries.size()) ? selected : -1),
      _onConfirm(std::move(onConfirm)) {
    // The dim layer takes every touch around the panel: nothing behind a modal picker reacts.
    auto dim = addChild(std::make_shared<Quad>(screenWidth, screenHeight, 0x000000));
    dim->setAlpha(_style.dimAlpha);

    const float panelW = screenWidth * 0.6f, panelH = screenHeight * 0.85f;
    const float margin = std::round(screenHeight / 40);
    auto panel = addChild(std::make_shared<Sprite>());
    panel->setPosition(std::round((screenWidth - panelW) / 2), std::round((screenHeight - panelH) / 2));
    panel->addChild(std::make_shared<Quad>(panelW, panelH, _style.panelColor));

    // As many rows as fit at a readable height, then as many columns as the entries need.
    const float buttonH = std::round(screenHeight / 9);
    // Three margins: above the grid, between grid and button, and below the button.
    const float gridW = panelW - 2 * margin, gridH = panelH - 3 * margin - buttonH;
    // Counting an empty list as one entry keeps cols from becoming 0, by which the next division
    // would fail.
    const int n = std::max(int(_entries.size()), 1);
    // On a 1024 x 768 screen gridH is 510.8 and a row needs at least 54.9, so maxRows is 9.
    const int maxRows = std::max(1, int(gridH / (screenHeight / 14)));
    const int cols = (n + maxRows - 1) / maxRows;
    // Rows are worked out again from the rounded-up columns to even them out: with maxRows 9, 10
    // entries give 2 columns of 5 rather than 9 and 1.
    const int rows = (n + cols - 1) / cols;
    // The cap keeps a short list from stretching its few rows over the whole panel.
    const float cellW = gridW / float(cols), cellH = std::min(gridH / float(rows), screenHeight / 9);
    const int fontSize = std::max(8, int(cellH * 0.5f));

    for (int i = 0; i < int(_entries.size()); ++i) {
        auto cell = panel->addChild(std::make_shared<Sprite>());
        // Entries run down each column first: with 8 rows, entry 9 sits in column 1, row 1.
        cell->setPosition(margin + float(i / rows) * cellW, margin + float(i % rows) * cellH);
        auto back = cell->addChild(std::make_shared<Quad>(cellW - 2, cellH - 2, _style.panelColor));
        auto text = cell->addChild(std::make_shared<TextField>(cellW - 2, cellH - 2, _entries[size_t(i)],
                                                               _style.fontName, fontSize, _style.textColor));
        text->setFontLibrary(_style.fonts);
        text->setAutoScale(true);
        text->setTouchable(false);
        onPress(*cell, [this, i] { select(i); });
        _cells.push_back(cell);
        _cellBacks.push_back(back);
        _cellTexts.push_back(text);
        // paint() checks the index against _cells and reads the other two vectors, so all three
        // must be filled first.
        paint(i);
    }
    // One type size for the whole list: the size at which the widest entry fits, so a short entry
    // ("9:30" beside "10:30") is not set larger than its neighbours.
    int common = fontSize;
    // A layout that reports no positive size counts as fontSize, so it cannot pull the common size
    // to zero.
    for (const auto& text : _cellTexts)
        common = std::min(common, text->layoutResult().fontSize > 0 ? text->layoutResult().fontSize : fontSize);
    // A second pass, since the smallest size is known only after every text has been measured.
    for (const auto& text : _cellTexts)
        text->setFontSize(common);

    _button = panel->addChild(std::make_shared<Sprite>());
    const float buttonW = std::min(panelW - 2 * margin, screenWidth / 4);
    _button->setPosition(std::round((panelW - buttonW) / 2), panelH - margin - buttonH);
    _button->addChild(std::make_shared<Quad>(buttonW, buttonH, _style.buttonColor));
    auto label = _button->addChild(std::make_shared<TextField>(buttonW, buttonH, std::move(confirmLabel),
                                                               _style.fontName, int(buttonH * 0.5f),
                                                               _style.buttonTextColor));
    label->setFontLibrary(_style.fonts);
    label->setAutoScale(true);
    label->setTouchable(false);
    onPress(*_button, [this] { confirm(); });
}

void ListPicker::paint(int index) {
    if (index < 0 || index >= int(_cells.size())) return;
    const bool on = index == _selected;
    _cellBacks[size_t(index)]->setColor(on ? _style.selectedColor : _style.panelColor);
    _cellTexts[size_t(index)]->setColor(on ? _style.selectedTextColor : _style.textColor);
}

void ListPicker::select(int index) {
    if (_closed || index < 0 || index >= int(_entries.size()) || index == _selected) return;
    const int old = _selected;
    // Set before painting, because paint() compares each index with _selected. The old index may
    // be -1, which paint() ignores.
    _selected = index;
    paint(old);
    paint(index);
}

void ListPicker::confirm() {
    if (_closed) return;
    // Set before anything else runs, so a second press or a call from within the callback reports
    // nothing twice.
    _closed = true;
    // Off the stage first, so that the callback may open the next picker.
    auto keepAlive = sharedFromThis();
    // Leaving the parent may release the last outside owner; keepAlive holds the members,
    // _onConfirm among them, until the callback has returned.
    removeFromParent();
    if (_onConfirm) _onConfirm(_selected);
}

std::shared_ptr<Sprite> ListPicker::entryAt(int index) const {
    return index >= 0 && index < int(_cells.size()) ? _cells[size_t(index)] : nullptr;
}

} // namespace engine
