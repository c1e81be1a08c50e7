#pragma once

namespace engine {

// Steps of 1/60 s never add up exactly to a frame or tween boundary; anything this close counts as reached.
inline constexpr double kTimeEpsilon = 1e-9;

// The seam between the frame clock and everything that moves with it.
class Animatable {
public:
    virtual ~Animatable() = default;
    virtual void advanceTime(double seconds) = 0;
    // A juggler drops an object once this turns true (a tween or delayed call that has run out).
    virtual bool isFinished() const { return false; }
};

} // namespace engine
