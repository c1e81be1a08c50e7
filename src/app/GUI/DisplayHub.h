#pragma once
#include <memory>

namespace engine {
class DisplayObject;
class Juggler;
class Stage;
} // namespace engine

// Where the kit shows its top layers and what it animates with: the entry component's stage and
// frame clock (Tapdown), unless a stage was set here (tests, tools).
class DisplayHub {
public:
    struct State {
        std::weak_ptr<engine::Stage> stage;
    };

    static void setStage(const std::shared_ptr<engine::Stage>& stage);
    // Null while there is none.
    static std::shared_ptr<engine::Stage> stage();
    // The app's frame clock, the one the entry component advances every frame.
    static engine::Juggler& juggler();
    // Puts `object` above every screen (or moves it there), below the native layer of the camera and
    // splash. False when there is no stage.
    static bool addOnTop(const std::shared_ptr<engine::DisplayObject>& object);

private:
    static State& state();
};
