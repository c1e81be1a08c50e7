#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Sprite.h"

namespace engine {
class Event;
class Image;
class Quad;
class Texture;
} // namespace engine
class LocaleTextField;

// One settings tile: half the screen wide and a third of the room under the bar high, an icon at the
// left and a title over a value line (both text keys or finished texts). A touch anywhere on it, at
// touch-down, calls its action.
class SettingsButton : public engine::Sprite {
public:
    static constexpr uint32_t GREY = 0xE7E8EA;
    static constexpr uint32_t WHITE = 0xFFFFFF;

    SettingsButton(std::shared_ptr<engine::Texture> texture, std::function<void()> action, bool grey);

    void setTitles(const std::string& title, const std::string& value);
    // Replaces the icon; the one it replaces is let go.
    void setTexture(std::shared_ptr<engine::Texture> texture);

    const std::shared_ptr<LocaleTextField>& title() const { return _title; }
    const std::shared_ptr<LocaleTextField>& value() const { return _value; }
    const std::shared_ptr<engine::Image>& icon() const { return _icon; }

    static float tileWidth();
    static float tileHeight();
    // Where the first tile begins, just under the bar.
    static float tilesTop();

private:
    void fitIcon();
    void onTouch(engine::Event& event);

    std::shared_ptr<engine::Quad> _bg;
    std::shared_ptr<engine::Image> _icon;
    std::shared_ptr<LocaleTextField> _title, _value;
    std::function<void()> _action;
};
