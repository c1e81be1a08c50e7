#pragma once
#include <memory>
#include <string>

#include "GUI/GUIButton.h"

// A picture button that flips between on and off at each touch-down and reports the new state with
// "togChange" (not bubbling). It sends no "clicked" and plays no sound. Off is at half opacity.
class GUIToggleButton : public GUIButton {
public:
    static constexpr const char* TOGGLE_CHANGE = "togChange";

    // With `texOn`, the face shows `texOn` when on and `texOff` when off. The label is white.
    explicit GUIToggleButton(const std::string& texOff, const std::string& txt = {}, const std::string& texOn = {});

    bool toggle() const { return _on; }
    // Changes the look only when the state changes; sends no event.
    void setToggle(bool value);

protected:
    void pressBegan(const engine::Touch& touch) override;
    void pressEnded(const engine::Touch&) override {}

private:
    bool _on = false;
    std::shared_ptr<engine::Texture> _texOn, _texOff;
};
