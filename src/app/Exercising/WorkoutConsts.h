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

    // 0xRRGGBB of the push-up counter.
    static uint32_t getCounterColorByTrainer(const std::string& trainer);
    // 0xRRGGBB of the rest countdown.
    static uint32_t getRestColorByTrainer(const std::string& trainer);

private:
    static bool takesDarkTexts(const std::string& trainer);
};
