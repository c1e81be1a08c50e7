#pragma once
#include <memory>
#include <vector>

#include "engine/Touch.h"

namespace platform {
class Clock;
}

namespace engine {

class Stage;

// Turns the runtime's raw touches (stage points with ids) into touch events: a touch is hit-tested
// when it begins and its events go to that target, bubbling, until it ends.
class TouchProcessor {
public:
    explicit TouchProcessor(std::shared_ptr<Stage> stage, const platform::Clock* clock = nullptr);

    // A begin with an id that is still down ends the old touch first.
    void beginTouch(int id, float x, float y);
    // Ignored for an id that is not down (mouse motion without a button).
    void moveTouch(int id, float x, float y);
    void endTouch(int id, float x, float y);
    // Ends every touch where it is (the app lost focus).
    void cancelTouches();
    int numTouches() const { return int(_touches.size()); }

private:
    int find(int id) const;
    void dispatch(int index);
    double now() const;

    std::weak_ptr<Stage> _stage;
    const platform::Clock* _clock;
    std::vector<Touch> _touches;
};

} // namespace engine
