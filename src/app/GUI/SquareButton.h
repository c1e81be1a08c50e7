#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Sprite.h"

namespace engine {
class Event;
class Quad;
} // namespace engine

class LocaleTextField;

// A flat coloured rectangle with a localised text over it; calls its function when a touch begins on
// it. Plays no sound.
class SquareButton : public engine::Sprite {
public:
    SquareButton(float w, float h, uint32_t color, const std::string& txt, std::function<void()> func = {});

    std::shared_ptr<LocaleTextField> txtField;

    void setColors(uint32_t bgColor, uint32_t fgColor);
    // The text key shown.
    void setText(const std::string& key);
    const std::shared_ptr<engine::Quad>& background() const { return _bg; }

private:
    void onTouch(engine::Event& event);

    std::shared_ptr<engine::Quad> _bg;
    std::function<void()> _func;
};
