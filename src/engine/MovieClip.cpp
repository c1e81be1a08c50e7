/*
 * Plays a sequence of textures, each with its own duration. Start times are derived from the
 * durations, so an edit changes _frames, rebuilds them with updateStartTimes() and lets
 * keepPlace() fit the current frame and time to the new table. advanceTime() only adds time while
 * the step ends before _frameEnd; other steps go to advanceSlow(), which walks the frames,
 * dispatches COMPLETE and wraps. changed() bumps _version, by which advanceSlow() sees that a
 * listener took over.
 */
#include "engine/MovieClip.h"

#include <algorithm>

#include "platform/Log.h"

namespace engine {

// The base takes its copy of the first texture before the body moves the frames away. A zero,
// negative or NaN fps falls back to 12.
MovieClip::MovieClip(std::vector<std::shared_ptr<Texture>> frames, float fps)
    : Image(frames.empty() ? nullptr : frames.front()), _fps(fps > 0 ? fps : 12) {
    _frames.reserve(frames.size());
    for (auto& t : frames)
        _frames.push_back({std::move(t), 1.0 / _fps});
    updateStartTimes();
}

// Durations 0.1, 0.2, 0.1 give starts 0, 0.1, 0.3. The cached _frameEnd belongs to the old table
// and is dropped.
void MovieClip::updateStartTimes() {
    _frameEnd = -1;
    double t = 0;
    for (auto& f : _frames) {
        f.start = t;
        t += f.duration;
    }
}

double MovieClip::totalTime() const {
    return _frames.empty() ? 0 : _frames.back().start + _frames.back().duration;
}

void MovieClip::showCurrentFrame() {
    if (_frames.empty()) return;
    const auto& tex = _frames[size_t(_currentFrame)].texture;
    // A frame without a texture leaves the previous picture on show.
    if (tex && tex != texture()) setTexture(tex);
}

// Frame edits keep the clip at the same frame and the same time into it, as far as that still exists.
void MovieClip::keepPlace(int frame, double offset) {
    // Must return here: the clamp below would get an upper bound of -1.
    if (_frames.empty()) {
        _currentFrame = 0;
        _currentTime = 0;
        return;
    }
    _currentFrame = std::clamp(frame, 0, numFrames() - 1);
    const Frame& f = _frames[size_t(_currentFrame)];
    // An offset beyond a shortened frame stops at its end: 0.3 into a frame cut to 0.2 becomes
    // 0.2.
    _currentTime = f.start + std::clamp(offset, 0.0, f.duration);
    showCurrentFrame();
    changed();
}

double MovieClip::offsetInFrame() const {
    return _frames.empty() ? 0 : _currentTime - _frames[size_t(_currentFrame)].start;
}

void MovieClip::addFrame(std::shared_ptr<Texture> texture, double duration) {
    addFrameAt(numFrames(), std::move(texture), duration);
}

void MovieClip::addFrameAt(int index, std::shared_ptr<Texture> texture, double duration) {
    const bool wasEmpty = _frames.empty();
    // Read before the insertion, since updateStartTimes() may move the start it is measured from.
    const double offset = offsetInFrame();
    index = std::clamp(index, 0, numFrames());
    _frames.insert(_frames.begin() + index, Frame{std::move(texture), duration < 0 ? 1.0 / _fps : duration});
    updateStartTimes();
    int frame = _currentFrame;
    // A frame inserted at or before the current one pushes it up by one, so the same picture stays
    // on show.
    if (!wasEmpty && index <= _currentFrame) ++frame;
    keepPlace(frame, wasEmpty ? 0 : offset);
}

void MovieClip::removeFrameAt(int index) {
    if (index < 0 || index >= numFrames()) return;
    // When the current frame goes, its successor takes the index and starts from its beginning;
    // keepPlace() clamps if it was the last.
    const double offset = index == _currentFrame ? 0 : offsetInFrame();
    _frames.erase(_frames.begin() + index);
    updateStartTimes();
    keepPlace(index < _currentFrame ? _currentFrame - 1 : _currentFrame, offset);
}

void MovieClip::appendReversedFrames() {
    const size_t n = _frames.size();
    for (size_t i = n; i-- > 0;)
        _frames.push_back(_frames[i]);
    updateStartTimes();
    // Appending leaves the earlier start times as they were, so the offset can still be read here.
    keepPlace(_currentFrame, offsetInFrame());
}

void MovieClip::reverseFrames() {
    std::reverse(_frames.begin(), _frames.end());
    updateStartTimes();
    // The index is mirrored to follow the same picture: of 5 frames, frame 1 becomes 3. Its time
    // starts over.
    keepPlace(numFrames() - 1 - _currentFrame, 0);
}

std::shared_ptr<Texture> MovieClip::frameTexture(int index) const {
    return index >= 0 && index < numFrames() ? _frames[size_t(index)].texture : nullptr;
}

double MovieClip::frameDuration(int index) const {
    return index >= 0 && index < numFrames() ? _frames[size_t(index)].duration : 0;
}

void MovieClip::setFrameDuration(int index, double seconds) {
    if (index < 0 || index >= numFrames() || seconds < 0) return;
    const double offset = offsetInFrame();
    _frames[size_t(index)].duration = seconds;
    updateStartTimes();
    keepPlace(_currentFrame, offset);
}

void MovieClip::setFps(float fps) {
    // Written as a negation so that NaN is rejected too.
    if (!(fps > 0)) {
        platform::debugLog("MovieClip: ignoring fps " + std::to_string(fps));
        return;
    }
    // Going from 12 to 24 fps gives 0.5. Scaling instead of resetting keeps the proportions of
    // frames with their own durations.
    const double factor = double(_fps) / fps;
    const double offset = offsetInFrame() * factor;
    _fps = fps;
    for (auto& f : _frames)
        f.duration *= factor;
    updateStartTimes();
    keepPlace(_currentFrame, offset);
}

void MovieClip::setLoop(bool value) {
    if (_loop == value) return;
    _loop = value;
    // Also counts when a COMPLETE listener does it: advanceSlow() then returns instead of
    // wrapping.
    changed();
}

void MovieClip::play() {
    if (_playing) return;
    _playing = true;
    changed();
}

void MovieClip::pause() {
    if (!_playing) return;
    _playing = false;
    changed();
}

void MovieClip::stop() {
    _playing = false;
    setCurrentFrame(0);
}

void MovieClip::setCurrentFrame(int index) {
    keepPlace(index, 0);
}

// A finished clip that does not loop keeps _playing set but reports false, so switching it to
// looping sets it going again.
bool MovieClip::isPlaying() const {
    return _playing && !_frames.empty() && (_loop || _currentTime < totalTime() - kTimeEpsilon);
}

bool MovieClip::isComplete() const {
    return !_loop && !_frames.empty() && _currentTime >= totalTime() - kTimeEpsilon;
}

void MovieClip::advanceTime(double seconds) {
    // With _frameEnd below zero this test fails, so the first step after a change takes the slow
    // path.
    if (_playing && seconds > 0 && _currentTime + seconds < _frameEnd) {
        _currentTime += seconds; // the same frame goes on
        return;
    }
    advanceSlow(seconds);
}

void MovieClip::advanceSlow(double seconds) {
    _frameEnd = -1;
    if (!_playing || !(seconds > 0) || _frames.empty()) return;
    const double total = totalTime();
    // Without any duration the wrap below would never use up time, and the loop would not end.
    if (total <= 0) return;
    // A "complete" listener may drop the last owner: held only when one is called, so a plain frame
    // step touches no reference count.
    std::shared_ptr<EventDispatcher> self;
    const unsigned version = _version;

    if (_currentTime >= total - kTimeEpsilon) {
        if (!_loop) return; // rests on its last frame
        _currentTime = 0;   // a finished clip that was switched to looping starts over
        _currentFrame = 0;
    }
    _currentTime += seconds;
    const int last = numFrames() - 1;
    // One long step may pass several frames. With three looping 0.1 frames, a step of 0.2 from
    // 0.25 reaches 0.45, sends COMPLETE, wraps to 0.15 and ends in frame 1.
    for (;;) {
        const Frame& f = _frames[size_t(_currentFrame)];
        if (_currentTime < f.start + f.duration - kTimeEpsilon) break;
        if (_currentFrame < last) {
            ++_currentFrame;
            continue;
        }
        // The last frame has had its time.
        showCurrentFrame();
        if (!self) self = weak_from_this().lock();
        if (!_loop) {
            // Set before the dispatch, so listeners find the clip complete and a rewind of theirs
            // is not overwritten.
            _currentTime = total;
            dispatchEventWith(Event::COMPLETE);
            return;
        }
        dispatchEventWith(Event::COMPLETE);
        // Going on would overwrite the listener's position and use `total` and `last` from before
        // its edits.
        if (_version != version) return; // the listener took over
        // The tolerance can end the last frame slightly before `total`, which would leave a
        // negative time.
        _currentTime = std::max(0.0, _currentTime - total);
        _currentFrame = 0;
    }
    showCurrentFrame();
    const Frame& f = _frames[size_t(_currentFrame)];
    // Uses the same tolerance as the loop, so both paths agree on when the frame ends.
    _frameEnd = f.start + f.duration - kTimeEpsilon;
}

} // namespace engine
