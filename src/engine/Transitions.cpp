/*
 * Holds the easing curves as plain functions and a constant table that pairs each with its public
 * name. Lookups scan that table for an exact, case-sensitive match, so a new curve needs both a
 * name constant and a table row.
 */
#include "engine/Transitions.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/Log.h"

namespace engine {

namespace {

// Sets the overshoot: easeInBack dips to about -0.1 near p = 0.42, and easeOutBack rises to about
// 1.1.
constexpr float kBack = 1.70158f;
constexpr float kElasticPeriod = 0.3f;

float linear(float p) {
    return p;
}
float easeIn(float p) {
    return p * p * p;
}
float easeOut(float p) {
    const float q = p - 1;
    return q * q * q + 1;
}
float easeInBack(float p) {
    return p * p * ((kBack + 1) * p - kBack);
}
float easeOutBack(float p) {
    const float q = p - 1;
    return q * q * ((kBack + 1) * q + kBack) + 1;
}
float easeInElastic(float p) {
    // Pins both ends, which the formula misses slightly: without this, easeOutElastic(1) would be
    // about 1.0005.
    if (p == 0 || p == 1) return p;
    const float s = kElasticPeriod / 4, q = p - 1;
    return -std::pow(2.0f, 10 * q) * std::sin((q - s) * 2 * std::numbers::pi_v<float> / kElasticPeriod);
}
float easeOutElastic(float p) {
    if (p == 0 || p == 1) return p;
    const float s = kElasticPeriod / 4;
    return std::pow(2.0f, -10 * p) * std::sin((p - s) * 2 * std::numbers::pi_v<float> / kElasticPeriod) + 1;
}
float easeOutBounce(float p) {
    // Four parabolas that meet at 1, since s = d * d: p = 1 / d gives exactly 1. Later pieces dip
    // less far, to 0.75, 0.9375 and 0.984375.
    constexpr float s = 7.5625f, d = 2.75f;
    if (p < 1 / d) return s * p * p;
    if (p < 2 / d) {
        p -= 1.5f / d;
        return s * p * p + 0.75f;
    }
    if (p < 2.5f / d) {
        p -= 2.25f / d;
        return s * p * p + 0.9375f;
    }
    p -= 2.625f / d;
    return s * p * p + 0.984375f;
}
float easeInBounce(float p) {
    return 1 - easeOutBounce(1 - p);
}

// First half along `first`, second half along `second`, each squeezed into its half.
template <TransitionFunc first, TransitionFunc second> float combined(float p) {
    // The halves join at 0.5 because first(1) = 1 and second(0) = 0. For easeInOut, p = 0.25 gives
    // 0.5 * 0.5^3 = 0.0625.
    return p < 0.5f ? 0.5f * first(p * 2) : 0.5f * second((p - 0.5f) * 2) + 0.5f;
}

struct Named {
    std::string_view name;
    TransitionFunc func;
};

constexpr Named kAll[] = {
    {Transitions::LINEAR, linear},
    {Transitions::EASE_IN, easeIn},
    {Transitions::EASE_OUT, easeOut},
    {Transitions::EASE_IN_OUT, combined<easeIn, easeOut>},
    {Transitions::EASE_OUT_IN, combined<easeOut, easeIn>},
    {Transitions::EASE_IN_BACK, easeInBack},
    {Transitions::EASE_OUT_BACK, easeOutBack},
    {Transitions::EASE_IN_OUT_BACK, combined<easeInBack, easeOutBack>},
    {Transitions::EASE_OUT_IN_BACK, combined<easeOutBack, easeInBack>},
    {Transitions::EASE_IN_ELASTIC, easeInElastic},
    {Transitions::EASE_OUT_ELASTIC, easeOutElastic},
    {Transitions::EASE_IN_OUT_ELASTIC, combined<easeInElastic, easeOutElastic>},
    {Transitions::EASE_OUT_IN_ELASTIC, combined<easeOutElastic, easeInElastic>},
    {Transitions::EASE_IN_BOUNCE, easeInBounce},
    {Transitions::EASE_OUT_BOUNCE, easeOutBounce},
    {Transitions::EASE_IN_OUT_BOUNCE, combined<easeInBounce, easeOutBounce>},
    {Transitions::EASE_OUT_IN_BOUNCE, combined<easeOutBounce, easeInBounce>},
};

} // namespace

TransitionFunc Transitions::get(std::string_view name) {
    for (const auto& n : kAll)
        if (n.name == name) return n.func;
    platform::debugLog("Unknown transition \"" + std::string(name) + "\", using linear");
    // The result is never null, so callers can call it unchecked.
    return linear;
}

bool Transitions::has(std::string_view name) {
    for (const auto& n : kAll)
        if (n.name == name) return true;
    return false;
}

} // namespace engine
