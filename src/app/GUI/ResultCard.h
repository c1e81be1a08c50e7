#pragma once
#include <memory>
#include <string>

#include "platform/ShareService.h"

namespace engine {
class Sprite;
class Texture;
} // namespace engine

// The picture shared or saved after a workout without selfies: the trainer in its finish pose, the
// result's figures as the finish screen shows them, the date, and the app's name and icon, on a
// square card in the interface language.
class ResultCard {
public:
    static constexpr int SIZE = 800;
    static constexpr const char* APP_ICON = "assets/appIcon.png";

    struct Content {
        std::shared_ptr<engine::Texture> trainer; // the finish pose; none: left out
        bool setsMode = false;                    // the completion figure as well as the push-ups
        int percent = 0;
        long long pushups = 0;
        std::string date; // as shown
    };

    // The card as display objects, SIZE × SIZE in its own coordinates.
    static std::shared_ptr<engine::Sprite> build(const Content& content);
    // Drawn into a picture; empty when it cannot be drawn.
    static platform::SharePicture compose(const Content& content);
    // Today's date as the card shows it: day, month and year in numbers, the same in every language.
    static std::string today(long long epochMillis);
};
