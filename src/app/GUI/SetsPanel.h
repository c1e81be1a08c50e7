#pragma once
#include <memory>
#include <vector>

#include "engine/Sprite.h"

namespace engine {
class Image;
class Quad;
} // namespace engine
class SpecialTextField;

// The set strip shown during rests: five columns, one per set, each a number and a check mark; a
// green strip slides in from the left under the completed sets, whose numbers turn white.
class SetsPanel : public engine::Sprite {
public:
    static constexpr int NUM_COLUMNS = 5;
    static constexpr uint32_t STRIP_COLOR = 0x2AF67A;
    static constexpr uint32_t LINE_COLOR = 0xE6E6E5;
    static constexpr const char* CHECK_MARK = "assets/checkMark.png";
    // Where the strip and its line end, from the top of the screen.
    static float bottom();

    SetsPanel();

    void init(const std::vector<int>& arrSets);
    void setProgress(int setNum);

    int prevSet() const { return _prevSet; }
    const std::shared_ptr<engine::Quad>& strip() const { return _strip; }
    const std::vector<std::shared_ptr<SpecialTextField>>& numbers() const { return _numbers; }
    // Where column `index` begins.
    float columnX(int index) const;

private:
    std::shared_ptr<engine::Quad> _strip, _line;
    std::vector<std::shared_ptr<SpecialTextField>> _numbers;
    std::vector<std::shared_ptr<engine::Image>> _checks;
    int _prevSet = 0;
};
