#pragma once
#include <array>
#include <cstdint>
#include <string>

// The fixed trainer list, the workout modes and the per-trainer colours the whole app uses.
class WorkoutConsts {
public:
    // Also the order of trainer selection and of loading; "Ezo" is the default trainer.
    static constexpr std::array<const char*, 6> TRAINERS_ARR = {"Ezo", "Mabe", "Kestin", "Lunet", "Dovka", "Telm"};

    static constexpr int MODE_DYNAMIC = 0; // freestyle
    static constexpr int MODE_WORKOUT = 1; // five sets with rests

    // Seconds between two nose touches that still count towards the freestyle pace.
    static constexpr double MAX_SINGLE_REP_TIME = 5.0;
    // The pace assumed at the start of a workout and of every set, in seconds.
    static constexpr double DEFAULT_SINGLE_REP_TIME = 1.5;

    // Every trainer stands on the same white backdrop: the numbers over it are dark ink inside a white rim,
    // so they read over white and over the trainer's limbs alike; the trainer's own colour glows around
    // the rim.
    static constexpr uint32_t NUMBER_RIM = 0xFFFFFF;
    // 0xRRGGBB of the push-up counter's digits.
    static uint32_t getCounterColorByTrainer(const std::string& trainer);
    // 0xRRGGBB of the rest countdown's digits.
    static uint32_t getRestColorByTrainer(const std::string& trainer);
    // The trainer's own colour (the shirt of the figure), the glow around a number's rim.
    static uint32_t getAccentColorByTrainer(const std::string& trainer);
    // Rim width in pixels for digits of `fontSize`: wide enough that the glyph's edge meets only the rim.
    static int numberRimWidth(int fontSize);
};
