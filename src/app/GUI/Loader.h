#pragma once
#include <memory>

#include "engine/Sprite.h"

namespace engine {
class Image;
class Quad;
class Tween;
} // namespace engine

// The loading spinner: a full-screen layer that takes every touch, with a ring low in the middle and a
// segment turning over it once a second while shown. One for the whole app.
class Loader : public engine::Sprite {
public:
    static constexpr const char* RING = "assets/spinnerRing.png";
    static constexpr const char* SEGMENT = "assets/spinnerSegment.png";

    Loader();
    static std::shared_ptr<Loader> getInst();

    // On top of everything on the stage, turning.
    void start();
    // Stops turning and leaves the stage.
    void stop();
    bool isSpinning() const;
    const std::shared_ptr<engine::Image>& segment() const { return _segment; }

private:
    std::shared_ptr<engine::Quad> _blocker;
    std::shared_ptr<engine::Image> _ring, _segment;
    std::shared_ptr<engine::Tween> _spin;
};
