#pragma once
#include <memory>
#include <string>

#include "engine/Sprite.h"

namespace engine {
class Juggler;
class MovieClip;
} // namespace engine

// The trainer doing push-ups in step with the user: goes down, waits at the bottom for a touch, goes
// up, and reports every repetition it starts with "repCompleted". Each touch buys at most one more
// repetition. Two clips over the trainer's "Pushup" frames: the up phase plays them in stored order
// (lowest to highest position), the down phase in reverse; exactly one is on display.
class TrainerClip : public engine::Sprite {
public:
    static constexpr const char* REP_COMPLETED = "repCompleted";
    static constexpr float DEFAULT_FPS = 25;
    static constexpr double MAX_REP_TIME = 5.0;

    TrainerClip() = default;
    ~TrainerClip() override;

    // Builds both phases from `id` + "Pushup" (the atlas must be loaded) and shows the up phase, still.
    void loadTrainer(const std::string& id);
    // Seconds of one repetition, down and up; values outside (0, 5] are ignored.
    void setRepTime(double value);
    // Starts a fresh repetition from the highest position going down.
    void reset();
    void touched();
    // true: the phase on display stops (rewound) and leaves the frame clock; false: it plays again.
    void setPause(bool value = false);

    const std::shared_ptr<engine::MovieClip>& mvcPushup() const { return _mvcPushup; }
    const std::shared_ptr<engine::MovieClip>& mvcPushdown() const { return _mvcPushdown; }
    // The phase on display (null before loadTrainer).
    std::shared_ptr<engine::MovieClip> currentPhase() const;
    bool validToPushUp() const { return _validToPushUp; }

private:
    void playPushdown();
    void playPushup();
    // Takes `from` off display and out of animation, rewound; shows and plays `to`.
    void swapPhase(const std::shared_ptr<engine::MovieClip>& from, const std::shared_ptr<engine::MovieClip>& to);
    void onPushdownComplete();
    void releasePhases();
    static engine::Juggler& juggler();

    std::shared_ptr<engine::MovieClip> _mvcPushup;
    std::shared_ptr<engine::MovieClip> _mvcPushdown;
    bool _validToPushUp = true;
};
