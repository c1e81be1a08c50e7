#pragma once
#include <memory>
#include <string>

#include "engine/Sprite.h"

namespace engine {
class Event;
}

class GUIToggleButton;
class LocaleTextField;

// A tick box with a localised label to its right. Touching the box flips it at once and reports
// "togChange" (the state after the change) when that touch ends; touching the label flips and reports
// at once. Off, the whole check box is at 0.7 opacity.
class GUICheckBox : public engine::Sprite {
public:
    static constexpr const char* TOGGLE_CHANGE = "togChange";
    static constexpr const char* BOX_OFF = "assets/chkBoxX.png";
    static constexpr const char* BOX_ON = "assets/chkBoxV.png";

    // `txt` is the label's text key (required).
    explicit GUICheckBox(const std::string& txt);

    std::shared_ptr<LocaleTextField> txtLabel;

    bool toggle() const;
    // Updates the look; sends no event.
    void setToggle(bool value);
    const std::shared_ptr<GUIToggleButton>& box() const { return _box; }

    // From the box's left (top) edge to the label's right (bottom) edge.
    float width() const override;
    // The label takes what the box leaves and moves to a margin right of the box.
    void setWidth(float value) override;
    float height() const override;
    // The box is scaled to `value`; the label becomes six times that wide and as high as the box.
    void setHeight(float value) override;

private:
    void onTouch(engine::Event& event);
    void report();
    void updateLook();

    std::shared_ptr<GUIToggleButton> _box;
};
