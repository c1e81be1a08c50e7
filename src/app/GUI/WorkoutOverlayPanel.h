#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"

namespace engine {
class Quad;
}
class GUIButton;
class RepsProgressBar;
class SetsPanel;

// The controls and progress displays over the workout: pause (skip during a rest), selfie, the pause
// layer with play and stop, the set strip, the repetition bar, and the rest trainer during rests. It
// decides nothing: it shows what the workout screen tells it and forwards presses to its operations.
class WorkoutOverlayPanel : public engine::Sprite {
public:
    using Operation = std::function<void()>;
    static constexpr uint32_t PAUSE_BG_COLOR = 0x89CEFF;
    static constexpr float PAUSE_BG_ALPHA = 0.7f;
    static constexpr double PAUSE_SLIDE_SECONDS = 1.0;
    static constexpr const char* BTN_PLAY = "assets/btnPlay.png";
    static constexpr const char* BTN_STOP = "assets/btnStop.png";

    WorkoutOverlayPanel() = default;
    static std::shared_ptr<WorkoutOverlayPanel> getInst();

    // Builds and binds the controls on the first call; on every call prepares the first rest's animation
    // (freestyle: the finish animation) of the selected trainer, then calls `initFinished`.
    void init(Operation handleEnough, Operation handlePause, Operation handleResume, Operation initFinished,
              Operation handleSelfie);
    void setSets(const std::vector<int>& arrSets);
    void setNumReps(int numReps);
    void setProgress(int setNum, int currRep);
    void setPause(bool value);
    void displayRest(bool value);
    void setWorkoutTimeCalories(int restTime = -1);
    void handleMidRest();
    void oneSecRestEnd();

    bool isPauseShown() const;
    bool isRestShown() const;
    const std::shared_ptr<GUIButton>& btnPause() const { return _btnPause; }
    const std::shared_ptr<GUIButton>& btnSelfie() const { return _btnSelfie; }
    const std::shared_ptr<GUIButton>& btnPlay() const { return _btnPlay; }
    const std::shared_ptr<GUIButton>& btnStop() const { return _btnStop; }
    const std::shared_ptr<engine::Quad>& pauseBG() const { return _pauseBG; }
    const std::shared_ptr<SetsPanel>& setsPanel() const { return _setsPanel; }
    const std::shared_ptr<RepsProgressBar>& repsPanel() const { return _repsPanel; }

private:
    void build();
    void setGUI(const std::string& layout);
    std::shared_ptr<GUIButton> makeButton(const char* picture, const char* key, const char* name, Operation* target);

    Operation _handleEnough, _handlePause, _handleResume, _handleSelfie;
    std::shared_ptr<GUIButton> _btnPause, _btnSelfie, _btnPlay, _btnStop;
    std::shared_ptr<engine::Quad> _pauseBG;
    std::shared_ptr<SetsPanel> _setsPanel;
    std::shared_ptr<RepsProgressBar> _repsPanel;
    bool _built = false;
    // Counts the inits, so the loads of an earlier workout cannot report for this one.
    unsigned _initSerial = 0;
};
