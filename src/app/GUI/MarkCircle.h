#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Sprite.h"

namespace engine {
class Tween;
}
class LocaleTextField;
class SpecialTextField;

// A result figure: a big number that counts up from 0 with a beep at every new whole number, and a
// localised label under it. Its own box is the number's: a fifth of the screen wide and high; the
// label, wider than that, is centred under it.
class MarkCircle : public engine::Sprite {
public:
    static constexpr uint32_t COLOR = 0x334858;
    static constexpr double COUNT_TIME = 1.0;

    MarkCircle();
    ~MarkCircle() override;

    // Shows `label` (a text key or a finished text) and counts the number from 0 up to `score`; at the
    // end the number reads prefix + score + suffix and `func` runs. A new call ends the running count.
    void setText(const std::string& label, int64_t score, const std::string& suffix = "",
                 const std::string& prefix = "", std::function<void()> func = {});

    // The label's box width in the figure's own units, centred under the number; a label wider than that
    // wraps to a second line and shrinks, so figures side by side keep their labels apart.
    void setLabelWidth(float width);
    // The label's box height in the figure's own units (it shrinks its text to fit).
    void setLabelHeight(float height);

    // A white rim round the number with a glow of `color` (a trainer's own colour), for numbers shown over
    // a trainer's picture.
    void setAccent(uint32_t color);

    const std::shared_ptr<SpecialTextField>& scoreText() const { return _txtScore; }
    const std::shared_ptr<LocaleTextField>& labelText() const { return _txtLabel; }
    bool isCounting() const { return _tween != nullptr; }

    void dispose() override;

private:
    void stopCount();

    std::shared_ptr<SpecialTextField> _txtScore;
    std::shared_ptr<LocaleTextField> _txtLabel;
    std::shared_ptr<engine::Tween> _tween;
    int64_t _shown = 0;
};
