#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GUI/StretchInfo.h"
#include "engine/Sprite.h"

namespace engine {
class MovieClip;
class Quad;
} // namespace engine
class SpecialTextField;

// What a rest between two sets shows: a short animation of the trainer (water, watch, thumbs up, OK
// or a stretch), the countdown of the seconds left, 3-2-1 spoken. The stretch is always the third
// rest and may come in three parts that follow the rest's half time and its last second.
class RestTrainer : public engine::Sprite {
public:
    static constexpr int STRETCH_POS = 3;
    static constexpr int NUM_ENTRIES = 5;
    static constexpr float CLIP_FPS = 8;
    static constexpr double FADE_SECONDS = 0.3;
    // The half-time "switch sides" waits for the stretch instruction to end, and then plays only while more than
    // this many seconds are left before the countdown's 3: the longest sides take lasts 2.3 s.
    static constexpr int SIDES_ROOM_SECONDS = 3;
    static constexpr std::array<const char*, 4> arrRests = {"Water", "Watch", "Thumbs", "OK"};

    // The random source of the draws, kept in the app context; tests replace it.
    struct State {
        std::function<double()> random; // uniform in [0, 1); empty: the generator
        std::mt19937 generator;
    };
    static void setRandom(std::function<double()> random);

    RestTrainer();
    static std::shared_ptr<RestTrainer> getInst();

    // A new workout: new draws, the first one's atlas loaded, then `func`.
    void reset(std::function<void()> func = {});
    // Reads the next rest's atlas in the background, during the set before it. A rest holds only its own
    // animation: `stop` releases it, unless the next rest shows the same one.
    void loadNext();
    // Whole seconds left; 3, 2 and 1 are spoken.
    void setRest(int time);
    void handleMidRest();
    void oneSecEndRest();
    void stop();

    const std::vector<StretchInfo>& arrStretches() const { return _arrStretches; }
    const std::vector<std::string>& sequence() const { return _sequence; }
    const StretchInfo& stretchInfo() const { return _stretchInfo; }
    const std::string& restClip() const { return _restClip; }
    bool isStretch() const { return _isStretch; }
    bool ending() const { return _ending; }
    // The stretch instruction is being said, and the half-time line waits for it.
    bool sidesWaiting() const { return _sidesWaiting; }
    int setNum() const { return _setNum; }
    const std::shared_ptr<engine::MovieClip>& trainerClip() const { return _trainerClip; }
    const std::shared_ptr<SpecialTextField>& txtTime() const { return _txtTime; }

private:
    static State& state();
    static double nextRandom();
    static int draw(int count);
    void start();
    void playMiniClip(const std::string& name, int startFrame = 0, int endFrame = -1);
    // Plays the part when the current rest's atlas is there; a rest that began before it arrived shows
    // the countdown over the backdrop and fades the part in on arrival (not in the last second).
    void playPart(int startFrame, int endFrame);
    void removeClip();
    void releaseShown();
    // The rests a workout has: the fifth entry is drawn but never shown.
    static int restCount();
    void instructionEnded(unsigned restSerial);

    std::vector<StretchInfo> _arrStretches;
    std::vector<std::string> _sequence;
    StretchInfo _stretchInfo;
    int _setNum = 0;
    std::string _restClip;
    bool _isStretch = false;
    bool _ending = false;
    bool _instructing = false, _sidesWaiting = false;
    int _secondsLeft = 0;
    // The rest's last second has begun: a late atlas no longer starts a clip that would be cut at once.
    bool _lastSecond = false;
    // The animation of the rest on show, released when it ends.
    std::string _shownTrainer, _shownKind;
    std::shared_ptr<engine::MovieClip> _trainerClip;
    std::shared_ptr<engine::Quad> _cover;
    std::shared_ptr<SpecialTextField> _txtTime;
    // Counts rests, so a late atlas load cannot start a clip in a later one.
    unsigned _restSerial = 0;
    // The rest whose late atlas is awaited.
    unsigned _awaitingSerial = 0;
    // The part waiting for its atlas: first and end frame.
    int _pendingStart = 0, _pendingEnd = -1;
};
