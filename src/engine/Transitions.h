#pragma once
#include <string_view>

namespace engine {

// Easing curves by name: ratio 0..1 of the elapsed time to progress (0 at 0, 1 at 1; Back and
// Elastic overshoot in between).
using TransitionFunc = float (*)(float);

class Transitions {
public:
    static constexpr std::string_view LINEAR = "linear";
    static constexpr std::string_view EASE_IN = "easeIn";
    static constexpr std::string_view EASE_OUT = "easeOut";
    static constexpr std::string_view EASE_IN_OUT = "easeInOut";
    static constexpr std::string_view EASE_OUT_IN = "easeOutIn";
    static constexpr std::string_view EASE_IN_BACK = "easeInBack";
    static constexpr std::string_view EASE_OUT_BACK = "easeOutBack";
    static constexpr std::string_view EASE_IN_OUT_BACK = "easeInOutBack";
    static constexpr std::string_view EASE_OUT_IN_BACK = "easeOutInBack";
    static constexpr std::string_view EASE_IN_ELASTIC = "easeInElastic";
    static constexpr std::string_view EASE_OUT_ELASTIC = "easeOutElastic";
    static constexpr std::string_view EASE_IN_OUT_ELASTIC = "easeInOutElastic";
    static constexpr std::string_view EASE_OUT_IN_ELASTIC = "easeOutInElastic";
    static constexpr std::string_view EASE_IN_BOUNCE = "easeInBounce";
    static constexpr std::string_view EASE_OUT_BOUNCE = "easeOutBounce";
    static constexpr std::string_view EASE_IN_OUT_BOUNCE = "easeInOutBounce";
    static constexpr std::string_view EASE_OUT_IN_BOUNCE = "easeOutInBounce";

    // An unknown name gives linear and one debug-log line.
    static TransitionFunc get(std::string_view name);
    static bool has(std::string_view name);
};

} // namespace engine
