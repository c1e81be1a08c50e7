#pragma once
#include <memory>
#include <vector>

#include "engine/Animatable.h"
#include "engine/Image.h"

namespace engine {

// An image that shows a sequence of textures in time. Frame i shows during [start(i), start(i) + duration(i)),
// the start of a frame being the sum of the durations before it. Sized by its first frame.
// "complete" is dispatched once the last frame has had its time: a clip that does not loop then rests on
// its last frame (play() leaves it there; stop() or setCurrentFrame() rewind it), a looping clip sends it
// at every wrap. Its listeners may stop, restart, swap or remove the clip.
class MovieClip : public Image, public Animatable {
public:
    explicit MovieClip(std::vector<std::shared_ptr<Texture>> frames, float fps = 12);

    // duration < 0: one frame at the clip's fps.
    void addFrame(std::shared_ptr<Texture> texture, double duration = -1);
    void addFrameAt(int index, std::shared_ptr<Texture> texture, double duration = -1);
    void removeFrameAt(int index);
    // A B C becomes A B C C B A, so a loop runs there and back.
    void appendReversedFrames();
    // A B C becomes C B A.
    void reverseFrames();
    std::shared_ptr<Texture> frameTexture(int index) const;
    double frameDuration(int index) const;
    void setFrameDuration(int index, double seconds);
    int numFrames() const { return int(_frames.size()); }

    float fps() const { return _fps; }
    // Every frame is re-timed by the same factor, and so is the time already spent in the current one.
    void setFps(float fps);
    bool loop() const { return _loop; }
    void setLoop(bool value);

    void play();
    void pause();
    // Pauses and rewinds to the first frame.
    void stop();
    int currentFrame() const { return _currentFrame; }
    void setCurrentFrame(int index);
    double totalTime() const;
    double currentTime() const { return _currentTime; }
    bool isPlaying() const;
    bool isComplete() const;

    void advanceTime(double seconds) override;

private:
    struct Frame {
        std::shared_ptr<Texture> texture;
        double duration;
        double start = 0;
    };
    void advanceSlow(double seconds);
    void updateStartTimes();
    void showCurrentFrame();
    void keepPlace(int frame, double offset);
    double offsetInFrame() const;
    void changed() {
        ++_version;
        _frameEnd = -1;
    }

    double _currentTime = 0;
    // Until this time the current frame stays on show: a step that ends before it only adds time.
    // Below zero when anything changed since the last step.
    double _frameEnd = -1;
    bool _playing = true;
    std::vector<Frame> _frames;
    float _fps;
    int _currentFrame = 0;
    bool _loop = true;
    unsigned _version = 0; // bumped by every outside change, so advanceTime sees what a listener did
};

} // namespace engine
