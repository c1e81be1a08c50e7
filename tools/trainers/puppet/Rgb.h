/*
 * Holds a colour as floating-point channels, parsed from hex text and then shaded or mixed.
 */
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

struct Rgb {
    double r = 0, g = 0, b = 0;

    static Rgb hex(const std::string& text) {
        unsigned v = 0;
        std::sscanf(text.c_str() + (text.starts_with("#") ? 1 : 0), "%x", &v);
        return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
    }
    /* Factors above 1 brighten, so channels are capped: 0.8 times 1.5 gives 1.0, not 1.2. */
    Rgb shade(double f) const { return {std::min(1.0, r * f), std::min(1.0, g * f), std::min(1.0, b * f)}; }
    Rgb mix(Rgb o, double t) const { return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t}; }
    double luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};
