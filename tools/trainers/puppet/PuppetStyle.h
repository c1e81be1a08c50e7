#pragma once

#include "Rgb.h"

#include <nlohmann/json_fwd.hpp>
#include <string>

// Every number a trainer's look is made of. Lengths are fractions of the standing height and are
// scaled by `height`; the accessory weights run 0..1. Everything is a number or a colour, so two
// styles blend field by field (the morph between two trainers). Every trainer stands on the same white
// backdrop, the ground of the screens that show them, so no frame reads as a box.
// clang-format off
#define PUPPET_SCALARS(X)                                                                                  \
    /* body */                                                                                             \
    X(height, 1.0) X(headR, 0.07) X(neckLen, 0.04) X(neckW, 0.028) X(torsoLen, 0.3) X(chestDepth, 0.15)   \
    X(waistDepth, 0.125) X(hipDepth, 0.135) X(belly, 0.0) X(bust, 0.0) X(butt, 0.01)                      \
    X(upperArm, 0.17) X(forearm, 0.15) X(handLen, 0.075) X(armW, 0.03) X(foreW, 0.025) X(wristW, 0.018)   \
    X(thigh, 0.235) X(shin, 0.22) X(footLen, 0.13) X(ankleH, 0.035) X(thighW, 0.05) X(kneeW, 0.033)       \
    X(ankleW, 0.021)                                                                                       \
    /* face and hair */                                                                                    \
    X(nose, 1.0) X(chin, 1.0) X(freckles, 0.0) X(lashes, 0.0) X(hairFront, 40.0) X(hairBack, 235.0)       \
    X(hairCover, 0.45) X(hairVolume, 0.1) X(hairCurl, 0.0) X(hairFlat, 0.0) X(hairLong, 0.0)              \
    X(ponytail, 0.0) X(bun, 0.0) X(fringe, 0.0) X(beard, 0.0) X(mustache, 0.0)                            \
    /* outfit */                                                                                           \
    X(shirtBottom, -0.05) X(neckline, 0.92) X(sleeve, 0.45) X(shirtLoose, 1.12) X(pantsTop, 0.2)          \
    X(pantsLen, 0.55) X(pantsLoose, 1.08) X(sockLen, 0.12) X(stripe, 0.0)                                  \
    /* accessories */                                                                                      \
    X(headband, 0.0) X(cap, 0.0) X(glasses, 0.0) X(headphones, 0.0) X(earrings, 0.0) X(whistle, 0.0)      \
    X(wristband, 0.0) X(watch, 1.0)

#define PUPPET_COLORS(X)                                                                                   \
    X(background, "#FFFFFF") X(skin, "#E0AC8A") X(hair, "#3A2A20") X(eyes, "#231A16") X(lips, "#B5655A") \
    X(shirt, "#3070C0") X(pants, "#303040") X(socks, "#FFFFFF")                   \
    X(shoes, "#F5F5F5") X(soles, "#505060") X(stripeColor, "#FFFFFF") X(accent, "#E04040")                \
    X(accent2, "#303030")
// clang-format on

struct PuppetStyle {
    std::string name;
#define PUPPET_FIELD(field, value) double field = value;
    PUPPET_SCALARS(PUPPET_FIELD)
#undef PUPPET_FIELD
#define PUPPET_FIELD(field, value) Rgb field = Rgb::hex(value);
    PUPPET_COLORS(PUPPET_FIELD)
#undef PUPPET_FIELD

    // Fields named in `json` override the ones already set; unknown names are reported in `error`.
    bool apply(const nlohmann::json& json, std::string& error);
    static PuppetStyle blend(const PuppetStyle& a, const PuppetStyle& b, double t);
};
