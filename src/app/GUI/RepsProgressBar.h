#pragma once
#include <memory>
#include <vector>

#include "engine/Sprite.h"

namespace engine {
class Quad;
}

// The repetition bar of a set: one blue segment per repetition across the screen, lit one by one.
// The pool of segments only grows; a set shows the first `numReps` of them.
class RepsProgressBar : public engine::Sprite {
public:
    static constexpr uint32_t SEGMENT_COLOR = 0x2BB0F7;
    static constexpr double FADE_SECONDS = 1.0;

    RepsProgressBar();

    void init(int numReps);
    void setProgress(int repNum);

    int numReps() const { return _numReps; }
    const std::vector<std::shared_ptr<engine::Quad>>& segments() const { return _segments; }

private:
    std::shared_ptr<engine::Quad> _row;
    std::vector<std::shared_ptr<engine::Quad>> _segments;
    int _numReps = 0;
};
