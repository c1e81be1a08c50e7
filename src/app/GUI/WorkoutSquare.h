#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Sprite.h"

namespace engine {
class Quad;
}
class SpecialTextField;

// One workout of the plan row: a title strip ("Day 3") over a box ("12 Reps"), both framed in the
// colour of the square's role. One eighth of the screen wide.
class WorkoutSquare : public engine::Sprite {
public:
    static constexpr uint32_t C_CURRENT = 0x0085C8;
    static constexpr uint32_t C_FUTURE = 0x00547B;
    static constexpr uint32_t TEXT_COLOR = 0x00547B;
    static constexpr const char* FONT = "impact";
    static constexpr const char* HEB_FONT = "arial";

    // `name` names the square and, with "Day" and "Reps" appended, its two texts.
    explicit WorkoutSquare(const std::string& name);

    // `day` 0 is a freestyle record (identifier -1); otherwise "Day <day>" over "<reps> Reps", with the
    // number placed and the word formed as the language does ("3日目", "1 Rep").
    void setText(int day, int reps);
    // No record for this square: both texts empty.
    void clearText();
    void setColor(uint32_t value);
    uint32_t color() const { return _color; }

    const std::shared_ptr<SpecialTextField>& txtDay() const { return _txtDay; }
    const std::shared_ptr<SpecialTextField>& txtReps() const { return _txtReps; }

private:
    std::shared_ptr<engine::Quad> _stripFrame, _boxFrame;
    std::shared_ptr<SpecialTextField> _txtDay, _txtReps;
    uint32_t _color = C_FUTURE;
};
