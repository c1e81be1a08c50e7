#pragma once
#include <cstdint>
#include <vector>

#include "platform/CameraFrameCells.h"

// Decides from the camera's frames, one after the other, when the user has done a push-up. The
// device lies under the user's face with its camera facing up: at the top of a push-up the camera
// sees the ceiling with the user's face in it; going down the face comes close, so more and more of
// the frame turns dark and out of focus, until at the bottom the face fills it.
//
// Each frame is compared with a reference of the top position (learned while the user is up, so it
// follows slow light changes): a cell is covered when it went much darker, or lost its fine detail
// while going darker. The covered share is the closeness. Far → near → far is one push-up, with two
// thresholds so that a closeness wavering at one of them counts nothing. The thresholds start at
// defaults and are set from the user's own first repetitions. A push-up is not counted when it took
// less than `MIN_REP_SECONDS` since the last one, when the way down and up took less than
// `MIN_DIP_SECONDS` (a hand passing), or when the camera stayed covered for longer than
// `MAX_NEAR_SECONDS` (a covered lens, the light going off): then the reference is learned anew.
class PushupDetector {
public:
    enum class State { None, Far, Near };

    static constexpr double MIN_REP_SECONDS = 0.6;
    static constexpr double MIN_DIP_SECONDS = 0.3;
    static constexpr double MAX_NEAR_SECONDS = 4.0;
    static constexpr float DEFAULT_NEAR = 0.5f;
    static constexpr float DEFAULT_FAR = 0.25f;
    // Repetitions that set the thresholds.
    static constexpr int CALIBRATION_REPS = 3;
    // A cell darker than this share of its reference is covered.
    static constexpr float DARK_RATIO = 0.6f;
    // A cell that kept less than this share of its reference's detail, while going darker than
    // `BLUR_DARK_RATIO`, is covered too.
    static constexpr float BLUR_RATIO = 0.5f;
    static constexpr float BLUR_DARK_RATIO = 0.85f;
    // How fast the reference follows the picture while the user is up (share a frame).
    static constexpr float LEARN_RATE = 0.1f;

    // True when this frame completed a push-up.
    bool addFrame(const platform::FrameCells& cells, double time);
    void reset();

    State state() const { return _state; }
    // Share of the frame covered, 0..1, in the last frame.
    float closeness() const { return _closeness; }
    float nearThreshold() const { return _near; }
    float farThreshold() const { return _far; }
    bool calibrated() const { return _peaks.size() >= size_t(CALIBRATION_REPS); }
    int count() const { return _count; }

private:
    float measure(const platform::FrameCells& cells) const;
    void learn(const platform::FrameCells& cells, float rate);
    void calibrate();

    State _state = State::None;
    std::vector<float> _refMean, _refDetail;
    int _cols = 0, _rows = 0;
    float _closeness = 0;
    float _near = DEFAULT_NEAR, _far = DEFAULT_FAR;
    double _dipStart = 0; // last time the closeness was below the far threshold
    double _nearSince = 0;
    double _lastCount = -1e9;
    float _peak = 0;  // highest closeness of this dip
    float _floor = 1; // lowest closeness since the last push-up
    std::vector<float> _peaks, _floors;
    int _count = 0;
};
