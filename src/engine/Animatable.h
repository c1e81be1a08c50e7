#pragma once
#include "engine/FramePath.h"

namespace engine {

// Steps of 1/60 s never add up exactly to a frame or tween boundary; anything this close counts as reached.
inline constexpr double kTimeEpsilon = 1e-9;

// The seam between the frame clock and everything that moves with it.
class Animatable {
public:
    virtual ~Animatable() = default;
    virtual void advanceTime(double seconds) = 0;
    // A juggler drops an object once this turns true (a tween or delayed call that has run out).
    ENGINE_FRAME_PATH virtual bool isFinished() const { return false; }

protected:
    // Clips and tweens, nearly everything a juggler runs, are stepped by it without a virtual call:
    // their vtables and out-of-line steps would be more lines to fetch in every frame.
    enum class StepKind : unsigned char { Other, Clip, Tween };
    Animatable() = default;
    explicit Animatable(StepKind kind) : _kind(kind) {}

private:
    friend class Juggler;
    StepKind _kind = StepKind::Other;
};

} // namespace engine
