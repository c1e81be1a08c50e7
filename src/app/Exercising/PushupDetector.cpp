#include "Exercising/PushupDetector.h"

#include <algorithm>

namespace {
float median(std::vector<float> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
// Detail in proportion to brightness, so that a dimmer light does not look like a blur.
float relativeDetail(float detail, float mean) {
    return detail / (mean + 8);
}
} // namespace

void PushupDetector::reset() {
    *this = PushupDetector();
}

float PushupDetector::measure(const platform::FrameCells& cells) const {
    int covered = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const float ratio = cells.mean[i] / std::max(_refMean[i], 1.0f);
        bool c = ratio < DARK_RATIO;
        if (!c && ratio < BLUR_DARK_RATIO) {
            const float ref = relativeDetail(_refDetail[i], _refMean[i]);
            c = ref > 0.02f && relativeDetail(cells.detail[i], cells.mean[i]) < BLUR_RATIO * ref;
        }
        covered += c ? 1 : 0;
    }
    return cells.size() ? float(covered) / float(cells.size()) : 0;
}

void PushupDetector::learn(const platform::FrameCells& cells, float rate) {
    for (size_t i = 0; i < cells.size(); ++i) {
        _refMean[i] += rate * (cells.mean[i] - _refMean[i]);
        _refDetail[i] += rate * (cells.detail[i] - _refDetail[i]);
    }
}

bool PushupDetector::addFrame(const platform::FrameCells& cells, double time) {
    if (cells.size() == 0) return false;
    if (_state == State::None || cells.cols != _cols || cells.rows != _rows) {
        // The first picture is the reference: the user starts at the top.
        _cols = cells.cols;
        _rows = cells.rows;
        _refMean = cells.mean;
        _refDetail = cells.detail;
        _state = State::Far;
        _closeness = 0;
        _dipStart = time;
        return false;
    }
    _closeness = measure(cells);
    if (_state == State::Far) {
        if (_closeness < _far) {
            _dipStart = time;
            learn(cells, LEARN_RATE);
        }
        _floor = std::min(_floor, _closeness);
        if (_closeness >= _near) {
            _state = State::Near;
            _nearSince = time;
            _peak = _closeness;
        }
        return false;
    }
    _peak = std::max(_peak, _closeness);
    if (time - _nearSince > MAX_NEAR_SECONDS) {
        // Covered far too long for a push-up: what the camera sees now is the new top.
        _refMean = cells.mean;
        _refDetail = cells.detail;
        _state = State::Far;
        _closeness = 0;
        _dipStart = time;
        return false;
    }
    if (_closeness > _far) return false;
    _state = State::Far;
    // Frame times come in tenths of a second: a hair short of a limit is on it.
    constexpr double slack = 1e-6;
    const bool counts = time - _lastCount >= MIN_REP_SECONDS - slack && time - _dipStart >= MIN_DIP_SECONDS - slack;
    _dipStart = time;
    if (!counts) return false;
    _lastCount = time;
    ++_count;
    if (!calibrated()) {
        _peaks.push_back(_peak);
        _floors.push_back(_floor);
        if (calibrated()) calibrate();
    }
    _floor = 1;
    return true;
}

void PushupDetector::calibrate() {
    // Between the user's own top and bottom: near a little above the middle, far a little below.
    const float top = median(_floors), bottom = median(_peaks);
    const float span = bottom - top;
    if (span < 0.2f) return; // too little to go by: keep the defaults
    _near = std::clamp(top + 0.6f * span, 0.3f, 0.85f);
    _far = std::clamp(top + 0.3f * span, 0.1f, _near - 0.15f);
}
