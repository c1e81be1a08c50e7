/*
 * Holds compile-time colour constants that the drawing code shares by name, so changing one value
 * recolours every picture using it. Values are 0xRRGGBB without alpha; opacity is given separately
 * where a colour is painted.
 */
#pragma once

#include <cstdint>

// The app's colours (24-bit RGB) plus the few extra tones the pictures need, so every picture shares one look.
struct Palette {
    static constexpr uint32_t mainBlue = 0x1FABCC;
    static constexpr uint32_t mainBlueDark = 0x1890AD;
    static constexpr uint32_t mainBlueLight = 0x8FD8EA;
    static constexpr uint32_t darkBlue = 0x334858;
    static constexpr uint32_t bgGrey = 0xE7E8EA;
    static constexpr uint32_t lightGrey = 0xC1C5C7;
    static constexpr uint32_t titleBlue = 0x086CA2;
    static constexpr uint32_t currentBlue = 0x0085C8;
    static constexpr uint32_t futureBlue = 0x00547B;
    static constexpr uint32_t skyBlue = 0x89CEFF;
    static constexpr uint32_t setGreen = 0x2AF67A;
    static constexpr uint32_t okGreen = 0x1DB66A;
    static constexpr uint32_t stopRed = 0xE5484D;
    static constexpr uint32_t noGrey = 0x7E8D99;
    static constexpr uint32_t white = 0xFFFFFF;
    static constexpr uint32_t black = 0x000000;
    static constexpr uint32_t phoneBody = 0x26323C;
    static constexpr uint32_t skin = 0xF3C6A2;
    static constexpr uint32_t skinShade = 0xD89C74;
    // ScenePictures::floor blends the two wood tones by 0.15 to 0.50, so plank red runs from about
    // 220 down to 206, between 0xE2 (226) and 0xB9 (185).
    static constexpr uint32_t woodLight = 0xE2BE93;
    static constexpr uint32_t woodDark = 0xB98A5B;
    static constexpr uint32_t paper = 0xFBF4E4;
    static constexpr uint32_t paperLine = 0xD9CDB2;
};
