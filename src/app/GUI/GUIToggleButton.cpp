/*
 * Gives the button a lasting state: a press flips it through setToggle(), and the empty
 * pressEnded() leaves it flipped when the finger lifts.
 */
#include "GUI/GUIToggleButton.h"

#include "GUI/PictureCache.h"

namespace {
constexpr float kOnScale = 0.01f;
constexpr float kOffAlpha = 0.5f;
} // namespace

GUIToggleButton::GUIToggleButton(const std::string& texOff, const std::string& txt, const std::string& texOn)
    : GUIButton(texOff, txt, {}, true, 0xFFFFFF) {
    if (!texOn.empty()) {
        _texOff = faceTexture();
        _texOn = PictureCache::get(texOn);
    }
    setAlpha(kOffAlpha);
}

void GUIToggleButton::setToggle(bool value) {
    // The scale steps below are relative, so repeating a state would shrink or grow the button
    // again.
    if (value == _on) return;
    _on = value;
    const float step = _on ? -kOnScale : kOnScale;
    setScaleX(scaleX() + step);
    setScaleY(scaleY() + step);
    setAlpha(_on ? 1.0f : kOffAlpha);
    // Without `texOn` both pointers are null and the face stays.
    if (auto& face = _on ? _texOn : _texOff) setFaceTexture(face);
}

void GUIToggleButton::pressBegan(const engine::Touch&) {
    auto keepAlive = sharedFromThis();
    setToggle(!_on);
    dispatchEventWith(TOGGLE_CHANGE, false, _on);
}
